#pragma once
// The field conversions every return reader shares. Positions are 1-based and inclusive; a field beyond
// the end of a short line is empty. Each reads a line as text or, without decoding it, as the file's
// Windows-1252 bytes: both give the same values.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace cobranca::retorno {

// Without leading and trailing characters of code 32 or below.
QString aparar(QStringView texto);
// The same as a view of the text.
QStringView aparada(QStringView texto);
QByteArrayView aparada(QByteArrayView texto);

// Characters `de` to `ate` of the line, as they stand / trimmed.
QStringView trechoBruto(QStringView linha, int de, int ate);
QString trecho(QStringView linha, int de, int ate);
QByteArrayView trechoBruto(QByteArrayView linha, int de, int ate);
QString trecho(QByteArrayView linha, int de, int ate);

// The trimmed text as a number in the process's decimal format; 0 when empty or not a number (a blank
// inside the digits makes it not a number).
double numero(QStringView texto);
double numero(QByteArrayView texto);
// Cents to money. A money field is digits only (blanks around them allowed, a blank field is 0): a sign,
// a separator or an exponent makes it no amount.
std::optional<double> dinheiro(QStringView texto);
std::optional<double> dinheiro(QByteArrayView texto);

// DDMMYY (rebuilt as day/month/two-digit year): no date for "000000", an empty text or an impossible
// date. Two-digit years fall in the hundred years that begin 50 years before `anoAtual`.
std::optional<QDate> dataDDMMAA(QStringView texto, int anoAtual = QDate::currentDate().year());
std::optional<QDate> dataDDMMAA(QByteArrayView texto, int anoAtual);
// DDMMYYYY: no date for "00000000", an empty text or an impossible date.
std::optional<QDate> dataDDMMAAAA(QStringView texto);
std::optional<QDate> dataDDMMAAAA(QByteArrayView texto);
// A date field that says "no date" (blank, "000000" or "00000000"), as opposed to one that holds no valid
// date.
bool semData(QStringView texto);
bool semData(QByteArrayView texto);

// A key or code as the database keeps it: a whole number, else nothing.
std::optional<qint64> inteiro(double valor);

// A number as the import notes write it: whole numbers without decimals.
QString numeroComoTexto(double valor);

} // namespace cobranca::retorno
