// Reading the service's JSON: members as text, comma money, day/month/year dates, escapes, accents.
#include "plugboleto/membros_plugboleto.h"
#include "session/erros.h"
#include "simulado/servico_simulado.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::plugboleto;

namespace {

// A string member reads bare and any other member reads as compact JSON. A missing member reads as
// "null", like an explicit null. ListaMembro gives an empty list for null or missing, the items
// for an array, and throws for a string.
TEST(MembrosPlugBoleto, EveryMemberReadsAsText) {
    const QJsonObject o = LeRespostaPlugBoleto(
        R"({"s":"abc","n":null,"t":true,"f":false,"v":[],"l":[1,"x"],"i":12,"d":12.5,"o":{"a":1}})");
    const struct {
        const char* membro;
        const char* texto;
    } casos[] = {{"s", "abc"},       {"n", "null"}, {"t", "true"}, {"f", "false"},     {"v", "[]"},
                 {"l", "[1,\"x\"]"}, {"i", "12"},   {"d", "12.5"}, {"o", "{\"a\":1}"}, {"ausente", "null"}};
    for (const auto& c : casos) EXPECT_EQ(TextoMembro(o, c.membro), QString::fromUtf8(c.texto)) << c.membro;
    EXPECT_TRUE(ListaMembro(o, "n").isEmpty());
    EXPECT_TRUE(ListaMembro(o, "ausente").isEmpty());
    EXPECT_EQ(ListaMembro(o, "l").size(), 2);
    EXPECT_THROW(ListaMembro(o, "s"), Erro);
}

// Escapes name the character they say, above 00FF and in surrogate pairs too; "é" is what the service
// relies on and reads as before.
TEST(MembrosPlugBoleto, EscapesAreTheCharactersTheyName) {
    const QJsonObject o = LeRespostaPlugBoleto(
        R"({"e":"Liquida\u00e7\u00e3o \u00e9","euro":"\u20ac 1,00","o":"\u0151","emoji":"\ud83d\ude00","aspas":"a\u0022b"})");
    EXPECT_EQ(TextoMembro(o, "e"), QString::fromUtf8("Liquidação é"));
    EXPECT_EQ(TextoMembro(o, "euro"), QString::fromUtf8("€ 1,00"));
    EXPECT_EQ(TextoMembro(o, "o"), QString::fromUtf8("ő"));
    EXPECT_EQ(TextoMembro(o, "emoji"), QString::fromUtf8("😀"));
    EXPECT_EQ(TextoMembro(o, "aspas"), QString::fromUtf8("a\"b"));
}

// Markup, truncated JSON and an empty body all report invalid JSON, while a top-level array
// reports not an object. DadosObjeto refuses an array "_dados" and DadosLista refuses a null one.
TEST(MembrosPlugBoleto, AnswersThatAreNotTheExpectedJsonFailClearly) {
    const struct {
        QByteArray corpo;
        const char* trecho;
    } casos[] = {
        {"<html>Bad gateway</html>", "não é um JSON válido"},
        {"{\"_dados\":{", "não é um JSON válido"},
        {"[1,2]", "não é um objeto"},
        {"", "não é um JSON válido"},
    };
    for (const auto& c : casos) {
        try {
            LeRespostaPlugBoleto(c.corpo);
            ADD_FAILURE() << c.corpo.constData();
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.what();
        }
    }
    EXPECT_THROW(DadosObjeto(LeRespostaPlugBoleto(R"({"_dados":[]})")), Erro);
    EXPECT_THROW(DadosLista(LeRespostaPlugBoleto(R"({"_dados":null})")), Erro);
}

// Only a comma marks decimals. Surrounding spaces are trimmed, so " 10 " reads as 10, and a
// leading minus is accepted.
TEST(MembrosPlugBoleto, MoneyUsesTheCommaAndNothingElse) {
    EXPECT_DOUBLE_EQ(ValorMembro("0,00", "v"), 0.0);
    EXPECT_DOUBLE_EQ(ValorMembro("1234,56", "v"), 1234.56);
    EXPECT_DOUBLE_EQ(ValorMembro(" 10 ", "v"), 10.0);
    EXPECT_DOUBLE_EQ(ValorMembro("-1,5", "v"), -1.5);
    // A dot is refused rather than guessed as decimals or thousands.
    for (const char* ruim : {"12.5", "1.234,56", "null", "", "1,2,3", "abc", "true"}) {
        try {
            ValorMembro(QString::fromUtf8(ruim), "PagamentoValorPago");
            ADD_FAILURE() << ruim;
        } catch (const Erro& e) {
            // The message quotes the rejected text exactly and names the member it came from.
            EXPECT_EQ(e.mensagem(), QStringLiteral("'%1' não é um valor válido em \"PagamentoValorPago\" na "
                                                   "resposta do PlugBoleto.")
                                        .arg(QString::fromUtf8(ruim)));
        }
    }
}

// Day and month may omit leading zeros. A time, with or without seconds, is accepted only when the
// third argument is true, and the date part alone is returned. ISO order, 31/02, a two-digit year
// and hour 25 are all refused.
TEST(MembrosPlugBoleto, DatesAreDayMonthYearWithATimeOnlyWhereADateTimeIsRead) {
    EXPECT_EQ(DataMembro("05/03/2026", "d", false), QDate(2026, 3, 5));
    EXPECT_EQ(DataMembro("5/3/2026", "d", false), QDate(2026, 3, 5));
    EXPECT_EQ(DataMembro("05/03/2026 14:30:00", "d", true), QDate(2026, 3, 5));
    EXPECT_EQ(DataMembro("05/03/2026 14:30", "d", true), QDate(2026, 3, 5));
    EXPECT_THROW(DataMembro("05/03/2026 14:30:00", "d", false), Erro);
    for (const char* ruim : {"null", "", "2026-03-05", "31/02/2026", "05/03/26", "05/03/2026 25:00"})
        EXPECT_THROW(DataMembro(QString::fromUtf8(ruim), "d", true), Erro) << ruim;
}

// Accented letters keep their base letter, in both cases. A character with no plain form becomes a
// single '?', even the emoji that takes two UTF-16 units.
TEST(MembrosPlugBoleto, RemoveAcentoLeavesPlainAscii) {
    EXPECT_EQ(RemoveAcento(QString::fromUtf8("Liquidação Título ÇÃO à vista")),
              "Liquidacao Titulo CAO a vista");
    EXPECT_EQ(RemoveAcento(QString::fromUtf8("Débito de tarifas/custas")), "Debito de tarifas/custas");
    EXPECT_EQ(RemoveAcento(QString::fromUtf8("€ 5 ß 😀")), "? 5 ? ?");
}

// The occurrence texts of titles not conciliated come encoded twice; a text that is not UTF-8 bytes is
// already readable and stays as it is.
TEST(MembrosPlugBoleto, DecodificaUtf8UndoesTheDoubleEncodingOnly) {
    // Doubly encoded text comes back to the original. Text that is already readable, including
    // "€", which lies outside Latin-1, is left unchanged.
    EXPECT_EQ(DecodificaUtf8(DuploUtf8(QString::fromUtf8("Liquidação"))), QString::fromUtf8("Liquidação"));
    EXPECT_EQ(DecodificaUtf8(QString::fromUtf8("Liquidação")), QString::fromUtf8("Liquidação"));
    EXPECT_EQ(DecodificaUtf8(QString::fromUtf8("Entrada Confirmada")), "Entrada Confirmada");
    EXPECT_EQ(DecodificaUtf8(QString::fromUtf8("€ pago")), QString::fromUtf8("€ pago"));
    // What the stand-in sends, through the escapes, reads back as the original text.
    const QJsonObject o({{"t", DuploUtf8(QString::fromUtf8("Entrada Rejeitada – título"))}});
    // The round trip goes through JsonAscii's escapes, LeRespostaPlugBoleto and TextoMembro before
    // DecodificaUtf8, and the en dash and accent survive.
    EXPECT_EQ(DecodificaUtf8(TextoMembro(LeRespostaPlugBoleto(JsonAscii(o)), "t")),
              QString::fromUtf8("Entrada Rejeitada – título"));
}

} // namespace
