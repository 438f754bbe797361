/*
 * Unit tests for the text helpers: field formatting and padding, special-character replacement,
 * digit extraction, comma-decimal parsing, rounding, substring deletion, splitting, Mensagem's
 * dialog results and Windows-1252 conversion. Most tests run tables of inputs against expected
 * outputs; the Mensagem test swaps in scripted dialogs and puts the previous ones back.
 */
#include "text/campos.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// Text is trimmed first; 'N' pads zeros on the left, 'A' pads spaces on the right, and cutting
// happens only with truncar. Example: "  12  " as 'N' width 5 trims to "12" and pads to "00012";
// width -1 leaves "12" as is.
TEST(FormataCampo, CortaPreencheEApara) {
    struct Caso {
        QString texto;
        char tipo;
        int largura;
        bool truncar;
        QString esperado;
    } casos[] = {
        {"  12  ", 'N', 5, false, "00012"},
        {"1234567", 'N', 5, true, "12345"},
        {"1234567", 'N', 5, false, "1234567"},
        {"ABC", 'A', 2, false, "ABC"},
        {"ABC", 'A', 2, true, "AB"},
        {"\t AB\r\n", 'A', 4, true, "AB  "},
        {"  AB  ", 'X', 5, true, "AB"}, // another kind trims and never pads
        {"", 'N', 3, true, "000"},
        {"", 'A', 0, true, ""},
        {"12", 'N', -1, false, "12"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataCampo(c.texto, QChar(c.tipo), c.largura, c.truncar), c.esperado)
            << c.texto.toStdString() << " " << c.tipo << c.largura;
}

TEST(FormataCampo, CompletaSemNuncaEncurtar) {
    EXPECT_EQ(CompletaZeros(u"12", 5), "00012");
    EXPECT_EQ(CompletaZeros(u" 1", 3), "0 1"); // no trimming
    const QString vinte = QString(20, u'9');
    // A value longer than the width comes back whole, as twenty nines against width 13 show.
    EXPECT_EQ(CompletaZeros(vinte, 13), vinte);
    EXPECT_EQ(CompletaEspacos(u"AB", 4), "AB  ");
    EXPECT_EQ(CompletaEspacos(u"ABCDE", 4), "ABCDE");
    EXPECT_EQ(Espacos(3), "   ");
    EXPECT_EQ(Espacos(0), "");
    EXPECT_EQ(Espacos(-2), "");
}

TEST(TrocaCaracteresEspeciais, OsNoventaETresCodigosENenhumOutro) {
    // The replaced code points, range by range, and what each becomes.
    const QList<std::pair<std::pair<char16_t, char16_t>, QString>> trocados = {
        {{0x22, 0x22}, " "},
        {{0x27, 0x27}, " "},
        {{0xA1, 0xA7}, "Ic  yao"},
        {{0xA9, 0xAA}, " a"},
        {{0xAC, 0xAC}, " "},
        {{0xB0, 0xB3}, "o 23"},
        {{0xB5, 0xB6}, "u "},
        {{0xBA, 0xBA}, "o"},
        {{0xBC, 0xD6}, "    AAAAAAACEEEEIIIIDNOOOOO"},
        {{0xD8, 0xDB}, "OUUU"},
        {{0xDD, 0xEF}, "Y baaaaaaaceeeeiiii"},
        {{0xF1, 0xFB}, "nooooo ouuu"},
        {{0xFD, 0xFF}, "y y"},
        {{0x152, 0x153}, "RS"},
        {{0x160, 0x160}, "S"},
        {{0x178, 0x178}, "Y"},
        {{0x17D, 0x17E}, "Zz"},
        {{0x192, 0x192}, "f"},
        {{0x201D, 0x201D}, " "},
        {{0x2020, 0x2021}, "  "},
    };
    QHash<char16_t, char16_t> esperado;
    for (const auto& [faixa, por] : trocados) {
        // Each replacement string must hold exactly one character per code point of its range,
        // catching a mistyped table.
        ASSERT_EQ(por.size(), faixa.second - faixa.first + 1) << std::hex << int(faixa.first);
        for (char16_t c = faixa.first; c <= faixa.second; ++c)
            esperado.insert(c, por[c - faixa.first].unicode());
    }
    // The ranges must not overlap, or the map would hold fewer than 93 entries.
    ASSERT_EQ(esperado.size(), 93);
    int trocadosVistos = 0;
    // An int counter, because a char16_t counter can never exceed 0xFFFF and the loop would not
    // end.
    for (int c = 0; c <= 0xFFFF; ++c) {
        const char16_t u = char16_t(c);
        const char16_t r = TrocaCaractereEspecial(u);
        if (esperado.contains(u)) {
            EXPECT_EQ(r, esperado.value(u)) << std::hex << c;
            ++trocadosVistos;
        } else {
            // Every code unit outside the table must come back unchanged, so any extra replacement
            // fails here.
            EXPECT_EQ(r, u) << std::hex << c;
        }
    }
    EXPECT_EQ(trocadosVistos, 93);
}

TEST(TrocaCaracteresEspeciais, TextosDoDiaADia) {
    EXPECT_EQ(TrocaCaracteresEspeciais(u"D'ÁVILA"), "D AVILA");
    EXPECT_EQ(TrocaCaracteresEspeciais(u"MÜLLER über × ð « » ® ´ ¨"), "MÜLLER über × ð « » ® ´ ¨");
    EXPECT_EQ(TrocaCaracteresEspeciais(u""), "");
    // The writers' upper-casing touches a–z only, so accented lower-case letters come out plain lower-case.
    EXPECT_EQ(TrocaCaracteresEspeciais(MaiusculasAZ(u"João")), "JOaO");
    EXPECT_EQ(TrocaCaracteresEspeciais(MaiusculasAZ(u"Conceição")), "CONCEIcaO");
    const QString comSurrogate = QStringLiteral("A\U0001F600B");
    // Surrogate halves pass through untouched, keeping the pair intact.
    EXPECT_EQ(TrocaCaracteresEspeciais(comSurrogate), comSurrogate);
}

TEST(SomenteNumeros, SoDigitos) {
    EXPECT_EQ(SomenteNumeros(u"12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(SomenteNumeros(u"abc"), "");
    // Only ASCII digits are kept.
    EXPECT_EQ(SomenteNumeros(u"١٢3"), "3"); // other scripts' digits are not digits of a layout
}

TEST(StrParaFloat, ConvencaoDaVirgula) {
    struct Caso {
        const char16_t* texto;
        double esperado;
    } casos[] = {
        {u"1.234,56", 1234.56}, {u"1234.56", 123456}, {u"1234,5", 1234.5}, {u"-2,5", -2.5}, {u" 7 ", 7},
        {u",5", 0.5},           {u"1,5E2", 150},      {u"", -1},           {u"abc", -1},    {u"1,2,3", -1},
        {u"1,5x", -1},          {u".", -1},           {u"-", -1},          {u"1E", -1},
    };
    // -1 is the default returned on failure. '.' is dropped as a thousands separator, so "1234.56"
    // reads 123456; an exponent is accepted; empty text, two commas or trailing letters give the
    // default.
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(StrParaFloat(c.texto, -1), c.esperado) << QString::fromUtf16(c.texto).toStdString();
}

TEST(Arredonda, PeloValorBinarioComEmpateParaOPar) {
    struct Caso {
        double valor;
        int casas;
        double esperado;
    } casos[] = {
        {2.675, 2, 2.67},    {0.125, 2, 0.12}, {0.375, 2, 0.38},  {1.005, 2, 1.0},
        {2.5, 0, 2.0},       {3.5, 0, 4.0},    {-2.5, 0, -2.0},   {1234.5678, 2, 1234.57},
        {0.1 + 0.2, 1, 0.3}, {5.0, 255, 5.0},  {1e300, 2, 1e300},
    };
    // Rounding follows the stored binary value: 2.675 and 1.005 are stored just below the midpoint
    // and go down, while exact ties go to the even digit, 0.125 to 0.12 and 2.5 to 2.0.
    for (const Caso& c : casos)
        EXPECT_EQ(Arredonda(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

TEST(ApagaTrecho, ComoDelete) {
    // Positions count from 1: position 2, count 3 removes "BCD"; position 0, a position past the
    // end or count 0 change nothing, and a count past the end cuts to the end.
    EXPECT_EQ(ApagaTrecho(u"ABCDEF", 2, 3), "AEF");
    EXPECT_EQ(ApagaTrecho(u"ABCDEF", 5, 10), "ABCD");
    EXPECT_EQ(ApagaTrecho(u"ABCDEF", 0, 2), "ABCDEF");
    EXPECT_EQ(ApagaTrecho(u"ABCDEF", 7, 1), "ABCDEF");
    EXPECT_EQ(ApagaTrecho(u"ABCDEF", 1, 0), "ABCDEF");
}

TEST(SeparaPorCaractere, Itens) {
    struct Caso {
        QChar separador;
        QString texto;
        QStringList esperado;
    } casos[] = {
        {u'*', "LINHA1*LINHA2**", {"LINHA1", "LINHA2"}},
        // Trimming comes before the separator is removed, and the rest is kept untrimmed.
        {u'*', " A *B* C", {"A ", "B", " C"}},
        {u'*', "", {""}},
        {u'*', "SEM", {"SEM"}},
        {u';', "A;B", {"A;", "B"}}, // another separator stays at the end of its item
        {u';', "A*;B", {"A;", "B"}},
    };
    for (const Caso& c : casos) {
        // Prefilled so each case shows the list is replaced, not appended to.
        QStringList lista{"velho"};
        SeparaPorCaractere(c.separador, c.texto, lista);
        EXPECT_EQ(lista, c.esperado) << c.texto.toStdString();
    }
}

TEST(Mensagem, TiposEBotoes) {
    auto roteiro = std::make_shared<DialogsRoteiro>();
    auto anterior = instalarDialogs(roteiro);
    roteiro->respostas = {BotaoSim, BotaoNao};
    EXPECT_EQ(Mensagem("Continuar?", confirmacao), BotaoSim);
    EXPECT_EQ(Mensagem("Continuar?", confirmacao), BotaoNao);
    EXPECT_EQ(Mensagem("Falhou", erro), BotaoOk);
    // Types 4 and -1 return BotaoNenhum without showing anything, which is why only three dialogs
    // are recorded.
    EXPECT_EQ(Mensagem("Nada", 4), BotaoNenhum);
    EXPECT_EQ(Mensagem("Nada", -1), BotaoNenhum);
    ASSERT_EQ(roteiro->exibidas.size(), 3);
    EXPECT_EQ(roteiro->exibidas[2].titulo, ".:: Erro ::.");
    // Restores the previous dialogs so later tests see the same ones as before.
    instalarDialogs(anterior);
}

TEST(Windows1252, UmBytePorUnidadeEInterrogacaoParaOQueNaoCabe) {
    const QString texto = QStringLiteral("Aé€ŠšŸ\u0081\u0080中\U0001F600");
    const QByteArray b = paraWindows1252(texto);
    // One byte per UTF-16 unit, so the emoji's surrogate pair becomes two bytes.
    ASSERT_EQ(b.size(), texto.size());
    EXPECT_EQ(b, QByteArray("A\xE9\x80\x8A\x9A\x9F\x81????", 11));
    EXPECT_EQ(deWindows1252(QByteArray("A\xE9\x80\x81\x9F")), QStringLiteral("Aé€\u0081Ÿ"));
    // Every byte survives a round trip.
    QByteArray todos;
    for (int i = 0; i < 256; ++i) todos.append(char(i));
    // Decoding then encoding must give back every one of the 256 byte values.
    EXPECT_EQ(paraWindows1252(deWindows1252(todos)), todos);
}

} // namespace
