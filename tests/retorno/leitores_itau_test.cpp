// The Itaú layout readers on both engines: paid value with the fees, the discount, the upper-case reasons
// and the error log of an instruction rejected on a title the bank does not know.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// Full reader names, passed to leitorRetorno as they stand; unlike the other reader tests, ler
// here adds no prefix.
const char* const kItau = "ex_importa_retorno_cobranca_itau_jan00";
const char* const kUbs = "ex_importa_retorno_cobranca_ubspactual";
// Every error row of a rejected instruction must carry exactly this text, trailing space included,
// since the test compares it with EXPECT_EQ.
const QString kMensagemErro =
    QStringLiteral("Instrução Rejeitada! Verifique se ela foi registrada no Banco e "
                   "em caso afirmativo, corrija antes de Processar! ");

// A detail line of the Itaú layout, field by field from its position table.
struct DetalheItau {
    // Written at 18 for twelve characters, so it covers 18–29; numeroConta is written afterwards
    // and takes 24–28 over it.
    QString identificacao = QStringLiteral("012340012345");
    qint64 numeroConta = 12345;
    qint64 chaveConta = ContaBradesco;
    qint64 chaveTitulo = TituloSimples;
    QString nossoNumero = QStringLiteral("00012345");
    int ocorrencia = 6;
    QString movimento = QStringLiteral("150324");
    QString seuNumero = QStringLiteral("DOC-5001");
    // Amounts are in cents: 250 becomes 2.5 and 9750 becomes 97.5 in the staged row.
    qint64 despesa = 0, desconto = 0, pago = 10000;
    // Six characters, day, month, year: "180324" is read as 18 March 2024; six blanks leave
    // DATA_CREDITO null.
    QString credito = QStringLiteral("180324");
    // Up to four two-character codes, padded or cut to eight characters at 378.
    QString motivos;
    int sequencia = 2;

    QString linha() const {
        Linha400 l(u'1');
        l.em(2, "02").em(4, "12345678000199");
        l.em(18, identificacao).numero(24, 28, numeroConta);
        // The nosso número is padded and then cut to exactly eight characters, so a longer value
        // cannot spill past 70.
        l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo).em(63, nossoNumero.leftJustified(8).left(8));
        l.numero(109, 110, ocorrencia)
            .em(111, movimento.leftJustified(6))
            .em(117, seuNumero.leftJustified(10));
        l.numero(176, 188, despesa).numero(241, 253, desconto).numero(254, 266, pago);
        // leftJustified keeps each field at its width, so a blank or short value still lines up
        // with the next position.
        l.em(296, credito.leftJustified(6)).em(378, motivos.leftJustified(8).left(8));
        l.numero(395, 400, sequencia);
        return l;
    }
};

// Bank 341 unless a case passes another code; UbsPactual passes 208.
QString cabecalho(const char* banco = "341") {
    Linha400 l(u'0');
    l.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(banco)).em(80, "BANCO").em(95, "150324");
    l.numero(395, 400, 1);
    return l;
}

class LeitoresItau : public FixtureRetorno {
protected:
    // Return 1 of the fixture, read with the name check off.
    void ler(const char* leitor, const QStringList& linhas, int layout = 1) {
        // The frame is always built for bank 341, whatever bank the header names.
        auto f = frame(341, ContaSemValidacao);
        f->ArquivoImportado = arquivo("IT1.RET", linhas);
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        // leitorRetorno gives a callable that takes the address of the form pointer; the reader
        // writes its rows to the staging table, which the tests read back with linhasGravadas.
        leitorRetorno(QLatin1String(leitor))(&form);
    }
    // Every error row in id order, so the rows line up with the detail lines in file order.
    QList<QVariantMap> erros() {
        QList<QVariantMap> r;
        Consulta q(*con, "SELECT E.ID_LOG_RETORNO, E.LINHA, E.MENSAGEM FROM NORVA_FIN.LOG_RETORNO_ERRO E"
                         " ORDER BY E.ID_LOG_RETORNO_ERRO");
        q.exec();
        while (q.next())
            r << QVariantMap{{"LOG", q.valor(0).toLongLong()},
                             {"LINHA", q.valor(1).toInt()},
                             {"MENSAGEM", q.valor(2).toString()}};
        return r;
    }
};

