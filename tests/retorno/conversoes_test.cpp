// Field conversions and file reading shared by every reader (no database).
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "session/erros.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::retorno;

namespace {

// numero is checked under the Brazilian locale, where a comma is the decimal mark. "1,5" gives
// 1.5, while "1.234" gives 0, so a dot is not taken as a thousands separator. Inner blanks,
// letters and a bare sign or exponent also give 0, but surrounding blanks and tabs are dropped.
TEST(ConversoesRetorno, Numeros) {
    // The default locale in force before the test is kept so it can be restored afterwards.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"000000000012345", 12345},
        {"  42 ", 42},
        {"", 0},
        {"      ", 0},
        {"12 34", 0},
        {"0A", 0},
        {"-7", -7},
        {"1,5", 1.5},
        {"1.234", 0},
        {"1E3", 1000},
        {"E3", 0},
        {",", 0},
        {"+", 0},
        {"\t9\t", 9},
        {"99999999999999999999", 1e20},
        // Past fifteen digits the plain-digits reading gives way to the full conversion.
        {"999999999999999", 999999999999999},
        {"0000000000000000000012", 12},
        {"12345678901234567", 12345678901234567.0},
    };
    for (const auto& c : casos) EXPECT_EQ(numero(QString::fromLatin1(c.texto)), c.valor) << c.texto;
    // The earlier default is put back after the loop. The loop only uses EXPECT, which never
    // aborts, so this line always runs.
    QLocale::setDefault(antes);
}

