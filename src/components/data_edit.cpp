/*
 * Reads a typed date: first day, month and four-digit year separated by /, . or - with optional
 * trailing text, otherwise exactly eight digits as ddmmyyyy; an impossible date stays invalid.
 */
#include "components/data_edit.h"

#include <QRegularExpression>

namespace cobranca {

QDate dataDigitada(const QString& texto) {
    static const QRegularExpression separada(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?:\\s.*)?$"));
    static const QRegularExpression junta(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4})\\s*$"));
    QRegularExpressionMatch m = separada.match(texto);
    if (!m.hasMatch()) m = junta.match(texto);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace cobranca
