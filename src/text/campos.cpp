/*
 * Fixed-width field helpers: they trim and pad text fields, replace accented and special
 * characters one code unit at a time, read comma-decimal numbers strictly, round through an exact
 * decimal rendering, cut and split text, and forward message boxes to the process's Dialogs. The
 * replacement table for code units below U+0100 is built at compile time and read by
 * TrocaCaractereEspecial. aparar is the shared trim used by FormataCampo, StrParaFloat and
 * SeparaPorCaractere.
 */
#include "text/campos.h"

#include "text/dialogs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace cobranca {

namespace {

// Replacements below U+0100, built once at compile time from the layout's table of special characters.
constexpr std::array<char16_t, 256> tabelaLatin1() {
    // The table starts as the identity, so any code unit that no range below names maps to itself.
    // Each faixa call overwrites an inclusive range.
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = char16_t(i);
    auto faixa = [&t](int de, int ate, char16_t por) {
        for (int c = de; c <= ate; ++c) t[c] = por;
    };
    faixa(0x22, 0x22, u' '); // "
    faixa(0x27, 0x27, u' '); // '
    faixa(0xA1, 0xA1, u'I'); // ¡
    faixa(0xA2, 0xA2, u'c'); // ¢
    faixa(0xA3, 0xA4, u' '); // £ ¤
    faixa(0xA5, 0xA5, u'y'); // ¥
    faixa(0xA6, 0xA6, u'a'); // ¦
    faixa(0xA7, 0xA7, u'o'); // §
    faixa(0xA9, 0xA9, u' '); // ©
    faixa(0xAA, 0xAA, u'a'); // ª
    faixa(0xAC, 0xAC, u' '); // ¬
    faixa(0xB0, 0xB0, u'o'); // °
    faixa(0xB1, 0xB1, u' '); // ±
    faixa(0xB2, 0xB2, u'2'); // ²
    faixa(0xB3, 0xB3, u'3'); // ³
    faixa(0xB5, 0xB5, u'u'); // µ
    faixa(0xB6, 0xB6, u' '); // ¶
    faixa(0xBA, 0xBA, u'o'); // º
    faixa(0xBC, 0xBF, u' '); // ¼ ½ ¾ ¿
    faixa(0xC0, 0xC6, u'A'); // À–Æ
    faixa(0xC7, 0xC7, u'C'); // Ç
    faixa(0xC8, 0xCB, u'E'); // È–Ë
    faixa(0xCC, 0xCF, u'I'); // Ì–Ï
    faixa(0xD0, 0xD0, u'D'); // Ð
    faixa(0xD1, 0xD1, u'N'); // Ñ
    faixa(0xD2, 0xD6, u'O'); // Ò–Ö
    faixa(0xD8, 0xD8, u'O'); // Ø
    faixa(0xD9, 0xDB, u'U'); // Ù–Û (Ü stays)
    faixa(0xDD, 0xDD, u'Y'); // Ý
    faixa(0xDE, 0xDE, u' '); // Þ
    faixa(0xDF, 0xDF, u'b'); // ß
    faixa(0xE0, 0xE6, u'a'); // à–æ
    faixa(0xE7, 0xE7, u'c'); // ç
    faixa(0xE8, 0xEB, u'e'); // è–ë
    faixa(0xEC, 0xEF, u'i'); // ì–ï
    faixa(0xF1, 0xF1, u'n'); // ñ (ð stays)
    faixa(0xF2, 0xF6, u'o'); // ò–ö
    faixa(0xF7, 0xF7, u' '); // ÷
    faixa(0xF8, 0xF8, u'o'); // ø
    faixa(0xF9, 0xFB, u'u'); // ù–û (ü stays)
    faixa(0xFD, 0xFD, u'y'); // ý
    faixa(0xFE, 0xFE, u' '); // þ
    faixa(0xFF, 0xFF, u'y'); // ÿ
    return t;
}
// It is evaluated at compile time, so a lookup is a plain array index and no load-time
// initialization is involved.
constexpr std::array<char16_t, 256> kLatin1 = tabelaLatin1();

// Everything up to and including the space counts as trimmable: NUL, tab, CR, LF and the other C0
// controls. DEL and the C1 controls do not.
inline bool controleOuEspaco(QChar c) {
    return c.unicode() <= 32;
}

// The result is a view into the caller's text, so it is valid only while that data lives. An
// all-blank text gives an empty view.
QStringView aparar(QStringView t) {
    qsizetype i = 0, f = t.size();
    while (i < f && controleOuEspaco(t[i])) ++i;
    while (f > i && controleOuEspaco(t[f - 1])) --f;
    return t.sliced(i, f - i);
}

} // namespace

