// The ABC Brasil, correspondent-bank (Autbank), Sofisa, Cruzeiro do Sul and Prosper readers on both
// engines: where each takes its fields, the two separator modes of their common reason table, Sofisa's
// detail types 7 and 8, the register's bank of the correspondent reader and Cruzeiro do Sul's credit date.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

struct Detalhe {
    QChar tipo = u'1';
    qint64 chaveTitulo = TituloSimples;
    int ocorrencia = 6;
    std::vector<std::pair<int, QString>> campos;

    QString linha(int sequencia) const {
        Linha400 l(tipo);
        l.numero(38, 47, ContaBradesco).numero(48, 62, chaveTitulo);
        l.numero(109, 110, ocorrencia).em(111, "150324");
        l.numero(176, 188, 250).numero(254, 266, 9750);
        for (const auto& [de, texto] : campos) l.em(de, texto);
        l.numero(395, 400, sequencia);
        return l;
    }
};

class LeitoresAbcSofisa : public FixtureRetorno {
protected:
    // Reads the details under a header of `bancoArquivo`, for a return registered under `bancoRegistro`.
    QList<QVariantMap> ler(const char* leitor, int bancoArquivo, const std::vector<Detalhe>& detalhes,
                           int bancoRegistro = 0, int layout = 1) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        Linha400 cab(u'0');
        cab.em(2, "2RETORNO01COBRANCA").numero(77, 79, bancoArquivo).em(95, "150324").numero(395, 400, 1);
        QStringList linhas{cab};
        int sequencia = 1;
        for (const Detalhe& d : detalhes) linhas << d.linha(++sequencia);
        linhas << trailer(++sequencia);
        auto f = frame(bancoRegistro ? bancoRegistro : bancoArquivo, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QString::fromLatin1("ex_importa_retorno_cobranca_") + QLatin1String(leitor))(&form);
        return linhasGravadas();
    }
};

// One line through each reader of the shared layout.
TEST_P(LeitoresAbcSofisa, CampoACampo) {
    Detalhe d;
    d.campos = {{18, "12345678901234567890"}, {63, "12345678901"}, {95, "0000000012345"}, {108, "6"},
                {267, "0000000000123"},       {386, "190324"}};
    const struct {
        const char* leitor;
        int banco;
        const char* identificacao; // a 20-digit number stays exact in Sofisa's readers
        const char* nossoNumero;
        const char* correspondente; // null: not written
        bool carteiraEOperacao;
        bool encargos;
    } casos[] = {
        {"abc_brasil", 246, "12345678901234567890", "0000000012345", "12345678", true, true},
        {"correspondente_autbank", 212, "12345678901234567890", "12345678", nullptr, false, true},
        {"sofisa", 637, "12345678901234567890", "0000000012345", "12345678", true, false},
        {"sofisa_v2", 637, "12345678901234567890", "0000000012345", "12345678901", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leitor);
        const QList<QVariantMap> rows = ler(c.leitor, c.banco, {d});
        ASSERT_EQ(rows.size(), 1);
        const QVariantMap& r = rows[0];
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
        EXPECT_EQ(r["IDENTIFICACAO_EMPRESA"].toString(), c.identificacao);
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), c.nossoNumero);
        EXPECT_EQ(r["NOSSO_NUMERO_CORRESPONDENTE"].toString(), c.correspondente ? c.correspondente : "");
        EXPECT_TRUE(r["CODIGO_EMPRESA_BANCO"].isNull());
        EXPECT_EQ(r["SEU_NUMERO"].toString().left(10), "0000000100");
        EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
        EXPECT_EQ(r["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 19));
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 97.5);
        EXPECT_TRUE(r["VALOR_DESCONTO"].isNull() || r["VALOR_DESCONTO"].toDouble() == 0);
        EXPECT_EQ(r["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
        if (c.carteiraEOperacao) {
            EXPECT_EQ(r["CARTEIRA_BANCO"].toInt(), 6);
            EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
        } else {
            EXPECT_TRUE(r["CARTEIRA_BANCO"].isNull());
            EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
        }
        if (c.encargos)
            EXPECT_DOUBLE_EQ(r["VALOR_ENCARGOS"].toDouble(), 1.23);
        else
            EXPECT_TRUE(r["VALOR_ENCARGOS"].isNull() || r["VALOR_ENCARGOS"].toDouble() == 0);
    }
}

// ABC Brasil and Autbank put ", " only before a text found; Sofisa before every piece once something was
// gathered (so twice between two texts around an unknown code), and its 03/42 ends with a blank.
TEST_P(LeitoresAbcSofisa, MotivosNosDoisModos) {
    const struct {
        const char* leitor;
        int banco;
        int ocorrencia;
        const char* codigos;
        const char16_t* texto;
    } casos[] = {
        {"abc_brasil", 246, 3, "ZZ04", u"Sigla do Estado inválida"},
        {"sofisa", 637, 3, "ZZ04", u"Sigla do Estado inválida"},
        {"abc_brasil", 246, 3, "04ZZ05",
         u"Sigla do Estado inválida, Data de Vencimento inválida ou fora do prazo mínimo"},
        {"correspondente_autbank", 212, 3, "04ZZ05",
         u"Sigla do Estado inválida, Data de Vencimento inválida ou fora do prazo mínimo"},
        {"sofisa_v2", 637, 3, "04ZZ05",
         u"Sigla do Estado inválida, , Data de Vencimento inválida ou fora do prazo mínimo"},
        {"abc_brasil", 246, 3, "42", u"Título já existente em nossos registros. Nosso número não aceito"},
        {"sofisa", 637, 3, "42", u"Título já existente em nossos registros. Nosso número não aceito "},
        {"sofisa", 637, 16, "  99", u"Ocorrência desconhecida na remessa"},
        {"abc_brasil", 246, 6, "04", u""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.leitor) + " " + c.codigos);
        Detalhe d;
        d.ocorrencia = c.ocorrencia;
        d.campos = {{378, QLatin1String(c.codigos)}};
        const QList<QVariantMap> rows = ler(c.leitor, c.banco, {d});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(c.texto));
    }
}

