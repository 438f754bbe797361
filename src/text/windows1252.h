#pragma once
// The single-byte code page of the files the banks exchange with the installations (Windows-1252).
// One byte per UTF-16 code unit both ways, so a record keeps its length in bytes: a code unit the code
// page cannot hold (a Chinese letter, each half of a surrogate pair) is written as '?'.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cobranca {

// The byte of one code unit, or '?' when the code page has none.
char paraByteWindows1252(char16_t c);
// Appends the encoded text to `destino`.
void acrescentarWindows1252(QStringView texto, QByteArray& destino);
QByteArray paraWindows1252(QStringView texto);
// The five bytes the code page leaves undefined read as the C1 control of the same number, as
// Windows reads them.
QString deWindows1252(QByteArrayView bytes);
// The code unit of one byte.
char16_t deByteWindows1252(char b);

} // namespace cobranca