char16_t TrocaCaractereEspecial(char16_t c) {
    // Below U+0100 the table decides. Above it only the code points listed in the switch change;
    // every other one, surrogate halves included, passes through.
    if (c < 0x100) return kLatin1[c];
    switch (c) {
    case 0x0152: // Œ
        return u'R';
    case 0x0153: // œ
    case 0x0160: // Š
        return u'S';
    case 0x0178: // Ÿ
        return u'Y';
    case 0x017D: // Ž
        return u'Z';
    case 0x017E: // ž
        return u'z';
    case 0x0192: // ƒ
        return u'f';
    case 0x201D: // ”
    case 0x2020: // †
    case 0x2021: // ‡
        return u' ';
    default:
        return c;
    }
}

// Example: " 42 " with kind 'N' and largura 5 trims to "42" with falta 3 and gives "00042". Kind
// 'A' gives "42   ". "123456" with largura 4 and truncar gives "1234".
QString FormataCampo(QStringView texto, QChar tipo, int largura, bool truncar) {
    const QStringView t = aparar(texto);
    const qsizetype falta = largura - t.size();
    QString r;
    r.reserve(std::max<qsizetype>(t.size(), largura));
    // fill resizes the empty string to `falta` zeros before the text is appended, which is what
    // puts the zeros on the left.
    if (tipo == u'N' && falta > 0) r.fill(u'0', falta);
    r.append(t);
    if (tipo == u'A' && falta > 0) r.append(QString(falta, u' '));
    // Clamping to zero keeps a negative largura out of truncate; such a width then gives an empty
    // result.
    if (truncar && r.size() > largura) r.truncate(std::max(largura, 0));
    return r;
}

QString CompletaEspacos(QStringView texto, int largura) {
    QString r = texto.toString();
    if (r.size() < largura) r.append(QString(largura - r.size(), u' '));
    return r;
}

QString CompletaZeros(QStringView texto, int largura) {
    // A text that is already wide enough is returned as it is, untrimmed: ("123", 2) stays "123".
    if (texto.size() >= largura) return texto.toString();
    QString r(largura - texto.size(), u'0');
    r.append(texto);
    return r;
}

QString Espacos(int quantidade) {
    return quantidade > 0 ? QString(quantidade, u' ') : QString();
}

