// The Santander, Safra and Daycoval readers on both engines: lines built here from the readers' position
// tables (the three share the company's control field in 38–62 and the fields after it).
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// Export names handed to leitorRetorno and retorno::leitorCnab400. In these tests Santander and
// Banespa are read as bank 33, both Safra names as 422 and both Daycoval names as 707.
const char* const kSantander = "ex_importa_retorno_cobranca_santander";
const char* const kBanespa = "ex_importa_retorno_cobranca_banespa";
const char* const kSafra = "ex_importa_retorno_cobranca_safra";
const char* const kSafrav1 = "ex_importa_retorno_cobranca_safrav1";
const char* const kDaycoval = "ex_importa_retorno_cobranca_daycoval";
const char* const kDaycoval102018 = "ex_importa_retorno_cobranca_daycoval_102018";

// One detail record. linha() writes every field at its position, so a test changes only the member
// it is about. Amounts are in cents: the default fees 120 and 30 and paid 9750 stage as 1.5 and
// 97.5.
struct Detalhe {
    QString identificacao = QStringLiteral("00331234567800000099"); // 18–37; 22–29 is an account number
    qint64 chaveConta = ContaSemValidacao;
    qint64 chaveTitulo = TituloSimples;
    QString nossoNumero = QStringLiteral("00012345");        // 63–70
    QString nossoNumero95 = QStringLiteral("0000000054321"); // 95–107
    // Null by default, which leaves 105–107 as the tail of nossoNumero95. Any non-null value, even
    // a blank one, is written.
    QString rejeicao;                                        // 105–107 (Safra), over the end of 95–107
    int ocorrencia = 6;
    QString movimento = QStringLiteral("150324");
    qint64 despesa1 = 120, despesa2 = 30, pago = 9750;
    QString credito = QStringLiteral("180324");
    QString motivos; // 378–385 (Daycoval)
    int sequencia = 2;

    // Text fields go through leftJustified(n).left(n), so a short value is blank-padded and a long
    // one is cut to its field width instead of running into the next field.
    QString linha() const {
        Linha400 l(u'1');
        l.em(2, "02").em(4, "12345678000199").em(18, identificacao.leftJustified(20).left(20));
        // The control field holds the account key in 38–47 and the title key in 48–62. The readers
        // stage these as SEQUENCIAL_CONTA_CORRENTE and SEQUENCIAL_TITULO_RECEBER.
        l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo).em(63, nossoNumero.leftJustified(8).left(8));
        l.em(95, nossoNumero95.leftJustified(13).left(13));
        l.numero(109, 110, ocorrencia).em(111, movimento.leftJustified(6));
        // Must come after the write of 95–107: this later em() overwrites the last three
        // characters of nossoNumero95 with the rejection code.
        if (!rejeicao.isNull()) l.em(105, rejeicao.leftJustified(3).left(3));
        // The two fees occupy separate fields. Readers that add both stage 1.5, while Daycoval
        // reads only the first and stages 1.2.
        l.numero(176, 188, despesa1).numero(189, 201, despesa2).numero(254, 266, pago);
        l.em(296, credito.leftJustified(6)).em(378, motivos.leftJustified(8).left(8));
        l.numero(395, 400, sequencia);
        return l;
    }
};

// Header record: "2RETORNO" in 2–9 and the bank code in 77–79 are what the readers check before
// staging. Its line sequence is always 1.
QString cabecalho(const char* banco) {
    Linha400 l(u'0');
    l.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(banco)).em(95, "150324");
    l.numero(395, 400, 1);
    return l;
}

