// The Fibra, Industrial do Brasil, Pine and Rendimento readers on both engines: where each takes its
// fields, the doubled separator of Fibra's reasons, the second title search of Industrial do Brasil and
// Pine's credit date for a caucionada account.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/motivos.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// A detail line: the company's control field, the occurrence and the amounts common to these layouts,
// and whatever else a case writes into it.
struct Detalhe {
    qint64 chaveConta = ContaBradesco;
    qint64 chaveTitulo = TituloSimples;
    int ocorrencia = 6;
    int sequencia = 2;
    std::vector<std::pair<int, QString>> campos;

    QString linha() const {
        Linha400 l(u'1');
        l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo);
        l.numero(109, 110, ocorrencia).em(111, "150324");
        l.numero(176, 188, 250).numero(189, 201, 100).numero(254, 266, 9750);
        for (const auto& [de, texto] : campos) l.em(de, texto);
        l.numero(395, 400, sequencia);
        return l;
    }
};

QString cabecalho(const char* banco) {
    Linha400 l(u'0');
    l.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(banco)).em(95, "150324").numero(395, 400, 1);
    return l;
}

class LeitoresFibraIndustrial : public FixtureRetorno {
protected:
    QList<QVariantMap> ler(const char* leitor, const char* banco, std::vector<Detalhe> detalhes,
                           int layout = 1) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        QStringList linhas{cabecalho(banco)};
        int sequencia = 1;
        for (Detalhe& d : detalhes) {
            d.sequencia = ++sequencia;
            linhas << d.linha();
        }
        linhas << trailer(++sequencia);
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QString::fromLatin1("ex_importa_retorno_cobranca_") + QLatin1String(leitor))(&form);
        return linhasGravadas();
    }
    void bancoDoTitulo(int banco) {
        executar("UPDATE NORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = :B WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                 {{"B", banco}, {"T", int(TituloSimples)}});
    }
};

