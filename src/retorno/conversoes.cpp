#include "retorno/conversoes.h"

#include <QLocale>
#include <cmath>

namespace cobranca::retorno {

QString aparar(QStringView t) {
    qsizetype i = 0, f = t.size();
    while (i < f && t[i].unicode() <= 32) ++i;
    while (f > i && t[f - 1].unicode() <= 32) --f;
    return t.mid(i, f - i).toString();
}

QStringView trechoBruto(const QString& linha, int de, int ate) {
    if (de < 1 || ate < de || de > linha.size()) return {};
    return QStringView(linha).mid(de - 1, std::min<qsizetype>(ate - de + 1, linha.size() - (de - 1)));
}

QString trecho(const QString& linha, int de, int ate) {
    return aparar(trechoBruto(linha, de, ate));
}

namespace {

// The text without the characters aparar drops, as a view.
QStringView aparada(QStringView t) {
    qsizetype i = 0, f = t.size();
    while (i < f && t[i].unicode() <= 32) ++i;
    while (f > i && t[f - 1].unicode() <= 32) --f;
    return t.mid(i, f - i);
}

// Nearly every field of a bank file is plain digits: read them in place. Fifteen digits stay exact in a
// double, so the value is the one the full conversion gives; anything else takes that conversion.
std::optional<qint64> soDigitos(QStringView t) {
    if (t.isEmpty() || t.size() > 15) return std::nullopt;
    qint64 v = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') return std::nullopt;
        v = v * 10 + (u - u'0');
    }
    return v;
}

} // namespace

// Sign, digits, the process's decimal separator and an exponent, as the system's own text-to-number
// conversion takes them; no thousands separators, no blanks inside.
double numero(QStringView bruto) {
    if (const auto v = soDigitos(aparada(bruto))) return double(*v);
    const QString t = aparar(bruto);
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

std::optional<double> dinheiro(QStringView texto) {
    const QStringView t = aparada(texto);
    if (t.isEmpty()) return 0.0;
    // Fifteen digits of cents stay exact in a double; no layout has a wider money field.
    if (const auto v = soDigitos(t)) return double(*v) / 100.0;
    return std::nullopt;
}

bool semData(QStringView texto) {
    const QString t = aparar(texto);
    return t.isEmpty() || t == u"000000" || t == u"00000000";
}

std::optional<QDate> dataDDMMAAAA(QStringView bruto) {
    const QString t = aparar(bruto);
    if (t.size() != 8 || t == u"00000000") return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> dataDDMMAA(QStringView bruto, int anoAtual) {
    const QString t = aparar(bruto);
    if (t.isEmpty() || t == u"000000") return std::nullopt;
    auto parte = [&](int de) -> int {
        const QString p = aparar(QStringView(t).mid(de, 2));
        if (p.isEmpty()) return -1;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return -1;
        return p.toInt();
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

std::optional<qint64> inteiro(double valor) {
    if (!std::isfinite(valor) || std::trunc(valor) != valor || std::fabs(valor) > 9.0e15) return std::nullopt;
    return qint64(valor);
}

QString numeroComoTexto(double valor) {
    if (auto i = inteiro(valor)) return QString::number(*i);
    return QString::number(valor, 'g', 15).replace(u'.', QLocale().decimalPoint());
}

} // namespace cobranca::retorno
