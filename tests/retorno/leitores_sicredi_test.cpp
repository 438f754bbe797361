// The Sicredi reader on both engines: the file's account from the trailer checked against the window's
// (the question, "no" stages nothing), the title searched within that account by the whole nosso número
// and by its first eight characters, the letter-coded reasons, the YYYYMMDD credit date and the fees in
// the paid value.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

enum : int {
    AgenciaSicredi = 60,
    ContaSicredi = 600, // 39999
    ContaOutra = 601,   // 11111
    TituloSicredi = 9001,
    TituloOutraConta = 9002, // the same bank number, in the other account
};

const char* const kSicredi = "ex_importa_retorno_cobranca_sicredi";
const QString kPergunta = QStringLiteral(
    "Conta Corrente Selecionada na Tela diferente de Conta Corrente do Arquivo que esta: 11111! Deseja "
    "Continuar?");

struct DetalheSicredi {
    QString nossoNumero = QStringLiteral("241000019");
    int ocorrencia = 6;
    QString documento = QStringLiteral("0000005001"); // the key of another title
    qint64 despesa = 250, pago = 10000;
    QString motivos;
    QString credito = QStringLiteral("20240315");
    int sequencia = 2;

    QString linha() const {
        Linha400 l(u'1');
        l.em(48, nossoNumero).numero(109, 110, ocorrencia).em(111, "150324").em(117, documento);
        l.numero(176, 188, despesa).numero(241, 253, 0).numero(254, 266, pago);
        l.em(319, motivos).em(329, credito).numero(395, 400, sequencia);
        return l;
    }
};

class LeitoresSicredi : public FixtureRetorno {
protected:
    void SetUp() override {
        FixtureRetorno::SetUp();
        bancoComAgencia(748, AgenciaSicredi);
        contaDoBanco(ContaSicredi, AgenciaSicredi, "39999", QVariant(), "39999");
        contaDoBanco(ContaOutra, AgenciaSicredi, "11111");
        tituloDaConta(TituloSicredi, 748, ContaSicredi, "9001", "24100001");
        tituloDaConta(TituloOutraConta, 748, ContaOutra, "9002", "24100001");
    }
    // Reads the lines between a header and a trailer of account `conta`; Abort when the reader gave up.
    QList<QVariantMap> ler(const QStringList& detalhes, const char* conta = "39999") {
        Linha400 cabecalho(u'0');
        cabecalho.em(2, "2RETORNO01COBRANCA").em(77, "748SICREDI").numero(395, 400, 1);
        Linha400 trailer(u'9');
        trailer.em(2, "2748").em(6, QLatin1String(conta)).numero(395, 400, detalhes.size() + 2);
        auto f = frame(748, ContaSicredi);
        f->ArquivoImportado = arquivo("SC1.CRT", QStringList{cabecalho} + detalhes + QStringList{trailer});
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QLatin1String(kSicredi))(&form);
        return linhasGravadas();
    }
};

TEST_P(LeitoresSicredi, ContaDoArquivoIgualAJanela) {
    DetalheSicredi tarifa;
    tarifa.ocorrencia = 28;
    tarifa.motivos = "03A B1";
    DetalheSicredi rejeicao;
    rejeicao.ocorrencia = 3;
    rejeicao.motivos = "03A ";
    rejeicao.credito = "00000000";
    rejeicao.despesa = 0;
    rejeicao.sequencia = 3;
    const QList<QVariantMap> rows = ler({tarifa.linha(), rejeicao.linha()});
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    // Not by the key 5001 of 117-126 (another title's), not by the 15 characters: by the first 8, in the
    // file's account.
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSicredi);
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "241000019");
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "0000005001");
    EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaSicredi);
    // "A" has no text for occurrence 28; its separator stays, as the bank's table is read.
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "Tarifa de protesto, , Tarifa de baixa da carteira");
    EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 102.5); // paid plus fees

    const QVariantMap& s = rows[1];
    EXPECT_EQ(s["MOTIVO_REJEICAO"].toString(), "Código da ocorrência inválido, Aceito");
    EXPECT_TRUE(s["DATA_CREDITO"].isNull());
    EXPECT_DOUBLE_EQ(s["VALOR_PAGO"].toDouble(), 100.0);
}

// Another account in the trailer: asked once; "no" stages nothing and says the import was cancelled,
// "yes" stages the lines with the title search restricted to the file's account.
TEST_P(LeitoresSicredi, ContaDoArquivoDiferentePergunta) {
    DetalheSicredi d;
    EXPECT_THROW(ler({d.linha()}, "11111"), Abort);
    EXPECT_TRUE(linhasGravadas().isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 2);
    EXPECT_EQ(dialogos->exibidas[0].texto, kPergunta);
    EXPECT_EQ(dialogos->exibidas[0].tipo, confirmacao);
    EXPECT_EQ(dialogos->exibidas[1].texto,
              QStringLiteral("Importação cancelada: nenhuma linha do arquivo foi importada."));

    dialogos->exibidas.clear();
    dialogos->respostas = {BotaoSim};
    DetalheSicredi segunda = d;
    segunda.sequencia = 3;
    const QList<QVariantMap> rows = ler({d.linha(), segunda.linha()}, "11111");
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloOutraConta);
        EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaOutra);
    }
}

INSTANCIAR_MOTORES(LeitoresSicredi);

} // namespace
