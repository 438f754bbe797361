// The HSBC, Unibanco, Citibank, Votorantim, Banco do Nordeste and Indusval readers: their reason readings
// as tables of lines (Votorantim's field read twice, Citibank's replacing pair, Nordeste's flags by
// position, HSBC's texts on rejected and settled entries), and on both engines where each takes its fields.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/motivos.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

struct Detalhe {
    qint64 chaveConta = ContaBradesco;
    qint64 chaveTitulo = TituloSimples;
    int ocorrencia = 6;
    int deOcorrencia = 109;
    int sequencia = 2;
    QChar tipo = u'1';
    std::vector<std::pair<int, QString>> campos;

    QString linha() const {
        Linha400 l(tipo);
        l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo);
        l.numero(deOcorrencia, deOcorrencia + 1, ocorrencia).em(111, "150324");
        l.numero(176, 188, 150).numero(189, 201, 75).numero(254, 266, 9750);
        for (const auto& [de, texto] : campos) l.em(de, texto);
        l.numero(395, 400, sequencia);
        return l;
    }
};

// The reason text of a line of `leitor` holding `codigos` from `de` under the occurrence.
QString motivo(const char16_t* leitor, int ocorrencia, int de, const char* codigos) {
    Linha400 l(u'1');
    l.em(de, QLatin1String(codigos));
    return retorno::decodificarMotivo(retorno::leiturasMotivo(leitor), ocorrencia, QString(l));
}

TEST(MotivosHsbcVotorantimNordeste, ComoCadaLeitorLeSeuCampo) {
    const QString cep03 = QStringLiteral("NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO");
    const QString estado04 = QStringLiteral("ESTADO SIGLA DO ESTADO INVÁLIDA");
    const struct {
        const char16_t* leitor;
        int ocorrencia;
        int de;
        const char* codigos;
        QString texto;
    } casos[] = {
        // Two-character codes, then the four-character piece 0304, which has no text but its separator.
        {u"votorantim", 3, 367, "0304", cep03 + QStringLiteral(", ") + estado04 + QStringLiteral(", ")},
        {u"votorantim", 25, 367, "1313", QStringLiteral("SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA:")},
        {u"votorantim", 24, 367, "31113160",
         QStringLiteral("SUSTAÇÃO SOLICITADA AG. CEDENTE, NOME DO SACADO INCOMPLETO/INCORRETO")},
        {u"votorantim", 0, 367, "0304", QString()},
        {u"votorantim", 57, 367, "1156", QStringLiteral("NÃO PROTESTAR")},
        {u"hsbc", 6, 302, "93", QStringLiteral("Liquidação Boca de Caixa.")},
        // A rejected entry shows why, from the same table.
        {u"hsbc", 3, 302, "03", QStringLiteral("CEP do sacado incorreto ou inválido")},
        {u"hsbc", 6, 302, "  ", QString()},
        {u"hsbc", 6, 302, "00", QString()},
        {u"hsbc", 2, 302, "03", QString()},
        {u"hsbc", 9, 302, "93", QString()},
        // 06/01 replaces what the other codes gathered; the other pairs append.
        {u"citibank", 6, 302, "0201", QStringLiteral("Por saldo")},
        {u"citibank", 6, 302, "0102", QStringLiteral("Por saldo, Por conta")},
        {u"citibank", 3, 302, "0911",
         QStringLiteral("Nosso Número duplicado, Forma de cadastro do título inválida")},
        {u"citibank", 10, 302, "0909", QStringLiteral("Comandada pelo Banco, Comandada pelo Banco")},
        {u"citibank", 10, 302, "11", QStringLiteral("Comandada Cliente On-line")},
        {u"citibank", 17, 302, "09", QString()},
        {u"unibanco", 2, 380, "0508",
         QStringLiteral("Tipo de transação / código do movimento inválido, Nosso número inválido")},
        {u"indusval", 3, 334, "52", QStringLiteral("Especie de Titulo Invalido")},
        {u"indusval", 3, 334, "99", QString()},
        // Flags by their position in 280–356, blanks before the first one included.
        {u"banconordeste", 3, 280, "101", QStringLiteral("Falta valor do IOC, Código do serviço inválido")},
        {u"banconordeste", 3, 280, "  1", QStringLiteral("Código do serviço inválido")},
        {u"banconordeste", 3, 280, "00001", QStringLiteral("Novo vencimento igual ao do Título")},
        // Position 32 has no text of its own; 33 keeps the last of the two texts the list gives it.
        {u"banconordeste", 3, 310, "111", QStringLiteral("Falta cidade, , Falta estado")},
        {u"banconordeste", 9, 356, "1", QStringLiteral("Dias vencidos superior ao prazo de devolução")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.leitor).toStdString() + " " + std::to_string(c.ocorrencia) + " " +
                     c.codigos);
        EXPECT_EQ(motivo(c.leitor, c.ocorrencia, c.de, c.codigos), c.texto);
    }
}

