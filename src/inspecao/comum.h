#pragma once
// What the writer side and the reader side of the inspection share: the file cut into lines with their
// ends, how a field's bytes are shown and read, and the wording of a finding.
#include "inspecao/inspecao.h"

#include <QDate>
#include <optional>

namespace cobranca::inspecao {

struct Linha {
    QString texto;  // one character per byte (Windows-1252 read as Latin-1: positions count bytes)
    QByteArray fim; // "\r\n", "\n", "\r" or empty (the last line)
};
std::vector<Linha> cortarLinhas(const QByteArray& conteudo);

// "127–139"
QString faixa(int de, int ate);
// The raw bytes quoted for a message, cut after 20 characters.
QString amostra(QStringView bruto);
// The bytes at 1-based inclusive positions (what there is of them on a short line).
QString bytesEm(const QString& linha, int de, int ate);

bool soDigitos(QStringView t);
bool emBrancoOuZeros(QStringView t);
// An amount in cents as 1.234,56 (the digits as they stand when they are not all digits).
QString comoValor(QStringView digitos);
// How a date field's digits are ordered.
enum class FormatoData { DDMMAA, DDMMAAAA, AAAAMMDD };
std::optional<QDate> lerData(QStringView t, FormatoData f);

// A field read: name, bytes, and the value shown (an eight-digit date that is no DDMMAAAA date is tried
// as AAAAMMDD, as some banks order it); a numeric field that is not digits or a date that is
// not a date is reported on the record.
enum class Natureza { Texto, Numero, Valor, Data };
CampoLido lerCampo(RegistroLido& r, int de, int ate, const QString& nome, Natureza n,
                   FormatoData formato = FormatoData::DDMMAA);

// "Registro N: " and the finding.
void apontar(RegistroLido& r, const QString& texto);

} // namespace cobranca::inspecao