// Sofisa stages its detail types 7 and 8 as type 1; ABC Brasil only type 1.
TEST_P(LeitoresAbcSofisa, TiposDeDetalheDoSofisa) {
    Detalhe um, sete, oito;
    sete.tipo = u'7';
    oito.tipo = u'8';
    EXPECT_EQ(ler("sofisa", 637, {um, sete, oito}).size(), 3);
    EXPECT_EQ(ler("sofisa_v2", 637, {sete}).size(), 1);
    const QList<QVariantMap> rows = ler("abc_brasil", 246, {um, sete, oito});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["LINHA"].toInt(), 2);
}

// The correspondent reader takes its bank from the register row: a return of that bank is read, another
// bank's is refused before anything is staged; occurrences 6 and 8 settle, through no instruction table.
TEST_P(LeitoresAbcSofisa, AutbankBancoDoRegistro) {
    Detalhe liquida, tambem, nao;
    tambem.ocorrencia = 8;
    nao.ocorrencia = 17;
    QList<QVariantMap> rows = ler("correspondente_autbank", 623, {liquida, tambem, nao});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(rows[1]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(rows[2]["EXECUTA_MOV_BANCARIO"].toInt(), 0);

    EXPECT_THROW(ler("correspondente_autbank", 246, {liquida}, 623), Abort);
    EXPECT_TRUE(linhasGravadas().isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto,
              "Arquivo não é um retorno deste Banco.\rO cabeçalho é do banco \"246\" "
              "(posições 77 a 79).");
}

TEST_P(LeitoresAbcSofisa, IndicesDeLayout) {
    EXPECT_TRUE(ler("abc_brasil", 246, {Detalhe{}}, 0, 2).isEmpty());
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_TRUE(ler("correspondente_autbank", 212, {Detalhe{}}, 0, 0).isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, "Layout \"CNAB240\" não disponível para este banco.");
}

// Cruzeiro do Sul: seu número from 117–126, the account number and identification of the Bradesco
// layout, no reasons, the credit date only on a settling occurrence; the row is completed with the title
// the locator found, whatever title key the document number holds.
TEST_P(LeitoresAbcSofisa, CruzeiroDoSul) {
    Detalhe liquidado, outro;
    liquidado.campos = {{21, "00090123400123456"}, {63, "000000012345"}, {117, "5003"}, {378, "0405"}};
    outro = liquidado;
    outro.ocorrencia = 9;
    const QList<QVariantMap> rows = ler("cruzeirodosul", 229, {liquidado, outro});
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "5003");
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "000000012345");
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(paraData(r["DATA_VENCIMENTO"]), QDate(2024, 3, 10));
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_TRUE(rows[1]["DATA_CREDITO"].isNull());
}

// Prosper: the company's code at 18–29, a dash per reason code of a rejected entry, the credit date of
// 111–116; a date field of zeros leaves both dates empty.
TEST_P(LeitoresAbcSofisa, Prosper) {
    Detalhe rejeitado, semData;
    rejeitado.ocorrencia = 3;
    rejeitado.campos = {{18, "000004466911"}, {63, "000000012345"}, {378, "0405"}};
    semData.campos = {{111, "000000"}};
    const QList<QVariantMap> rows = ler("prosper", 638, {rejeitado, semData});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["CODIGO_EMPRESA_BANCO"].toLongLong(), 4466911);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "-, -");
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "000000012345");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_TRUE(rows[1]["DATA_MOVIMENTO"].isNull());
    EXPECT_TRUE(rows[1]["DATA_CREDITO"].isNull());
}

INSTANCIAR_MOTORES(LeitoresAbcSofisa);

} // namespace