class LeitoresSantanderSafraDaycoval : public FixtureRetorno {
protected:
    void SetUp() override {
        FixtureRetorno::SetUp();
        // The host's instruction table for the three banks: occurrence 06 settles, 09 does not.
        int id = 100;
        // Six rows with IDs 101 to 106. For each bank, occurrence 6 maps to instruction 21 with
        // LIQUIDA_TITULO 1, and occurrence 9 maps to instruction 22 with 0. Occurrences such as 7,
        // 8 and 15 get no row.
        for (int banco : {33, 422, 707})
            for (auto [codigo, instrucao, liquida] : {std::tuple{6, 21, 1}, std::tuple{9, 22, 0}})
                inserir("NORVA_FIN.INSTRUCAO_BANCO", {{"ID_INSTRUCAO_BANCO", ++id},
                                                      {"CODIGO_INSTRUCAO_COBRANCA", instrucao},
                                                      {"CODIGO_BANCO", banco},
                                                      {"CODIGO_INSTRUCAO", codigo},
                                                      {"LIQUIDA_TITULO", liquida}});
    }
    // Return 1 of the fixture, read with the name check off.
    QList<QVariantMap> ler(const char* leitor, int banco, const QList<Detalhe>& detalhes, int layout = 1) {
        // Each call clears staged rows first, so linhasGravadas() returns only this read even when
        // a test calls ler() in a loop.
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        // Any bank other than 33 or 422 gets "707" in the header.
        const char* codigo = banco == 33 ? "033" : banco == 422 ? "422" : "707";
        QStringList linhas{cabecalho(codigo)};
        for (const Detalhe& d : detalhes) linhas << d.linha();
        // The trailer's sequence is the line count: header 1, details 2 to n+1, trailer n+2.
        // Callers must therefore number details from 2, in order.
        linhas << trailer(int(detalhes.size()) + 2);
        // The window is set to the same bank with ContaSemValidacao. f keeps ownership, and the
        // reader gets the address of a raw pointer to it.
        auto f = frame(banco, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        // Layout item 1 is the one that reads lines; ItensDeLayout covers items 0 and 2.
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QLatin1String(leitor))(&form);
        return linhasGravadas();
    }
    // A default detail with only the line sequence and the occurrence set.
    static Detalhe detalhe(int sequencia, int ocorrencia = 6) {
        Detalhe d;
        d.sequencia = sequencia;
        d.ocorrencia = ocorrencia;
        return d;
    }
};

// Both readers get the same two lines; the second has a zero movement date and a blank credit
// date.
TEST_P(LeitoresSantanderSafraDaycoval, SantanderEBanespa) {
    Detalhe semData = detalhe(3);
    semData.movimento = "000000";
    semData.credito = "      ";
    for (const char* leitor : {kSantander, kBanespa}) {
        SCOPED_TRACE(leitor);
        const QList<QVariantMap> rows = ler(leitor, 33, {detalhe(2), semData});
        ASSERT_EQ(rows.size(), 2);
        // Compares pointers, which works because leitor runs over the same constants.
        const bool santander = leitor == kSantander;
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["IDENTIFICACAO_EMPRESA"].toString(), "00331234567800000099");
        // The identification is staged whole in IDENTIFICACAO_EMPRESA, so the company-code column
        // stays null.
        EXPECT_TRUE(r["CODIGO_EMPRESA_BANCO"].isNull());
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00012345");
        EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaSemValidacao);
        EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
        // 120 + 30 cents = 150, staged as 1.5.
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 1.5);
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 97.5);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 18));
        // An empty text, not null, when no reason is given.
        EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
        if (santander)
            EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
        else
            EXPECT_TRUE(r["DATA_OPERACAO"].isNull());

        // No movement date: Santander's DATA_OPERACAO holds the zero date-time, which processing reads
        // as no date; Banespa leaves both null.
        const QVariantMap& s = rows[1];
        EXPECT_TRUE(s["DATA_MOVIMENTO"].isNull());
        EXPECT_TRUE(s["DATA_CREDITO"].isNull());
        if (santander)
            EXPECT_EQ(paraData(s["DATA_OPERACAO"]), QDate(1899, 12, 30));
        else
            EXPECT_TRUE(s["DATA_OPERACAO"].isNull());
    }
}

// Banespa settles its fixed set whatever the instruction table says; Santander asks the table.
TEST_P(LeitoresSantanderSafraDaycoval, OcorrenciasQueLiquidam) {
    // Only 6 and 9 have rows in the instruction table; 7, 8 and 15 have none. A reader that
    // consults the table therefore settles only the first line.
    const int ocorrencias[] = {6, 7, 8, 15, 9};
    QList<Detalhe> detalhes;
    for (int i = 0; i < 5; ++i) detalhes << detalhe(i + 2, ocorrencias[i]);
    // liquida[i] is the expected EXECUTA_MOV_BANCARIO for ocorrencias[i].
    const struct {
        const char* leitor;
        int banco;
        int liquida[5];
    } casos[] = {
        {kBanespa, 33, {1, 1, 1, 1, 0}},
        {kSantander, 33, {1, 0, 0, 0, 0}},
        {kSafra, 422, {1, 0, 0, 0, 0}},
        {kDaycoval, 707, {1, 0, 0, 0, 0}},
    };
    for (const auto& c : casos) {
        // ler() clears staging, so each reader sees the same five lines on their own.
        const QList<QVariantMap> rows = ler(c.leitor, c.banco, detalhes);
        ASSERT_EQ(rows.size(), 5) << c.leitor;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rows[i]["EXECUTA_MOV_BANCARIO"].toInt(), c.liquida[i])
                << c.leitor << " " << ocorrencias[i];
    }
}