TEST(MotivosHsbcVotorantimNordeste, HsbcCortaEm500) {
    for (const char* codigo : {"06", "58"}) {
        const QString texto = motivo(u"hsbc", 6, 302, codigo);
        EXPECT_FALSE(texto.isEmpty());
        EXPECT_LE(texto.size(), 500);
    }
}

class LeitoresHsbcVotorantimNordeste : public FixtureRetorno {
protected:
    QList<QVariantMap> ler(const char* leitor, const char* banco, std::vector<Detalhe> detalhes,
                           int layout = 1) {
        QStringList linhas;
        for (Detalhe& d : detalhes) {
            d.sequencia = int(linhas.size()) + 2;
            linhas << d.linha();
        }
        return lerRetorno(QString::fromLatin1("ex_importa_retorno_cobranca_") + QLatin1String(leitor), banco,
                          linhas, layout);
    }
};

// The credit date is the occurrence date (296–301 not read); only the first fee field counts.
TEST_P(LeitoresHsbcVotorantimNordeste, Hsbc) {
    Detalhe d;
    d.ocorrencia = 6;
    d.campos = {{25, "00000012345"}, {63, "00000012345"}, {296, "180324"}, {302, "93"}};
    const QList<QVariantMap> rows = ler("hsbc", "399", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000012345");
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 1.5);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "Liquidação Boca de Caixa.");
}

// The occurrence of 101–102, both fee fields, and the credit date of a caucionada account from 111–116;
// the next line, whose account is not found, reads 296–301.
TEST_P(LeitoresHsbcVotorantimNordeste, Votorantim) {
    Detalhe caucionada, semConta;
    for (Detalhe* d : {&caucionada, &semConta}) {
        d->deOcorrencia = 101;
        d->ocorrencia = 3;
        d->campos = {{63, "0000012345"}, {109, "06"}, {296, "180324"}, {367, "0304"}};
    }
    caucionada.chaveConta = ContaCaucionada;
    semConta.chaveConta = 9999;
    Detalhe semOcorrencia;
    semOcorrencia.deOcorrencia = 101;
    semOcorrencia.campos = {{101, "  "}, {367, "0304"}};
    const QList<QVariantMap> rows = ler("votorantim", "655", {caucionada, semConta, semOcorrencia});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["CODIGO_OCORRENCIA"].toInt(), 3);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "0000012345");
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 2.25);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(rows[1]["DATA_CREDITO"]), QDate(2024, 3, 18));
    EXPECT_TRUE(rows[0]["MOTIVO_REJEICAO"].toString().startsWith("NÃO FOI POSSÍVEL ATRIBUIR"));
    EXPECT_EQ(rows[2]["CODIGO_OCORRENCIA"].toInt(), 0);
    EXPECT_EQ(rows[2]["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(rows[2]["EXECUTA_MOV_BANCARIO"].toInt(), 0);
}

// Lines of types 1, 7 and 8 are staged; the title key goes straight in, the company code is kept.
TEST_P(LeitoresHsbcVotorantimNordeste, Citibank) {
    Detalhe um, sete, oito;
    sete.tipo = u'7';
    oito.tipo = u'8';
    for (Detalhe* d : {&um, &sete, &oito}) d->campos = {{18, "00000000000004466911"}, {65, "000000012345"}};
    const QList<QVariantMap> rows = ler("citibank", "745", {um, sete, oito});
    ASSERT_EQ(rows.size(), 3);
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
        EXPECT_EQ(r["CODIGO_EMPRESA_BANCO"].toLongLong(), 4466911);
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "000000012345");
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.25);
    }
}

// Unibanco's credit date is the occurrence date; Nordeste's is 296–301.
TEST_P(LeitoresHsbcVotorantimNordeste, UnibancoENordeste) {
    Detalhe d;
    d.campos = {{63, "0000012345"}, {296, "180324"}};
    QList<QVariantMap> rows = ler("unibanco", "409", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 2.25);
    rows = ler("banconordeste", "004", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000123");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 18));
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
}

// The title and the account are found by the keys the remittance writes in 38–62.
TEST_P(LeitoresHsbcVotorantimNordeste, IndusvalPelasChavesDaRemessa) {
    Detalhe d;
    d.ocorrencia = 3;
    d.campos = {{18, "ABCDEFGHIJKLMNOPQRST"}, {71, "000000012345"}, {315, "190324"}, {334, "55"}};
    const QList<QVariantMap> rows = ler("indusval", "653", {d});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    EXPECT_EQ(rows[0]["IDENTIFICACAO_EMPRESA"].toString(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "000000012345");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 1.5);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "CEP Irregular");
}

TEST_P(LeitoresHsbcVotorantimNordeste, IndicesDeLayout) {
    EXPECT_TRUE(ler("votorantim", "655", {Detalhe{}}, 2).isEmpty());
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_TRUE(ler("hsbc", "399", {Detalhe{}}, 0).isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, "Layout \"CNAB240\" não disponível para o HSBC.");
}

INSTANCIAR_MOTORES(LeitoresHsbcVotorantimNordeste);

} // namespace