// Money fields are digits only: what the number conversion would take with a sign, a separator or an
// exponent is no amount at all.
TEST(ConversoesRetorno, DinheiroSoComDigitos) {
    // dinheiro reads digits with two implied decimals: "0000000000350" gives 3.5. Blanks around
    // the digits are trimmed, and an all-blank field is 0. Fifteen digits is the most accepted;
    // the sixteen-digit case gives no value.
    struct {
        const char* texto;
        std::optional<double> valor;
    } casos[] = {
        {"0000000000350", 3.5},
        {"0000000000000", 0.0},
        {"             ", 0.0},
        {"  0000012345 ", 123.45},
        {"999999999999999", 9999999999999.99},
        {"-000000000100", std::nullopt},
        {"+000000000100", std::nullopt},
        {"0000000001E10", std::nullopt},
        {"00000000003X0", std::nullopt},
        {"0000000,00350", std::nullopt},
        {"0000000 00350", std::nullopt},
        {"1000000000000000", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(dinheiro(QString::fromLatin1(c.texto)), c.valor) << c.texto;
    // semData holds for an all-zero or all-blank six-character date. An impossible date such as 31
    // February still counts as a date here.
    EXPECT_TRUE(semData(u"000000"));
    EXPECT_TRUE(semData(u"      "));
    EXPECT_FALSE(semData(u"310299"));
}

// dataDDMMAA takes 2025 as its reference year. Two-digit years from 75 up give 19xx and those
// below 75 give 20xx: "311274" is 2074 and "150399" is 1999.
TEST(ConversoesRetorno, DatasDDMMAA) {
    struct {
        const char* texto;
        QDate data;
    } casos[] = {
        {"150324", QDate(2024, 3, 15)},
        {"010175", QDate(1975, 1, 1)}, // the window starts 50 years before 2025
        {"311274", QDate(2074, 12, 31)},
        {"000000", {}},
        {"", {}},
        {"310299", {}}, // 31 February
        {"150399", QDate(1999, 3, 15)},
        {"1503 4", QDate(2004, 3, 15)},
        {"15034", QDate(2004, 3, 15)},
        {"1503", {}},
        {"AB0324", {}},
        {"150024", {}},
        {"-10324", {}},
    };
    for (const auto& c : casos) {
        const auto d = dataDDMMAA(QString::fromLatin1(c.texto), 2025);
        EXPECT_EQ(d.value_or(QDate()), c.data) << c.texto;
    }
}

// trecho takes 1-based inclusive columns and trims the result. Columns 1 to 3 of " 12  X" are "
// 12", which gives "12". A range that starts past the end of the line gives an empty string rather
// than failing.
TEST(ConversoesRetorno, TrechosDeLinhasCurtasFicamVazios) {
    const QString linha = QStringLiteral(" 12  X");
    EXPECT_EQ(trecho(linha, 1, 3), "12");
    EXPECT_EQ(trecho(linha, 5, 10), "X");
    EXPECT_EQ(trecho(linha, 7, 10), "");
    EXPECT_EQ(trecho(linha, 400, 400), "");
    // aparar drops control characters and spaces at both ends only; the space between "a" and "b"
    // stays.
    EXPECT_EQ(aparar(u"\x01 a b\x1f "), "a b");
    // A no-break space is not a blank here.
    EXPECT_EQ(aparar(u"\u00a0x"), QStringView(u"\u00a0x").toString());
    EXPECT_EQ(numeroComoTexto(12345), "12345");
    EXPECT_EQ(numeroComoTexto(0), "0");
}

// Each test gets its own temporary folder, and files in it are numbered so no two writes share a
// name.
class ArquivoRetornoTexto : public ::testing::Test {
protected:
    QString gravar(const QByteArray& bytes) {
        const QString caminho = pasta.filePath(QString::number(++n) + ".ret");
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    // The lines are counted before any are read, so counting must leave the reader at the start of
    // the file.
    QStringList ler(const QString& caminho, int* contadas = nullptr) {
        ArquivoTexto a(caminho);
        const int c = a.contarLinhas();
        if (contadas) *contadas = c;
        QStringList linhas;
        QString l;
        while (a.lerLinha(l)) linhas << l;
        return linhas;
    }
    QTemporaryDir pasta;
    int n = 0;
};

// CR, LF and CRLF each end one line, and a last line without an end still counts. "\r\n\n" is
// therefore two empty lines and an empty file has none. The count from contarLinhas must match
// what lerLinha returns.
TEST_F(ArquivoRetornoTexto, FinsDeLinhaEUltimaLinhaSemFim) {
    struct {
        QByteArray bytes;
        QStringList linhas;
    } casos[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\r\nB", {"A", "B"}},
        {"A\rB\r", {"A", "B"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"\n", {""}},
        {"", {}},
        {"\r\n\n", {"", ""}},
    };
    for (const auto& c : casos) {
        int contadas = -1;
        EXPECT_EQ(ler(gravar(c.bytes), &contadas), c.linhas) << c.bytes.toHex().constData();
        EXPECT_EQ(contadas, c.linhas.size()) << c.bytes.toHex().constData();
    }
}

// Each byte becomes exactly one character. Bytes that Windows-1252 leaves undefined, such as 0x81
// and 0x9D, become the code point of the same value.
TEST_F(ArquivoRetornoTexto, UmByteUmCaractereEmWindows1252) {
    const QByteArray bytes = QByteArray("S\xc3O JO\xc3O \x80 \x81\x9d\xff", 14) + "\r\n";
    const QStringList linhas = ler(gravar(bytes));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].size(), 14);
    EXPECT_EQ(linhas[0], QStringView(u"SÃO JOÃO € \u0081\u009dÿ").toString());
}

TEST_F(ArquivoRetornoTexto, LinhasEnormesSaoCortadasEOFimDeLinhaAtravessaBlocos) {
    QByteArray bytes(200000, 'x');
    bytes += "\r";
    bytes += QByteArray(70000, 'y');
    bytes += "\r\nfim";
    const QStringList linhas = ler(gravar(bytes));
    // The 200000-character line is cut to kLarguraMaxima, and the rest of it is dropped rather
    // than read as further lines. The lone CR still ends it, giving three lines in all.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].size(), ArquivoTexto::kLarguraMaxima);
    EXPECT_EQ(linhas[2], "fim");
    // A CR that closes one block and a LF that opens the next are one line end.
    QByteArray cruzando(65535, 'z');
    cruzando += "\r\nw";
    EXPECT_EQ(ler(gravar(cruzando)).size(), 2);
}

// Opening a missing file throws an Erro whose message names that file.
TEST_F(ArquivoRetornoTexto, ArquivoInexistenteDizQual) {
    try {
        ArquivoTexto a(pasta.filePath("nao_existe.ret"));
        FAIL();
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains("nao_existe.ret"));
    }
    // The whole file at once: a folder is no file, a missing file is nothing when that is allowed.
    try {
        lerArquivoRetorno(pasta.path());
        FAIL();
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Não foi possível ler o arquivo")) << qPrintable(e.mensagem());
    }
    // lerArquivoRetornoSeExistir gives no value for a missing file and the raw bytes of an
    // existing one.
    EXPECT_FALSE(lerArquivoRetornoSeExistir(pasta.filePath("nao_existe.ret")));
    EXPECT_EQ(lerArquivoRetornoSeExistir(gravar("x\r\n")), QByteArray("x\r\n"));
}

} // namespace
