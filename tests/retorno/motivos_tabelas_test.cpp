// The reason tables as data: every table loads, holds the rows its readers expect, no key twice, no line
// break inside a text, and the files are byte for byte the ones generated (trailing blanks are data).
#include "retorno/motivos.h"
#include "session/erros.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::retorno;

namespace {

// Rows per table as the readers' lists count them, and the rows left once a repeated key keeps one text.
struct Contagem {
    // Table id as idsTabelasMotivos lists it.
    const char16_t* id;
    // Raw rows in dadosMotivos with this id, counting repeated keys twice.
    int linhas;
    // Entries after loading, with each repeated key kept once. For example, banconordeste has 77
    // rows but 76 entries.
    int entradas;
};
// industrial_brasil+banestes: the catalogue says 79 entries; the bank's list has 80 rows, all kept.
constexpr Contagem contagens[] = {
    {u"bradesco", 125, 125},    {u"finaxis", 125, 125},
    {u"itau_jan00", 87, 87},    {u"sicredi", 157, 157},
    {u"brasil", 101, 101},      {u"factoring_na", 57, 57},
    {u"rendimento", 87, 87},    {u"industrial_brasil+banestes", 80, 80},
    {u"paulista", 60, 60},      {u"citibank", 47, 47},
    {u"voiter", 14, 14},        {u"unibanco", 38, 38},
    {u"pine", 41, 41},          {u"bic", 10, 10},
    {u"indusval", 33, 33},      {u"trend_bank", 52, 52},
    {u"banconordeste", 77, 76}, {u"rural", 52, 52},
    {u"caixa", 25, 25},         {u"votorantim.2", 129, 128},
    {u"votorantim.4", 64, 64},  {u"safra", 99, 99},
    {u"hsbc", 99, 99},          {u"creditpartners", 81, 81},
    {u"kobold", 53, 53},        {u"abc_brasil", 66, 66},
    {u"sofisa", 66, 66},        {u"fibra", 125, 125},
    {u"fibrav3", 115, 114},     {u"daycoval", 52, 52},
};

// Counts rows per table straight from the data bytes. Each non-empty line is counted under the
// text before its first tab, with no parsing or key merging, so the result can exceed entradas().
QHash<QString, int> linhasPorTabela() {
    QHash<QString, int> n;
    for (const QByteArray& l : dadosMotivos().split('\n'))
        if (!l.isEmpty()) ++n[QString::fromUtf8(l.left(l.indexOf('\t')))];
    return n;
}

// Hex digest as a QString, to compare against the literals below.
QString sha256(const QByteArray& dados) {
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

} // namespace

// esperadas collects the ids in the array's order, so idsTabelasMotivos must return the same
// tables in the same order. linhas.value gives 0 for an id with no rows, which fails the row
// count.
TEST(MotivosTabelas, ContagensDeCadaTabela) {
    const QHash<QString, int> linhas = linhasPorTabela();
    QStringList esperadas;
    for (const Contagem& c : contagens) {
        const QString id = QString::fromUtf16(c.id);
        esperadas << id;
        EXPECT_EQ(linhas.value(id), c.linhas) << id.toStdString();
        EXPECT_EQ(tabelaMotivos(id).entradas(), c.entradas) << id.toStdString();
    }
    EXPECT_EQ(idsTabelasMotivos(), esperadas);
}

// Every row of every table: no CR or LF anywhere in the text, and no empty text.
TEST(MotivosTabelas, TextosSemQuebraDeLinha) {
    for (const QString& id : idsTabelasMotivos())
        for (const EntradaMotivo& e : tabelaMotivos(id).linhas()) {
            EXPECT_FALSE(e.texto.contains(u'\r') || e.texto.contains(u'\n')) << id.toStdString();
            EXPECT_FALSE(e.texto.isEmpty()) << id.toStdString();
        }
}

// An editor that strips trailing blanks or converts line ends changes a text the banks' lists give.
TEST(MotivosTabelas, ArquivosIntactos) {
    // Any byte change, such as a stripped trailing blank or converted line ends, alters the
    // digest. An intended edit to either data file needs the new digest written here.
    EXPECT_EQ(sha256(dadosMotivos()), u"61b818bfa0a9cc6a3a32ed4953bf8178256894c65204f7544aec87e96955e471");
    EXPECT_EQ(sha256(dadosMotivosDescartados()),
              u"4c9149101a3647587a84ccbf64fccbf809d8599eb1a118c1b6c2577ac8bb3952");
}

// The texts keep the lists' spelling exactly: double spaces, a leading tab, trailing blanks, a
// literal "?".
TEST(MotivosTabelas, TextosComoOsBancosEscrevem) {
    struct {
        const char16_t* tabela;
        int ocorrencia;
        const char16_t* codigo;
        const char16_t* texto;
    } casos[] = {
        {u"bradesco", 2, u"53", u"Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)"},
        {u"bradesco", 3, u"07", u"Agência/conta/Digito - |Inválido"},
        {u"finaxis", 27, u"42", u"Código para baixa/devolução via Telefinaxis inválido"},
        {u"itau_jan00", 3, u"08", u"NOME DO SACADO NÃO INFORMADO OU DESLOCADO "},
        {u"kobold", 4, u"0003", u"\tCódigo de ocorrência inválido"},
        {u"sofisa", 3, u"42", u"Título já existente em nossos registros. Nosso número não aceito "},
        {u"abc_brasil", 3, u"42", u"Título já existente em nossos registros. Nosso número não aceito"},
        {u"indusval", 1, u"81", u"Movimentac?o para Titulo Baixado"},
        // A repeated key keeps the last row of the bank's list.
        {u"banconordeste", 9, u"33", u"Falta estado"},
        {u"votorantim.2", 18, u"16", u"IDENTIFICAÇÃO DO TIPO INSCRIÇÃO DO SACADO EM BRANCO OU INVÁLIDO"},
        {u"fibrav3", 3, u"05", u"Data de Vencimento inválida ou fora do prazo mínimo "},
    };
    for (const auto& c : casos) {
        const QString* t = tabelaMotivos(c.tabela).texto(c.ocorrencia, c.codigo);
        // ASSERT stops the test when a text is missing, so *t below is never read through null.
        ASSERT_TRUE(t) << QString::fromUtf16(c.tabela).toStdString();
        EXPECT_EQ(*t, QStringView(c.texto));
    }
}

// Occurrence groups can be lists ("05,06,07,08,15"), bounds (">=50"), "any", or "any other". "Any
// other" covers only occurrences no other group of that table names, which is why sicredi 28 and
// citibank 6 miss. Codes match as exact text, so "0" and "00 " do not find "00".
TEST(MotivosTabelas, GruposDeOcorrencias) {
    struct {
        const char16_t* tabela;
        int ocorrencia;
        const char16_t* codigo;
        bool temTexto;
    } casos[] = {
        {u"brasil", 7, u"01", true},                                  // "05,06,07,08,15"
        {u"brasil", 4, u"01", false},                                 //
        {u"paulista", 3, u"03", true},                                // "03,>=50"
        {u"paulista", 50, u"03", true},                               //
        {u"paulista", 49, u"03", false}, {u"sicredi", 2, u"A", true}, // "any other"
        {u"sicredi", 28, u"A", false},                                // 28 has a group of its own
        {u"sicredi", 28, u"03", true},                                //
        {u"citibank", 6, u"01", true},                                //
        {u"citibank", 2, u"49", true},                                // "any other"
        {u"citibank", 6, u"49", false},                               //
        {u"caixa", 77, u"01", true},                                  // "any"
        {u"hsbc", 6, u"01", true},                                    //
        {u"hsbc", 2, u"01", false},                                   //
        {u"bradesco", 2, u"0", false},                                // compared as text, exactly
        {u"bradesco", 2, u"00 ", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tabelaMotivos(c.tabela).texto(c.ocorrencia, c.codigo) != nullptr, c.temTexto)
            << QString::fromUtf16(c.tabela).toStdString() << " " << c.ocorrencia << " "
            << QString::fromUtf16(c.codigo).toStdString();
    // textoPorOcorrenciaTexto takes the occurrence as its two characters. "3 " is not read as 3,
    // and "06" has no row here.
    const TabelaMotivos& trend = tabelaMotivos(u"trend_bank");
    EXPECT_TRUE(trend.textoPorOcorrenciaTexto(u"27", u"0000"));
    EXPECT_FALSE(trend.textoPorOcorrenciaTexto(u"3 ", u"0000"));
    EXPECT_FALSE(trend.textoPorOcorrenciaTexto(u"06", u"0000"));
}

// Two entries clash when they share a code and their occurrence groups overlap. "05,06" and
// "06,07" meet at 6, and ">=50" meets ">=60" from 60 on. "any other" does not clash with "03",
// since it stops where a listed occurrence begins.
TEST(MotivosTabelas, ChaveRepetidaRecusada) {
    auto entrada = [](const char16_t* ocorrencias, const char16_t* codigo) {
        return EntradaMotivo{QString::fromUtf16(ocorrencias), GrupoOcorrencias::ler(ocorrencias),
                             QString::fromUtf16(codigo), QStringLiteral("t")};
    };
    struct {
        const char16_t* a;
        const char16_t* b;
        bool repetida;
    } casos[] = {
        {u"02", u"02", true},      {u"02", u"03", false},        {u"05,06", u"06,07", true},
        {u"any", u"03", true},     {u"any other", u"03", false}, {u"any other", u"any other", true},
        {u"03,>=50", u"51", true}, {u"03,>=50", u"49", false},   {u">=50", u">=60", true},
    };
    // Both entries use code 01, so only the occurrence groups decide the clash.
    for (const auto& c : casos) {
        auto criar = [&] {
            TabelaMotivos t(QStringLiteral("x"), {entrada(c.a, u"01"), entrada(c.b, u"01")});
        };
        if (c.repetida)
            EXPECT_THROW(criar(), Erro) << QString::fromUtf16(c.a).toStdString();
        else
            EXPECT_NO_THROW(criar()) << QString::fromUtf16(c.a).toStdString();
    }
    // The same occurrence with different codes is two keys, not a repeat.
    EXPECT_NO_THROW(TabelaMotivos(QStringLiteral("x"), {entrada(u"02", u"01"), entrada(u"02", u"02")}));
    // Asking for an id with no table throws instead of giving an empty table.
    EXPECT_THROW(tabelaMotivos(u"inexistente"), Erro);
}

// Readers without a reason field return no readings; each listed reader must return at least one.
TEST(MotivosTabelas, LeitoresApontamTabelasExistentes) {
    const char16_t* semMotivos[] = {u"fidcs_exodus", u"sicoob",        u"banespa",
                                    u"santander",    u"cruzeirodosul", u"cnab240"};
    for (const char16_t* l : semMotivos) EXPECT_TRUE(leiturasMotivo(l).empty());
    const char16_t* leitores[] = {u"bradesco",
                                  u"athena",
                                  u"bocombbm",
                                  u"finaxis",
                                  u"ouribank",
                                  u"qi_quata",
                                  u"uy3",
                                  u"sulinvest",
                                  u"vale_cred",
                                  u"RedFactoring",
                                  u"sifra_opiniao",
                                  u"factoring_na",
                                  u"creditpartners",
                                  u"brasil",
                                  u"itau_jan00",
                                  u"ubspactual",
                                  u"voiter",
                                  u"kobold",
                                  u"abc_brasil",
                                  u"correspondente_autbank",
                                  u"banconordeste",
                                  u"banestes",
                                  u"industrial_brasil",
                                  u"paulista",
                                  u"bic",
                                  u"citibank",
                                  u"sofisa",
                                  u"sofisa_v2",
                                  u"caixa",
                                  u"caixav2",
                                  u"daycoval",
                                  u"daycoval_102018",
                                  u"fibra",
                                  u"fibrav3",
                                  u"fibrav4",
                                  u"hsbc",
                                  u"indusval",
                                  u"pine",
                                  u"prosper",
                                  u"rendimento",
                                  u"rural",
                                  u"safra",
                                  u"safrav1",
                                  u"sicredi",
                                  u"trend_bank",
                                  u"unibanco",
                                  u"votorantim"};
    QSet<QString> usadas;
    for (const char16_t* l : leitores) {
        const auto leituras = leiturasMotivo(l);
        ASSERT_FALSE(leituras.empty()) << QString::fromUtf16(l).toStdString();
        // A reading with a null tabela is skipped.
        for (const LeituraMotivo& m : leituras)
            if (m.tabela) usadas << QString::fromUtf16(m.tabela);
    }
    // Every table has a reader and every reader's table exists.
    const QStringList ids = idsTabelasMotivos();
    // Set equality means no table goes unused and no reader names a table that does not exist.
    EXPECT_EQ(usadas, QSet<QString>(ids.begin(), ids.end()));
}

TEST(MotivosTabelas, CargaDosDados) {
    const QByteArray dados = "t\t02\t01\t\"a\\tb\\\\c \"\n"
                             "t\tany other\tA\t\"x\"\n"
                             "u\t03,>=50\t03\t\"y\"\n";
    const std::vector<TabelaMotivos> tabelas = lerTabelasMotivos(dados, "# nada\n");
    ASSERT_EQ(tabelas.size(), 2u);
    EXPECT_EQ(tabelas[0].id(), u"t");
    EXPECT_EQ(*tabelas[0].texto(2, u"01"), u"a\tb\\c ");
    // Occurrence 7 is reached through "any other".
    EXPECT_EQ(*tabelas[0].texto(7, u"A"), u"x");
    // Occurrence 60 is reached through ">=50".
    EXPECT_EQ(*tabelas[1].texto(60, u"03"), u"y");

    // The appended row repeats t/02/01, so loading throws. Naming the first copy in the second
    // argument drops it, leaving "z".
    const QByteArray repetida = dados + "t\t02\t01\t\"z\"\n";
    EXPECT_THROW(lerTabelasMotivos(repetida, ""), Erro);
    EXPECT_EQ(*lerTabelasMotivos(repetida, "t\t02\t01\t\"a\\tb\\\\c \"\n")[0].texto(2, u"01"), u"z");
    // A dropped row must be one of two that share a key.
    EXPECT_THROW(lerTabelasMotivos(dados, "u\t03,>=50\t03\t\"y\"\n"), Erro);
    EXPECT_THROW(lerTabelasMotivos(dados, "t\t02\t09\t\"q\"\n"), Erro);
    // Unreadable rows: an unquoted text, a missing field, a non-numeric occurrence, and an empty
    // id.
    for (const char* ilegivel :
         {"t\t02\t01\ta\n", "t\t02\t\"a\"\n", "t\tx\t01\t\"a\"\n", "\t02\t01\t\"a\"\n"})
        EXPECT_THROW(lerTabelasMotivos(ilegivel, ""), Erro) << ilegivel;
}
