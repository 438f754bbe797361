/*
 * Converts optional keys to and from query values; an absent key binds as a typed LongLong null.
 */
#include "session/opcional.h"

#include "session/consulta.h"

namespace cobranca {

QVariant parametroOpcional(const std::optional<qint64>& valor) {
    return valor ? QVariant(qlonglong(*valor)) : Consulta::nulo(QMetaType::LongLong);
}

std::optional<qint64> inteiroOpcional(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    // Read through double, so numeric text converts and any fraction is truncated.
    return qint64(v.toDouble());
}

} // namespace cobranca
