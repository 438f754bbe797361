#pragma once
// The banks' "nosso número" as each bank prints it, check digit included (PKG_REMESSA of the host).
// One set of rules serves the SQLite routines and the tests; the PostgreSQL routines mirror them in
// db/postgres/04_pkg_remessa.sql. A null or blank number gives a null result, as the host's routines do.
#include <QString>

namespace cobranca::db::nosso_numero {

// Digits of a text, other characters dropped.
QString digitos(const QString& texto);

// Weighted sum of the digits, weights 2, 3, … `pesoMaximo` from the right, starting again at 2.
int somaModulo11(const QString& digitos, int pesoMaximo);
// Itaú-style modulo 10: weights 2, 1 from the right, digits of each product added; 10 becomes 0.
int modulo10(const QString& digitos);

QString bradesco(const QString& carteira, const QString& numero);
QString brasil(const QString& numero, int tamanhoConvenio);
QString bancoCef(const QString& carteira, const QString& numero, int utilizaCobreBemX);
QString bicbanco(const QString& agencia, const QString& numero);
QString hsbc(const QString& numero);
QString unibanco(const QString& numero);
QString safra(const QString& numero);
QString rural(const QString& identificacao, const QString& numero);
QString citibank(const QString& numero);
QString santander(const QString& numero);
QString sicredi(const QString& agencia, const QString& posto, const QString& cedente, const QString& numero);
// Only the check digit (column DIGITO of the host's query).
QString kobold(const QString& numero);

} // namespace cobranca::db::nosso_numero
