/*
 * Converts between UTF-16 text and Windows-1252 bytes through two compile-time tables: one decodes
 * every byte, the other encodes code units below U+0100. Code units above that are searched
 * linearly in the 32-entry high table. Each direction maps one unit to one byte, so text and bytes
 * keep the same length.
 */
#include "text/windows1252.h"

#include <array>

namespace cobranca {

namespace {

// Code points of bytes 0x80–0x9F; 0 marks the five undefined bytes.
constexpr char16_t kAlto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::array<char16_t, 256> tabelaDecodificacao() {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = char16_t(i);
    // Only defined entries override the identity, so the undefined bytes decode to the C1 control
    // of the same value.
    for (int i = 0; i < 32; ++i)
        if (kAlto[i]) t[0x80 + i] = kAlto[i];
    return t;
}
constexpr std::array<char16_t, 256> kDecodificacao = tabelaDecodificacao();

constexpr std::array<char, 256> tabelaLatin1() {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = char(i);
    for (int i = 0; i < 32; ++i)
        if (kAlto[i]) t[0x80 + i] = '?'; // a C1 control whose byte means another character
    return t;
}
constexpr std::array<char, 256> kLatin1 = tabelaLatin1();

} // namespace

char paraByteWindows1252(char16_t c) {
    if (c < 0x100) return kLatin1[c];
    // This is a linear search of the 32 high entries. The 0 markers never match, because c is at
    // least 0x100 here.
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c) return char(0x80 + i);
    return '?';
}

void acrescentarWindows1252(QStringView texto, QByteArray& destino) {
    const qsizetype antes = destino.size();
    // The array is resized once to its final length, since every code unit gives exactly one byte,
    // and then filled through a raw pointer after the bytes already there.
    destino.resize(antes + texto.size());
    char* d = destino.data() + antes;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        *d++ = u < 0x100 ? kLatin1[u] : paraByteWindows1252(u);
    }
}

QByteArray paraWindows1252(QStringView texto) {
    QByteArray r;
    acrescentarWindows1252(texto, r);
    return r;
}

QString deWindows1252(QByteArrayView bytes) {
    QString r(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    // The cast keeps bytes 0x80–0xFF from indexing with a negative value where char is signed.
    for (char b : bytes) *d++ = kDecodificacao[static_cast<unsigned char>(b)];
    return r;
}

char16_t deByteWindows1252(char b) {
    return kDecodificacao[static_cast<unsigned char>(b)];
}

} // namespace cobranca
