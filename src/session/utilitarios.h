#pragma once
// Session utility routines: one statement each on the shared connection.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace cobranca {

class Conexao;

// First column of the first row as text; a null QVariant when there is no row. `tabela`, `campo`,
// `campoChave` and `condicao` come from the library's own code, never from a user.
QVariant BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QVariant& valorChave, const QString& condicao = QString());
// `coluna` of the first row of NORVA.CONFIG_NORVA, or null.
QVariant LeConfiguracao(const QString& coluna);
int EmpresaAtual();
QDateTime DataHoraServidor();
// Next value of a sequence; any failure reads "Sequence <nome> não existe!".
double ProximoSequencial(const QString& sequencia);
void LimpaClausulaIn(int chave);
// The element's type picks the column: numbers NUMERO, date-times DATA, texts CARACTER; anything else
// is refused with "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int chave, const QVariant& elemento);
QString SubstituiTexto(const QString& texto, const QString& parte, const QString& substituto);

// The same routines on an explicit connection (tests, the stand-in host).
QVariant BuscaValor(Conexao& c, const QString& tabela, const QString& campo, const QString& campoChave,
                    const QVariant& valorChave, const QString& condicao = QString());
QVariant LeConfiguracao(Conexao& c, const QString& coluna);
int EmpresaAtual(Conexao& c);
QDateTime DataHoraServidor(Conexao& c);
double ProximoSequencial(Conexao& c, const QString& sequencia);
// `quantos` values of the sequence in one statement, in increasing order.
QList<double> ProximosSequenciais(Conexao& c, const QString& sequencia, int quantos);
void LimpaClausulaIn(Conexao& c, int chave);
void InsereClausulaIn(Conexao& c, int chave, const QVariant& elemento);

} // namespace cobranca
