#include "retorno/sql_retorno.h"

#include "retorno/conversoes.h"

namespace cobranca::retorno {

QVariant sqlNumero(double valor) {
    if (auto i = inteiro(valor)) return QVariant(qlonglong(*i));
    return QVariant(valor);
}

QString sqlNumeroDeTexto(const QString& expressao) {
    return "LTRIM(TRIM(" + expressao + "), '0')";
}

std::optional<QString> digitosDeNumero(double valor) {
    const auto i = inteiro(valor);
    if (!i || *i < 0) return std::nullopt;
    return *i == 0 ? QString("") : QString::number(*i); // never a null text, which would bind NULL
}

std::optional<QString> digitosDeTexto(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') d += c;
    if (d.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    while (i < d.size() && d[i] == u'0') ++i;
    // All zeros give an empty text, as digitosDeNumero gives for 0.
    return i == d.size() ? QString("") : d.mid(i);
}

} // namespace cobranca::retorno
