#pragma once
// What the search dialogs run: the caller's statement as a sub-query, a filter and an order, each kept
// after its marker line so a new search or a new order replaces just its own part.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cobranca {

class Dialeto;

// Operators of the search bar, in the order of its list (a caller passes the 1-based position).
enum class Operador {
    Iniciado,
    Finalizado,
    Contendo,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};
// The items of the operator list: "Iniciado" … "<>".
QStringList itensOperador();

// How text and column are compared: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class Caixa { Maiusculas, Minusculas, Identico };
QString aplicarCaixa(const QString& texto, Caixa c);

class TextoPesquisa {
public:
    static constexpr const char* MarcaWhere = "/* Clausula WHERE */";
    static constexpr const char* MarcaOrderBy = "/* Clausula ORDER BY */";
    // Closes the sub-query; some engines insist on a name for it.
    static constexpr const char* FechaSubconsulta = ") PESQUISA";

    // "SELECT * FROM (", the statement, ") PESQUISA", the filter marker, the order marker and, when
    // `colunaOrdem` is given, "ORDER BY" and its trimmed name in double quotes.
    void montar(const QString& sql, const QString& colunaOrdem = QString());
    // Replaces what lies between the markers; an empty condition leaves no filter.
    void definirFiltro(const QString& condicao);
    // Replaces everything after the order marker; an empty list leaves no order.
    void definirOrdem(const QString& ordem);
    QString texto() const { return linhas_.join('\n'); }
    const QStringList& linhas() const { return linhas_; }

private:
    QStringList linhas_;
};

// A column name as an identifier, inner double quotes doubled.
QString identificador(const QString& nome);

// The longest search text taken: far past any value a column holds, and short enough that the pattern
// built from it (escapes and UTF-8 make it three times as long at most) stays within the 50,000 bytes
// SQLite takes for a LIKE or GLOB pattern.
constexpr qsizetype kTextoPesquisaMaximo = 16000;

// The filter condition of one operator for one typed text (trimmed, then put in the case of `caixa`).
// The text reaches the statement only as the parameter :TEXTO_PESQUISA, whose value is `valor`. A text
// longer than kTextoPesquisaMaximo is refused with an Erro.
struct Predicado {
    static constexpr const char* Parametro = "TEXTO_PESQUISA";
    QString condicao;
    QVariant valor;
};
Predicado montarPredicado(const Dialeto& d, const QString& coluna, Operador op, const QString& texto,
                          Caixa caixa);

// The same test on a value already in memory (the local filter of the lookup dialog): `texto` in the case
// of `caixa`, the value as it is; numeric columns compare as numbers, and the text operators test
// equality with the number there.
bool satisfaz(const QVariant& valor, bool numerica, Operador op, const QString& texto, Caixa caixa);

} // namespace cobranca
