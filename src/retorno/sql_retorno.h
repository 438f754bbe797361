#pragma once
// Small pieces the frame's statements share.
#include <QString>
#include <QVariant>
#include <optional>

namespace cobranca::retorno {

// A number for binding: whole numbers as integers (keys and codes), anything else as it is.
QVariant sqlNumero(double valor);

// A text column compared as a whole number: its trimmed text without leading zeros. Compared with
// digitosDeNumero, so "00123" equals 123 without converting texts that are not numbers.
QString sqlNumeroDeTexto(const QString& expressao);
// The whole non-negative number's digits without leading zeros ("" for 0); nothing for other numbers.
std::optional<QString> digitosDeNumero(double valor);
// The digits of a text without leading zeros; nothing when the text has no digit.
std::optional<QString> digitosDeTexto(const QString& texto);

} // namespace cobranca::retorno
