#pragma once
// Optional keys between statements and the code: a typed null parameter without a key, and a nullable
// column as an optional key.
#include <QVariant>
#include <optional>

namespace cobranca {

QVariant parametroOpcional(const std::optional<qint64>& valor);
std::optional<qint64> inteiroOpcional(const QVariant& v);

} // namespace cobranca
