#include "retorno/conversoes.h"

#include "text/windows1252.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace cobranca::retorno {

namespace {

// A field is read in place, from the line as text or from the file's bytes. The two read alike: every
// character the conversions look at (blanks, digits, signs, separators) is ASCII, and Windows-1252 bytes
// below 0x80 are those characters while every byte above decodes to a character above 0x7F.
char16_t unidade(QStringView t, qsizetype i) {
    return t[i].unicode();
}
char16_t unidade(QByteArrayView t, qsizetype i) {
    return static_cast<unsigned char>(t[i]);
}

QString paraTexto(QStringView t) {
    return t.toString();
}
QString paraTexto(QByteArrayView t) {
    return deWindows1252(t);
}

// The text without leading and trailing characters of code 32 or below, as a view.
template <class V> V aparadaDe(V t) {
    qsizetype i = 0, f = t.size();
    while (i < f && unidade(t, i) <= 32) ++i;
    while (f > i && unidade(t, f - 1) <= 32) --f;
    return t.sliced(i, f - i);
}

template <class V> V recorte(V linha, int de, int ate) {
    if (de < 1 || ate < de || de > linha.size()) return {};
    return linha.sliced(de - 1, std::min<qsizetype>(ate - de + 1, linha.size() - (de - 1)));
}

// Plain digits are read in place. Up to eighteen digits the whole number fits 64 bits, and one rounding
// to a double is the rounding the full conversion makes; anything else takes that conversion.
template <class V> std::optional<qint64> soDigitos(V t, qsizetype maximo = 18) {
    if (t.isEmpty() || t.size() > maximo) return std::nullopt;
    qint64 v = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const unsigned d = unsigned(unidade(t, i)) - u'0';
        if (d > 9) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

template <class V> bool iguais(V t, const char* literal) {
    const qsizetype n = qsizetype(std::strlen(literal));
    if (t.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (unidade(t, i) != char16_t(literal[i])) return false;
    return true;
}

// Sign, digits, the process's decimal separator and an exponent, as the system's own text-to-number
// conversion takes them; no thousands separators, no blanks inside.
double numeroPorExtenso(QStringView t) {
    if (t.isEmpty()) return 0;
    const QChar sep = QLocale().decimalPoint().at(0);
    QString normal;
    normal.reserve(t.size());
    qsizetype i = 0;
    auto digitos = [&] {
        qsizetype n = 0;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
            normal += t[i++];
            ++n;
        }
        return n;
    };
    if (t[i] == u'+' || t[i] == u'-') normal += t[i++];
    qsizetype n = digitos();
    if (i < t.size() && t[i] == sep) {
        normal += u'.';
        ++i;
        n += digitos();
    }
    if (n == 0) return 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        normal += u'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) normal += t[i++];
        if (digitos() == 0) return 0;
    }
    if (i != t.size()) return 0;
    bool ok = false;
    const double v = normal.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

template <class V> double numeroDe(V bruto) {
    const V t = aparadaDe(bruto);
    if (t.isEmpty()) return 0;
    if (const auto v = soDigitos(t)) return double(*v);
    return numeroPorExtenso(paraTexto(t));
}

template <class V> std::optional<double> dinheiroDe(V texto) {
    const V t = aparadaDe(texto);
    if (t.isEmpty()) return 0.0;
    // Fifteen digits of cents stay exact in a double; no layout has a wider money field.
    if (const auto v = soDigitos(t, 15)) return double(*v) / 100.0;
    return std::nullopt;
}

template <class V> bool semDataDe(V texto) {
    const V t = aparadaDe(texto);
    return t.isEmpty() || iguais(t, "000000") || iguais(t, "00000000");
}

template <class V> std::optional<QDate> dataDDMMAAAADe(V bruto) {
    const V t = aparadaDe(bruto);
    if (t.size() != 8 || iguais(t, "00000000")) return std::nullopt;
    const auto dia = soDigitos(t.sliced(0, 2)), mes = soDigitos(t.sliced(2, 2)),
               ano = soDigitos(t.sliced(4, 4));
    if (!dia || !mes || !ano) return std::nullopt;
    const QDate d{int(*ano), int(*mes), int(*dia)};
    if (!d.isValid()) return std::nullopt;
    return d;
}

template <class V> std::optional<QDate> dataDDMMAADe(V bruto, int anoAtual) {
    const V t = aparadaDe(bruto);
    if (t.isEmpty() || iguais(t, "000000")) return std::nullopt;
    // Each pair is trimmed on its own: a blank in a pair is no digit of it.
    auto parte = [&](qsizetype de) -> int {
        if (de >= t.size()) return -1;
        const auto v = soDigitos(aparadaDe(t.sliced(de, std::min<qsizetype>(2, t.size() - de))));
        return v ? int(*v) : -1;
    };
    const int dia = parte(0), mes = parte(2), ano = parte(4);
    if (dia < 0 || mes < 0 || ano < 0) return std::nullopt;
    const int base = anoAtual - 50;
    int anoCompleto = ano + base / 100 * 100;
    if (anoCompleto < base) anoCompleto += 100;
    const QDate d(anoCompleto, mes, dia);
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace

QString aparar(QStringView t) {
    return aparadaDe(t).toString();
}

QStringView aparada(QStringView texto) {
    return aparadaDe(texto);
}

QByteArrayView aparada(QByteArrayView texto) {
    return aparadaDe(texto);
}

QStringView trechoBruto(QStringView linha, int de, int ate) {
    return recorte(linha, de, ate);
}

QByteArrayView trechoBruto(QByteArrayView linha, int de, int ate) {
    return recorte(linha, de, ate);
}

QString trecho(QStringView linha, int de, int ate) {
    return aparar(trechoBruto(linha, de, ate));
}

QString trecho(QByteArrayView linha, int de, int ate) {
    // A field past the end of the line is a null text, as the text's own field is.
    const QByteArrayView t = aparadaDe(recorte(linha, de, ate));
    return t.isNull() ? QString() : deWindows1252(t);
}

double numero(QStringView bruto) {
    return numeroDe(bruto);
}

double numero(QByteArrayView bruto) {
    return numeroDe(bruto);
}

std::optional<double> dinheiro(QStringView texto) {
    return dinheiroDe(texto);
}

std::optional<double> dinheiro(QByteArrayView texto) {
    return dinheiroDe(texto);
}

bool semData(QStringView texto) {
    return semDataDe(texto);
}

bool semData(QByteArrayView texto) {
    return semDataDe(texto);
}

std::optional<QDate> dataDDMMAAAA(QStringView bruto) {
    return dataDDMMAAAADe(bruto);
}

std::optional<QDate> dataDDMMAAAA(QByteArrayView bruto) {
    return dataDDMMAAAADe(bruto);
}

std::optional<QDate> dataDDMMAA(QStringView bruto, int anoAtual) {
    return dataDDMMAADe(bruto, anoAtual);
}

std::optional<QDate> dataDDMMAA(QByteArrayView bruto, int anoAtual) {
    return dataDDMMAADe(bruto, anoAtual);
}

std::optional<qint64> inteiro(double valor) {
    if (!std::isfinite(valor) || std::trunc(valor) != valor || std::fabs(valor) > 9.0e15) return std::nullopt;
    return qint64(valor);
}

QString numeroComoTexto(double valor) {
    if (auto i = inteiro(valor)) return QString::number(*i);
    return QString::number(valor, 'g', 15).replace(u'.', QLocale().decimalPoint());
}

} // namespace cobranca::retorno