// The account number in 22–29 goes to the account locator in the Santander reader only.
TEST(LeituraSantander, NumeroDaContaSoNoSantander) {
    // Runs without the fixture or an engine: interpretarLinha parses one line directly, so only
    // the reader's positions are checked.
    const struct {
        const char* leitor;
        const char* identificacao;
        double conta;
    } casos[] = {
        {kSantander, "00331234567800000099", 12345678},
        {kSantander, "0033        00000099", 0},
        {kBanespa, "00331234567800000099", 0},
    };
    for (const auto& c : casos) {
        const retorno::DescritorLeitor* d = retorno::leitorCnab400(QLatin1String(c.leitor));
        ASSERT_NE(d, nullptr);
        Detalhe det;
        det.identificacao = QLatin1String(c.identificacao);
        retorno::EstadoLeitura e;
        retorno::LinhaDetalhe l;
        // A fresh EstadoLeitura and LinhaDetalhe per line. A type-1 line built by Detalhe must be
        // classified as a detail.
        ASSERT_EQ(retorno::interpretarLinha(*d, det.linha(), e, l), retorno::TipoLinha::Detalhe);
        // From the first case, 22–29 hold "12345678", giving 12345678. Blanks there give 0 rather
        // than an error.
        EXPECT_EQ(l.numeroConta, c.conta) << c.leitor << " " << c.identificacao;
        // Both readers keep the identification trimmed.
        EXPECT_EQ(l.identificacao, QString::fromLatin1(c.identificacao).trimmed());
    }
}

// Six lines. Line i gets occurrence 6 when i is even and 3 when it is odd, and its case's code is
// written over 105–107.
TEST_P(LeitoresSantanderSafraDaycoval, Safra) {
    const struct {
        const char* campo;
        const char16_t* motivo;
    } casos[] = {
        {"001", u"MOEDA INVÁLIDA"},
        {"000", u""},
        {"   ", u""},
        {"1  ", u""},
        {"099", u"DE TERCEIRA  MOEDA INVÁLIDA"},
        {"100", u""},
    };
    QList<Detalhe> detalhes;
    for (const auto& c : casos) {
        // The sequence follows the list size (2, 3, ...), as ler() requires.
        Detalhe d = detalhe(int(detalhes.size()) + 2, detalhes.size() % 2 ? 3 : 6);
        d.rejeicao = QLatin1String(c.campo);
        // 300 + 100 cents stage as 4.0 on the first row.
        d.despesa1 = 300;
        d.despesa2 = 100;
        detalhes << d;
    }
    // The last line, code "100", also carries a zero movement date.
    detalhes.last().movimento = "000000";
    for (const char* leitor : {kSafra, kSafrav1}) {
        SCOPED_TRACE(leitor);
        const QList<QVariantMap> rows = ler(leitor, 422, detalhes);
        ASSERT_EQ(rows.size(), int(std::size(casos)));
        // Only "001" and "099" give a text here; every other listed code gives an empty string.
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(casos[i].motivo))
                << casos[i].campo;
        const QVariantMap& r = rows[0];
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 4.0);
        // Unlike Santander, Safra stages no company identification.
        EXPECT_TRUE(r["IDENTIFICACAO_EMPRESA"].isNull());
        EXPECT_TRUE(r["CODIGO_EMPRESA_BANCO"].isNull());
        EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaSemValidacao);
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 18));
        if (leitor == kSafrav1)
            EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
        else
            EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
        EXPECT_TRUE(rows.last()["DATA_OPERACAO"].isNull()); // no movement date: null in both
    }
}

