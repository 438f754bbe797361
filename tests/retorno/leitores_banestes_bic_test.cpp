// The Banestes, Banco Paulista, Banco BIC, Banco Rural and Voiter readers on both engines: the reason read
// from the occurrence itself, from one position per error, from one code and from pairs; BIC's credit
// date and settling occurrences; Paulista's compressed control field and its operation date; Voiter's
// fees in the paid value.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// A detail line with the company's control field in 38–62 (Paulista: account 38–45, title 46–58), an
// occurrence and amounts, and whatever else a case writes into it.
struct Detalhe {
    bool compacto = false;
    qint64 chaveConta = ContaBradesco;
    qint64 chaveTitulo = TituloSimples;
    int ocorrencia = 6;
    QString movimento = QStringLiteral("150324");
    int sequencia = 2;
    std::vector<std::pair<int, QString>> campos;

    QString linha() const {
        Linha400 l(u'1');
        if (compacto)
            l.numero(38, 45, chaveConta).numero(46, 58, chaveTitulo);
        else
            l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo);
        l.numero(109, 110, ocorrencia).em(111, movimento);
        l.numero(176, 188, 250).numero(189, 201, 100).numero(254, 266, 9750);
        for (const auto& [de, texto] : campos) l.em(de, texto);
        l.numero(395, 400, sequencia);
        return l;
    }
};

class LeitoresBanestesBic : public FixtureRetorno {
protected:
    QList<QVariantMap> ler(const char* leitor, const char* banco, std::vector<Detalhe> detalhes) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        Linha400 cabecalho(u'0');
        cabecalho.em(2, "2RETORNO01COBRANCA")
            .em(77, QLatin1String(banco))
            .em(95, "150324")
            .numero(395, 400, 1);
        QStringList linhas{cabecalho};
        int sequencia = 1;
        for (Detalhe& d : detalhes) {
            d.sequencia = ++sequencia;
            linhas << d.linha();
        }
        linhas << trailer(++sequencia);
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QString::fromLatin1("ex_importa_retorno_cobranca_") + QLatin1String(leitor))(&form);
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
        return linhasGravadas();
    }
};

// Banestes and Paulista take the occurrence's own two characters as the reason code, whatever else the
// line holds; the tables answer only for the occurrences they list.
TEST_P(LeitoresBanestesBic, MotivoDaPropriaOcorrencia) {
    const struct {
        const char* leitor;
        const char* banco;
        int ocorrencia;
        const char16_t* texto;
    } casos[] = {
        {"banestes", "021", 3, u"CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {"banestes", "021", 6, u""},
        {"paulista", "611", 3, u"CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {"paulista", "611", 55, u"Moeda não Cadastrada"},
        {"paulista", "611", 4, u""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.leitor) + " " + std::to_string(c.ocorrencia));
        Detalhe d;
        d.compacto = std::string(c.leitor) == "paulista";
        d.ocorrencia = c.ocorrencia;
        d.campos = {{87, "04"}, {135, "04"}, {378, "04"}};
        const QList<QVariantMap> rows = ler(c.leitor, c.banco, {d});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(c.texto));
        EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    }
}

// Rural marks each error at its own position of 334–394; positions without a text add nothing.
TEST_P(LeitoresBanestesBic, BandeirasDoRural) {
    const struct {
        const char* bandeiras;
        const char16_t* texto;
    } casos[] = {
        {"1", u"CÓDIGO MOEDA INVÁLIDO"},
        {"0000011", u"ESPÉCIE DOCUMENTO INVÁLIDA, ESPÉCIE DOCUMENTO INEXISTENTE"},
        // Blanks before the first flag keep the flags where the bank put them (counted in the trimmed
        // field they would name positions 1 and 2).
        {"     11", u"ESPÉCIE DOCUMENTO INVÁLIDA, ESPÉCIE DOCUMENTO INEXISTENTE"},
        // Position 24 has no text; 25 has.
        {"000000000000000000000001100000000000000000000000000000000000",
         u"BANCO/AGÊNCIA COBRADOR INEXISTENTE"},
        {"0000000000000000000000000000000000000000000000000000000000001", u"DEPOSITÁRIA NÃO CADASTRADA"},
        {"0", u""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bandeiras);
        Detalhe d;
        d.ocorrencia = 3;
        d.campos = {{63, "0012345"}, {334, QLatin1String(c.bandeiras)}};
        const QList<QVariantMap> rows = ler("rural", "453", {d});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(c.texto));
        EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "0012345");
    }
}

// BIC stages its types 1, 7 and 8 alike, keeps its code of the company, reads one reason code of 135–136,
// adds both fee fields, takes the credit field for a usual account and the occurrence date for a
// caucionada one, and settles on 06, 07, 08 and 15 only.
TEST_P(LeitoresBanestesBic, Bic) {
    Detalhe normal, caucionada, entrada;
    normal.campos = {{18, "4466911   "}, {127, "00012345"}, {135, "13"}, {293, "190324"}};
    caucionada = normal;
    caucionada.chaveConta = ContaCaucionada;
    caucionada.ocorrencia = 15;
    entrada = normal;
    entrada.ocorrencia = 2;
    entrada.campos.push_back({135, "77"});
    const QList<QVariantMap> rows = ler("bic", "320", {normal, caucionada, entrada});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["CODIGO_EMPRESA_BANCO"].toString(), "4466911");
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00012345");
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "CEP, Endereço ou praça inválido ou não atendido");
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 3.5);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(paraData(rows[1]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(rows[2]["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(rows[1]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(rows[2]["EXECUTA_MOV_BANCARIO"].toInt(), 0);
}

// Paulista's seu número is the 21 characters of 38–58; a line without a movement date gets the zero
// date-time as its operation date.
TEST_P(LeitoresBanestesBic, PaulistaControleCompactoEDataDeOperacao) {
    Detalhe comData, semData;
    comData.compacto = semData.compacto = true;
    comData.campos = semData.campos = {{59, "00000012345"}, {296, "190324"}};
    semData.movimento = QStringLiteral("000000");
    const QList<QVariantMap> rows = ler("paulista", "611", {comData, semData});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["SEU_NUMERO"].toString(), "000001000000000005001");
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000012345");
    EXPECT_EQ(paraData(rows[0]["DATA_OPERACAO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(paraData(rows[1]["DATA_OPERACAO"]), QDate(1899, 12, 30));
}

// Voiter reads its reasons two characters at a time, for occurrence 03 only, and pays the fees back into
// the paid value.
TEST_P(LeitoresBanestesBic, VoiterParesEDespesas) {
    const struct {
        int ocorrencia;
        const char* codigos;
        const char16_t* texto;
    } casos[] = {
        {3, "5561", u"CEP irregular, Data de vencimento inválida"},
        {3, "5500", u"CEP irregular, "},
        {3, "71", u"Instrução inválida"},
        {6, "5561", u""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigos);
        Detalhe d;
        d.ocorrencia = c.ocorrencia;
        d.campos = {{117, "DOC-5001"}, {378, QLatin1String(c.codigos)}};
        const QList<QVariantMap> rows = ler("voiter", "653", {d});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(c.texto));
        EXPECT_EQ(rows[0]["SEU_NUMERO"].toString(), "DOC-5001");
        EXPECT_DOUBLE_EQ(rows[0]["VALOR_PAGO"].toDouble(), 100.0);
    }
}

INSTANCIAR_MOTORES(LeitoresBanestesBic);

} // namespace
