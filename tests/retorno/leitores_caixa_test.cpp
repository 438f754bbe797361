// The Caixa readers on both engines: the account from the header (v2) or the company's identification,
// the title by its bank number unless the document-number field names the title itself, the reason piece
// of 80-82, the credit date, and DATA_OPERACAO in v2 only.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

enum : int {
    AgenciaCaixa = 40,
    ContaCaixa = 400,       // 0001234, identification 123456
    TituloCaixa = 8001,     // document "5001" (the key of another title), bank number 14000000000000077
    TituloDocumento = 8002, // document "8002", its own key; no bank number
};

// A detail line of the Caixa layout, field by field from its position table.
struct DetalheCaixa {
    int identificacaoDe = 22;
    QString identificacao = QStringLiteral("123456");
    QString nossoNumero = QStringLiteral("14000000000000077");
    QString rejeicao = QStringLiteral("001");
    QString documento = QStringLiteral("5001");
    QString credito = QStringLiteral("      ");
    qint64 despesa = 250, pago = 10000;
    int sequencia = 2;

    QString linha() const {
        Linha400 l(u'1');
        l.em(identificacaoDe, identificacao).em(57, nossoNumero).em(80, rejeicao);
        l.em(109, "06").em(111, "150324").em(117, documento.leftJustified(10));
        l.numero(176, 188, despesa).numero(241, 253, 0).numero(254, 266, pago);
        l.em(294, credito).numero(395, 400, sequencia);
        return l;
    }
};

class LeitoresCaixa : public FixtureRetorno {
protected:
    void SetUp() override {
        FixtureRetorno::SetUp();
        bancoComAgencia(104, AgenciaCaixa);
        contaDoBanco(ContaCaixa, AgenciaCaixa, "0001234", "123456");
        tituloDaConta(TituloCaixa, 104, ContaCaixa, "5001", "14000000000000077");
        tituloDaConta(TituloDocumento, 104, ContaCaixa, "8002", QVariant());
    }
    QList<QVariantMap> ler(const QString& leitor, const QString& cabecalho, const QStringList& detalhes) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        auto f = frame(104, ContaCaixa);
        f->ArquivoImportado = arquivo("CX1.RET", QStringList{cabecalho} + detalhes + QStringList{trailer(9)});
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(leitor)(&form);
        return linhasGravadas();
    }
    static QString cabecalho(const QString& conta = {}) {
        Linha400 l(u'0');
        l.em(2, "2RETORNO01COBRANCA").em(31, conta).em(77, "104C ECON FEDERAL").numero(395, 400, 1);
        return l;
    }
};

// The document number 5001 is the key of another title (whose number is NF-5001): the bank number
// decides. The document number 8002 of the title 8002 finds it by its key.
TEST_P(LeitoresCaixa, TituloPeloNumeroDoBancoOuPeloDocumentoQueConfere) {
    DetalheCaixa armadilha;
    DetalheCaixa documento;
    documento.nossoNumero = "99999999999999999";
    documento.documento = "8002";
    documento.rejeicao = "000";
    documento.credito = "180324";
    documento.sequencia = 3;
    const QList<QVariantMap> rows =
        ler("ex_importa_retorno_cobranca_caixa", cabecalho(), {armadilha.linha(), documento.linha()});
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "5001");
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "14000000000000077");
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloCaixa);
    EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCaixa);
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "Movimento sem Beneficiário Correspondente");
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 100.0); // the fees are not added
    EXPECT_TRUE(r["DATA_CREDITO"].isNull());
    EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
    EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));

    const QVariantMap& s = rows[1];
    EXPECT_EQ(s["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloDocumento);
    EXPECT_EQ(s["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(paraData(s["DATA_CREDITO"]), QDate(2024, 3, 18));
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
}

// v2: the account number of the header finds the account whatever the identification says (21-27), and
// the operation date is the movement date. Without that header number the identification decides.
TEST_P(LeitoresCaixa, V2ContaDoCabecalhoEDataDaOperacao) {
    DetalheCaixa d;
    d.identificacaoDe = 21;
    d.identificacao = "7777777";
    QList<QVariantMap> rows = ler("ex_importa_retorno_cobranca_caixav2", cabecalho("0001234"), {d.linha()});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCaixa);
    EXPECT_EQ(paraData(rows[0]["DATA_OPERACAO"]), QDate(2024, 3, 15));

    rows = ler("ex_importa_retorno_cobranca_caixav2", cabecalho(), {d.linha()});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), 0);
    d.identificacao = "0123456";
    rows = ler("ex_importa_retorno_cobranca_caixav2", cabecalho(), {d.linha()});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCaixa);
}

INSTANCIAR_MOTORES(LeitoresCaixa);

} // namespace