// Three lines: a rejection with the company code in the identification, a rejection with two
// reason codes, and occurrence 16 with a zero movement date.
TEST_P(LeitoresSantanderSafraDaycoval, Daycoval) {
    Detalhe rejeitada = detalhe(2, 3);
    // Read as a number into CODIGO_EMPRESA_BANCO, so the leading zeros drop and 707123 remains.
    rejeitada.identificacao = "00000000000000707123";
    // Written to 378–385, blank-padded to eight characters.
    rejeitada.motivos = "0104 99";
    Detalhe duas = detalhe(3, 3);
    duas.motivos = "0405";
    Detalhe semData = detalhe(4, 16);
    semData.movimento = "000000";
    semData.motivos = "2001";
    for (const char* leitor : {kDaycoval, kDaycoval102018}) {
        SCOPED_TRACE(leitor);
        const bool v102018 = leitor == kDaycoval102018;
        const QList<QVariantMap> rows = ler(leitor, 707, {rejeitada, duas, semData});
        ASSERT_EQ(rows.size(), 3);
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["CODIGO_EMPRESA_BANCO"].toLongLong(), 707123);
        EXPECT_TRUE(r["IDENTIFICACAO_EMPRESA"].isNull());
        // The credit date is the occurrence date; 296–301 are not read.
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 15));
        if (v102018)
            EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2024, 3, 15));
        else
            EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 1.2); // one fee field only
        // The 102018 layout takes nosso número from 95–107 and moves 63–70 to
        // NOSSO_NUMERO_CORRESPONDENTE. The other layout reads 63–70 and leaves the correspondent
        // null.
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), v102018 ? "0000000054321" : "00012345");
        if (v102018)
            EXPECT_EQ(r["NOSSO_NUMERO_CORRESPONDENTE"].toString(), "00012345");
        else
            EXPECT_TRUE(r["NOSSO_NUMERO_CORRESPONDENTE"].isNull());
        // The separator only before a text that is found.
        EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), QStringLiteral("Sigla de estado inválida"));
        // "0405" yields two texts joined by ", ".
        EXPECT_EQ(rows[1]["MOTIVO_REJEICAO"].toString(),
                  QStringLiteral("Sigla de estado inválida, Data de vencimento inválida"));
        EXPECT_EQ(rows[2]["MOTIVO_REJEICAO"].toString(), QStringLiteral("Campo livre informado"));
        // A zero movement date nulls all three dates, because the credit and operation dates come
        // from the occurrence date.
        for (const char* coluna : {"DATA_MOVIMENTO", "DATA_CREDITO", "DATA_OPERACAO"})
            EXPECT_TRUE(rows[2][coluna].isNull()) << coluna;
    }
}

// Item 0 is refused with the reader's warning; any other item reads nothing, silently.
TEST_P(LeitoresSantanderSafraDaycoval, ItensDeLayout) {
    // Each reader's warning for item 0. The two Safra readers share one text, and the two Daycoval
    // readers share another.
    const struct {
        const char* leitor;
        int banco;
        const char16_t* aviso;
    } casos[] = {
        {kSantander, 33, u"Layout \"CNAB240\" não disponível para o Santander."},
        {kBanespa, 33, u"Layout \"CNAB240\" não disponível para o Santander Banespa."},
        {kSafra, 422, u"Layout \"CNAB240\" não disponível para o Safra."},
        {kSafrav1, 422, u"Layout \"CNAB240\" não disponível para o Safra."},
        {kDaycoval, 707, u"Layout \"CNAB240\" não disponível para o Banco Daycoval."},
        {kDaycoval102018, 707, u"Layout \"CNAB240\" não disponível para o Banco Daycoval."},
    };
    for (const auto& c : casos) {
        for (int layout : {0, 2}) {
            // Cleared on each run, so the checks below see only this read's dialogs.
            dialogos->exibidas.clear();
            // Neither item stages the detail line.
            EXPECT_TRUE(ler(c.leitor, c.banco, {detalhe(2)}, layout).isEmpty()) << c.leitor << " " << layout;
            if (layout == 0) {
                ASSERT_EQ(dialogos->exibidas.size(), 1) << c.leitor;
                EXPECT_EQ(dialogos->exibidas[0].texto, QString::fromUtf16(c.aviso));
                EXPECT_EQ(dialogos->exibidas[0].tipo, alerta);
            } else {
                EXPECT_TRUE(dialogos->exibidas.isEmpty()) << c.leitor;
            }
        }
    }
}

// Runs every TEST_P of this fixture once per engine.
INSTANCIAR_MOTORES(LeitoresSantanderSafraDaycoval);

} // namespace