TEST_P(LeitoresItau, LinhaItauCampoACampo) {
    DetalheItau d;
    d.despesa = 250;
    d.desconto = 125;
    d.pago = 9750;
    DetalheItau semDespesa;
    semDespesa.pago = 9750;
    semDespesa.credito = "      ";
    semDespesa.ocorrencia = 2;
    semDespesa.motivos = "0304";
    semDespesa.sequencia = 3;
    ler(kItau, {cabecalho(), d.linha(), semDespesa.linha(), trailer(4)});

    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "DOC-5001");
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00012345");
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaBradesco);
    EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
    EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    // The operation date comes from the movement date at 111–116.
    EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 18));
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r["VALOR_DESCONTO"].toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 100.0); // the fees go back into the paid value
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(r["EXECUTA_RET_INSTRUCAO"].toInt(), 1);

    const QVariantMap& s = rows[1];
    // With no fees the paid value stays 97.50, so the 100.0 above is 97.50 plus 2.50.
    EXPECT_DOUBLE_EQ(s["VALOR_PAGO"].toDouble(), 97.5);
    EXPECT_TRUE(s["DATA_CREDITO"].isNull()); // a blank credit field, and no header date to fall back on
    // Occurrence 02 with codes 0304 gives no reason text.
    EXPECT_EQ(s["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_TRUE(erros().isEmpty());
}

TEST_P(LeitoresItau, MotivosEErrosDeInstrucaoRejeitada) {
    // erro is true only where the occurrence is 16 and the codes start with 21.
    struct Caso {
        int ocorrencia;
        const char* motivos;
        const char16_t* texto;
        bool erro;
    } casos[] = {
        {16, "21", u"TÍTULO NÃO REGISTRADO NO SISTEMA", true},
        {16, "2101", u"TÍTULO NÃO REGISTRADO NO SISTEMA, INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE", true},
        // Another reason first: the text no longer starts with it.
        {16, "0121", u"INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE, TÍTULO NÃO REGISTRADO NO SISTEMA", false},
        {17, "21", u"AGÊNCIA COBRADORA NÃO CONSTA NO CADASTRO DE DEPOSITÁRIA OU EM ENCERRAMENTO ", false},
        {6, "2101", u"", false}, // no entry for occurrence 06: nothing, not even a separator
        {3, "0399",
         u"NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO, CONTA DE COBRANÇA COM "
         u"FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE",
         false},
    };
    QStringList linhas{cabecalho()};
    int sequencia = 1;
    for (const Caso& c : casos) {
        DetalheItau d;
        d.ocorrencia = c.ocorrencia;
        d.motivos = QLatin1String(c.motivos);
        // The first detail gets 2, so case i is file line i + 2, the number kept in linhasComErro.
        d.sequencia = ++sequencia;
        linhas << d.linha();
    }
    linhas << trailer(++sequencia);
    ler(kItau, linhas);

    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), int(std::size(casos)));
    QList<int> linhasComErro;
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(rows[int(i)]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(casos[i].texto)) << i;
        if (casos[i].erro) linhasComErro << int(i) + 2;
    }
    // The error rows belong to the return's own log entry, which the import created for them.
    const QVariant log =
        valor("SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = 1");
    // The import must have created a log entry for return 1 before writing any error row.
    ASSERT_FALSE(log.isNull());
    const QList<QVariantMap> e = erros();
    ASSERT_EQ(e.size(), linhasComErro.size());
    for (int i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i]["LINHA"].toInt(), linhasComErro[i]);
        EXPECT_EQ(e[i]["MENSAGEM"].toString(), kMensagemErro);
        EXPECT_EQ(e[i]["LOG"].toLongLong(), log.toLongLong());
    }

    // A new import replaces the error rows of the previous one, in the same log entry.
    executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
    DetalheItau d;
    d.ocorrencia = 16;
    d.motivos = "21";
    d.sequencia = 7;
    ler(kItau, {cabecalho(), d.linha(), trailer(8)});
    const QList<QVariantMap> depois = erros();
    ASSERT_EQ(depois.size(), 1);
    EXPECT_EQ(depois[0]["LINHA"].toInt(), 7);
    EXPECT_EQ(depois[0]["LOG"].toLongLong(), log.toLongLong());
    // The second import reuses the log entry instead of adding one.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO").toInt(), 1);
}

// Only occurrences 06 and 08 settle; the fees stay apart; no error log.
TEST_P(LeitoresItau, UbsPactual) {
    // Header bank 208 with the same detail layout as Itaú.
    QStringList linhas{cabecalho("208")};
    int sequencia = 1;
    // Occurrences 06 and 08 settle, 09 and 16 do not, as the liquida array below expects.
    for (int ocorrencia : {6, 8, 9, 16}) {
        DetalheItau d;
        d.ocorrencia = ocorrencia;
        d.despesa = 250;
        // The discount of 3.00 is written but expected as 0 in the row, and the paid value stays
        // 97.50 without the fees.
        d.desconto = 300;
        d.pago = 9750;
        d.motivos = "21";
        d.sequencia = ++sequencia;
        linhas << d.linha();
    }
    linhas << trailer(++sequencia);
    ler(kUbs, linhas);
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 4);
    const int liquida[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]["EXECUTA_MOV_BANCARIO"].toInt(), liquida[i]) << i;
        EXPECT_DOUBLE_EQ(rows[i]["VALOR_PAGO"].toDouble(), 97.5);
        EXPECT_DOUBLE_EQ(rows[i]["VALOR_DESPESA"].toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(rows[i]["VALOR_DESCONTO"].toDouble(), 0);
        EXPECT_TRUE(rows[i]["DATA_OPERACAO"].isNull());
    }
    // Occurrence 16 with code 21 still gets its text, yet this reader writes no error row for it.
    EXPECT_EQ(rows[3]["MOTIVO_REJEICAO"].toString(), u"TÍTULO NÃO REGISTRADO NO SISTEMA");
    EXPECT_TRUE(erros().isEmpty());
}

// Layout index 2 reads nothing and shows no dialog; index 0 reads nothing and shows exactly one
// dialog naming CNAB240.
TEST_P(LeitoresItau, LayoutDaConta) {
    const QString mensagem = QStringLiteral("Layout \"CNAB240\" não disponível para o Itaú.");
    ler(kItau, {cabecalho(), DetalheItau().linha(), trailer(3)}, 2);
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    ler(kItau, {cabecalho(), DetalheItau().linha(), trailer(3)}, 0);
    EXPECT_TRUE(linhasGravadas().isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, mensagem);
}

// Runs every TEST_P of LeitoresItau once per engine.
INSTANCIAR_MOTORES(LeitoresItau);

} // namespace