QString TrocaCaracteresEspeciais(QStringView texto) {
    // Each code unit gives exactly one, so the result is sized once and written in place through a
    // char16_t pointer.
    QString r(texto.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    for (QChar c : texto) *d++ = TrocaCaractereEspecial(c.unicode());
    return r;
}

QString MaiusculasAZ(QStringView texto) {
    QString r(texto.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    for (QChar c : texto) *d++ = maiusculaAZ(c.unicode());
    return r;
}

QString SomenteNumeros(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') r.append(c);
    return r;
}

// Example: " -1.234,5E2 " is trimmed, keeps '-', drops the dot, turns the comma into '.', builds
// "-1234.5e2" and reads -123450. "12a" leaves i short of the end and gives padrao.
double StrParaFloat(QStringView texto, double padrao) {
    // The comma convention, read strictly: [sign] digits [, digits] [E [sign] digits], dots dropped.
    std::string s;
    s.reserve(texto.size());
    const QStringView t = aparar(texto);
    qsizetype i = 0;
    // Past the end this returns 0, which matches none of the tested characters and so ends every
    // loop.
    auto olhar = [&]() -> char16_t { return i < t.size() ? t[i].unicode() : 0; };
    // Dots are skipped anywhere between digits: before the comma, right after it and inside the
    // exponent.
    auto pular = [&]() {
        while (olhar() == u'.') ++i;
    };
    if (olhar() == u'+' || olhar() == u'-') s.push_back(char(t[i++].unicode()));
    int digitos = 0;
    for (pular(); olhar() >= u'0' && olhar() <= u'9'; pular()) s.push_back(char(t[i++].unicode())), ++digitos;
    if (olhar() == u',') {
        ++i;
        s.push_back('.');
        for (pular(); olhar() >= u'0' && olhar() <= u'9'; pular())
            s.push_back(char(t[i++].unicode())), ++digitos;
    }
    // A sign or a comma with no digit on either side, such as "-" or ",", gives padrao.
    if (digitos == 0) return padrao;
    if (olhar() == u'e' || olhar() == u'E') {
        ++i;
        s.push_back('e');
        if (olhar() == u'+' || olhar() == u'-') s.push_back(char(t[i++].unicode()));
        int exp = 0;
        for (pular(); olhar() >= u'0' && olhar() <= u'9'; pular()) s.push_back(char(t[i++].unicode())), ++exp;
        if (exp == 0) return padrao;
    }
    // Any leftover character, such as a letter, a second comma or a space inside the number,
    // rejects the whole text.
    if (i != t.size()) return padrao;
    const char* inicio = s.data();
    // from_chars does not accept a leading '+', so it is stepped over. A '-' is left for
    // from_chars to read.
    if (*inicio == '+') ++inicio;
    double v = 0;
    const auto [fim, ec] = std::from_chars(inicio, s.data() + s.size(), v);
    // A value outside the range of double also reports an error code here and gives padrao.
    if (ec != std::errc() || fim != s.data() + s.size()) return padrao;
    return v;
}

double Arredonda(double valor, int casas) {
    // NaN and the infinities have no fixed rendering to round, so they come back unchanged.
    if (!std::isfinite(valor)) return valor;
    // The upper bound keeps the rendering inside the buffer: 255 decimals, the 309 integer digits
    // of the largest double, a sign and a point fit in 720.
    casas = std::clamp(casas, 0, 255);
    // The shortest exact route: the fixed-point rendering rounds the exact binary value to `casas`
    // decimals with ties to even, and reading it back gives the nearest double of that decimal.
    char buf[720];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, casas);
    double v = valor;
    // If parsing fails, v keeps the input value.
    std::from_chars(buf, r.ptr, v);
    return v;
}

QString ApagaTrecho(QStringView texto, int inicio, int quantidade) {
    // Example: ("ABCDEF", 2, 3) removes "BCD" and gives "AEF". A count that runs past the end is
    // cut to what remains, so ("ABCDEF", 5, 9) gives "ABCD".
    if (inicio < 1 || inicio > texto.size() || quantidade <= 0) return texto.toString();
    const qsizetype de = inicio - 1;
    const qsizetype n = std::min<qsizetype>(quantidade, texto.size() - de);
    QString r = texto.first(de).toString();
    r.append(texto.sliced(de + n));
    return r;
}

void SeparaPorCaractere(QChar separador, QStringView texto, QStringList& lista) {
    lista.clear();
    // A text without the separator becomes a single untrimmed item, even when it is empty.
    if (!texto.contains(separador)) {
        lista.append(texto.toString());
        return;
    }
    QStringView resto = texto;
    // Each pass takes the piece up to and including the separator, trims it and strips every '*'.
    // The piece is kept only if something is left, and then the view moves past the separator.
    for (qsizetype p; (p = resto.indexOf(separador)) >= 0; resto = resto.sliced(p + 1)) {
        QString item = aparar(resto.first(p + 1)).toString();
        item.remove(u'*');
        if (!item.isEmpty()) lista.append(item);
    }
    // The tail after the last separator is kept untrimmed, with its '*' characters, and is dropped
    // only when it is empty.
    if (!resto.isEmpty()) lista.append(resto.toString());
}

int Mensagem(const QString& texto, int tipo) {
    // Types outside 0–3 never reach the current Dialogs.
    if (tipo < alerta || tipo > informacao) return BotaoNenhum;
    return dialogs().mensagem(texto, tipo);
}

} // namespace cobranca