// The first layout keeps 18–29 and its own credit date and leaves the carteira and DATA_OPERACAO alone;
// the later one keeps 18–37, the carteira of 108 and the credit date of 386–391.
TEST_P(LeitoresFibraIndustrial, FibraCampoACampo) {
    Detalhe d;
    d.campos = {{18, "ABCDEFGHIJKLMNOPQRST"}, {63, "00012345"}, {108, "6"}, {296, "180324"}, {386, "190324"}};
    const struct {
        const char* leitor;
        const char* identificacao;
        QDate credito;
        bool posterior;
    } casos[] = {
        {"fibra", "ABCDEFGHIJKL", QDate(2024, 3, 18), false},
        {"fibrav3", "ABCDEFGHIJKLMNOPQRST", QDate(2024, 3, 19), true},
        {"fibrav4", "ABCDEFGHIJKLMNOPQRST", QDate(2024, 3, 19), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leitor);
        const QList<QVariantMap> rows = ler(c.leitor, "224", {d});
        ASSERT_EQ(rows.size(), 1);
        const QVariantMap& r = rows[0];
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
        EXPECT_EQ(r["IDENTIFICACAO_EMPRESA"].toString(), c.identificacao);
        EXPECT_TRUE(r["CODIGO_EMPRESA_BANCO"].isNull());
        EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
        EXPECT_EQ(r["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), c.credito);
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 97.5);
        EXPECT_EQ(r["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
        if (c.posterior) {
            EXPECT_EQ(r["CARTEIRA_BANCO"].toInt(), 6);
            EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
        } else {
            EXPECT_TRUE(r["CARTEIRA_BANCO"].isNull());
            EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
        }
    }
}

// ", " before every code once something was gathered, and once more before a text that is found.
TEST_P(LeitoresFibraIndustrial, MotivosDoFibraComSeparadorDobrado) {
    const struct {
        const char* leitor;
        int ocorrencia;
        int de;
        const char* codigos;
        const char16_t* texto;
    } casos[] = {
        {"fibra", 3, 302, "0104", u"CARTEIRA INVÁLIDA, , CÓDIGO OCORRÊNCIA INVÁLIDA"},
        // The table lists no 02 under occurrence 03: the code adds nothing, not even a separator.
        {"fibra", 3, 302, "02", u""},
        {"fibra", 3, 302, "0204", u"CÓDIGO OCORRÊNCIA INVÁLIDA"},
        {"fibra", 3, 302, "0402", u"CÓDIGO OCORRÊNCIA INVÁLIDA, "},
        {"fibra", 17, 302, "  02", u"AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"},
        {"fibra", 6, 302, "01", u""},
        {"fibrav3", 3, 378, "ZZ04", u"Sigla do Estado inválida"},
        {"fibrav3", 3, 378, "AA04", u"Serviço de cobrança inválido, , Sigla do Estado inválida"},
        // Of the two texts the table gives 03/05, the last.
        {"fibrav3", 3, 378, "05", u"Data de Vencimento inválida ou fora do prazo mínimo "},
        {"fibrav4", 16, 378, "CT", u"Título já baixado "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.leitor) + " " + c.codigos);
        Detalhe d;
        d.ocorrencia = c.ocorrencia;
        d.campos = {{c.de, QLatin1String(c.codigos)}};
        const QList<QVariantMap> rows = ler(c.leitor, "224", {d});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(c.texto));
    }
}

// fibrav4 keeps all eleven characters of 63–73 and finds the title with them; fibrav3 reads 63–70 only.
TEST_P(LeitoresFibraIndustrial, NossoNumeroDoFibrav4TemOnzePosicoes) {
    bancoDoTitulo(224);
    Detalhe d;
    d.chaveTitulo = 0;
    d.campos = {{63, "00000012345"}};
    QList<QVariantMap> rows = ler("fibrav4", "224", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000012345");
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    rows = ler("fibrav3", "224", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000012");
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
}

TEST_P(LeitoresFibraIndustrial, IndicesDeLayout) {
    EXPECT_TRUE(ler("fibra", "224", {Detalhe{}}, 2).isEmpty());
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_TRUE(ler("fibrav4", "224", {Detalhe{}}, 0).isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, "Layout \"CNAB240\" não disponível para o Fibra.");
}

// The title is looked for with the number of 127–134 and, when that finds none, with the one of 63–72,
// which is then the staged number. The reason is the code of 87–88 under the occurrence.
TEST_P(LeitoresFibraIndustrial, IndustrialBrasilSegundaBuscaDoTitulo) {
    bancoDoTitulo(604);
    Detalhe primeira, segunda, nenhuma;
    for (Detalhe* d : {&primeira, &segunda, &nenhuma}) {
        d->chaveTitulo = 0;
        d->ocorrencia = 3;
        d->campos = {{18, "00000000000004466911"}, {87, "03"}, {386, "190324"}};
    }
    primeira.campos.insert(primeira.campos.end(), {{127, "00012345"}, {63, "9999999999"}});
    segunda.campos.insert(segunda.campos.end(), {{127, "00099999"}, {63, "0000012345"}});
    nenhuma.campos.insert(nenhuma.campos.end(), {{127, "00099999"}, {63, "0000077777"}, {87, "99"}});
    const QList<QVariantMap> rows = ler("industrial_brasil", "604", {primeira, segunda, nenhuma});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00012345");
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[1]["NOSSO_NUMERO"].toString(), "0000012345");
    EXPECT_EQ(rows[1]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[2]["NOSSO_NUMERO"].toString(), "0000077777");
    EXPECT_EQ(rows[2]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(),
              "CEP inválido - Não temos cobrador - Cobrador não Localizado");
    EXPECT_EQ(rows[2]["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_TRUE(rows[0]["DATA_OPERACAO"].isNull());
    // The table is kept as the bank's list gives it: 80 rows.
    EXPECT_EQ(retorno::tabelaMotivos(u"industrial_brasil+banestes").entradas(), 80);
}

// Seu número from 117–126, fees from 189–201, reasons in 302–351 for any occurrence; a caucionada
// account takes the occurrence date as the credit date.
TEST_P(LeitoresFibraIndustrial, PineCreditoDaContaCaucionada) {
    Detalhe normal, caucionada;
    normal.campos = {{117, "DOC-5001"}, {63, "00000000012345"}, {302, "0203"}, {386, "190324"}};
    caucionada = normal;
    caucionada.chaveConta = ContaCaucionada;
    const QList<QVariantMap> rows = ler("pine", "643", {normal, caucionada});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["SEU_NUMERO"].toString(), "DOC-5001");
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000000012345");
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 1.0);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "ENTRADA CONFIRMADA, TRANSAÇÃO REJEITADA");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(paraData(rows[1]["DATA_CREDITO"]), QDate(2024, 3, 15));
}

// The bank's number in 95–107, the account number in 31–36 and both fee fields added up.
TEST_P(LeitoresFibraIndustrial, Rendimento) {
    Detalhe d;
    d.ocorrencia = 3;
    d.campos = {{18, "0009012340012345678 "}, {95, "0000000012345"}, {378, "0304"}, {386, "190324"}};
    const QList<QVariantMap> rows = ler("rendimento", "633", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "0000000012345");
    EXPECT_EQ(rows[0]["LINHA"].toInt(), 2);
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 3.5);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(),
              "CEP inválido - Não temos cobrador - Cobrador não Localizado, Sigla do Estado inválida");
}

INSTANCIAR_MOTORES(LeitoresFibraIndustrial);

} // namespace
