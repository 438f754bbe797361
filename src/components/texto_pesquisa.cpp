/*
 * Builds the SQL that the search dialogs run and tests the same search against values held in
 * memory. TextoPesquisa keeps the statement as lines around two marker lines, so filter and order
 * can each be swapped without parsing SQL. montarPredicado turns one operator and typed text into
 * a parameterised condition through the Dialeto, and satisfaz applies the same operator to a
 * QVariant. The operator table is shared by both, indexed by the Operador value.
 */
#include "components/texto_pesquisa.h"

#include "components/modelo_resultado.h"
#include "session/dialeto.h"
#include "session/erros.h"
#include "text/datas.h"

#include <QLocale>

namespace cobranca {

namespace {

struct LinhaOperador {
    Operador op;
    const char* item;
    const char* sql; // the comparison, or null for the text operators
    Dialeto::Trecho trecho;
};

// The order must match Operador: linhaDe indexes this array by int(op), and itensOperador lists
// the items in this order.
constexpr LinhaOperador operadores[] = {
    {Operador::Iniciado, "Iniciado", nullptr, Dialeto::Trecho::Inicio},
    {Operador::Finalizado, "Finalizado", nullptr, Dialeto::Trecho::Fim},
    {Operador::Contendo, "Contendo", nullptr, Dialeto::Trecho::Meio},
    {Operador::Igual, "=", "=", {}},
    {Operador::Menor, "<", "<", {}},
    {Operador::MenorIgual, "<=", "<=", {}},
    {Operador::Maior, ">", ">", {}},
    {Operador::MaiorIgual, ">=", ">=", {}},
    {Operador::Diferente, "<>", "<>", {}},
};

const LinhaOperador& linhaDe(Operador op) {
    return operadores[int(op)];
}

} // namespace

QStringList itensOperador() {
    QStringList l;
    for (const auto& o : operadores) l << QString::fromUtf8(o.item);
    return l;
}

QString aplicarCaixa(const QString& texto, Caixa c) {
    switch (c) {
    case Caixa::Maiusculas:
        return texto.toUpper();
    case Caixa::Minusculas:
        return texto.toLower();
    case Caixa::Identico:
        break;
    }
    return texto;
}

// For example, a"b becomes "a""b".
QString identificador(const QString& nome) {
    return '"' + QString(nome).replace('"', "\"\"") + '"';
}

// The lines are 0 "SELECT * FROM (", 1 the statement, 2 the closing, 3 the WHERE marker and 4 the
// ORDER BY marker, optionally followed by an ORDER BY line.
void TextoPesquisa::montar(const QString& sql, const QString& colunaOrdem) {
    linhas_ = {QStringLiteral("SELECT * FROM ("), sql, QString::fromLatin1(FechaSubconsulta),
               QString::fromLatin1(MarcaWhere), QString::fromLatin1(MarcaOrderBy)};
    if (!colunaOrdem.trimmed().isEmpty()) linhas_ << "ORDER BY " + identificador(colunaOrdem.trimmed());
}

void TextoPesquisa::definirFiltro(const QString& condicao) {
    const qsizetype w = linhas_.indexOf(QString::fromLatin1(MarcaWhere));
    const qsizetype o = linhas_.indexOf(QString::fromLatin1(MarcaOrderBy));
    // Without the markers (montar not yet called) nothing happens.
    if (w < 0 || o < w) return;
    // Removes only the lines strictly between the two markers, so a new filter replaces the old
    // one.
    linhas_.remove(w + 1, o - w - 1);
    if (!condicao.isEmpty()) linhas_.insert(w + 1, "WHERE " + condicao);
}

void TextoPesquisa::definirOrdem(const QString& ordem) {
    const qsizetype o = linhas_.indexOf(QString::fromLatin1(MarcaOrderBy));
    if (o < 0) return;
    // Also removes the ORDER BY line that montar added.
    linhas_.remove(o + 1, linhas_.size() - o - 1);
    if (!ordem.isEmpty()) linhas_ << "ORDER BY " + ordem;
}

Predicado montarPredicado(const Dialeto& d, const QString& coluna, Operador op, const QString& texto,
                          Caixa caixa) {
    const LinhaOperador& linha = linhaDe(op);
    // Trimmed first and case-converted next; the length limit applies to the converted text.
    const QString valor = aplicarCaixa(texto.trimmed(), caixa);
    if (valor.size() > kTextoPesquisaMaximo) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // Counts are written in Brazilian form, so the limit shows as 16.000.
        throw Erro(QStringLiteral("O texto da pesquisa tem %1 caracteres; informe no máximo %2.")
                       .arg(br.toString(valor.size()), br.toString(kTextoPesquisaMaximo)));
    }
    const QString id = identificador(coluna);
    // Numbers and dates are compared as their text once the case is converted, as the host's engine does.
    QString expr = id;
    // With "as they are" and a comparison operator, the raw column is compared with the text
    // parameter.
    if (caixa != Caixa::Identico || !linha.sql) expr = d.comoTexto(id);
    if (caixa == Caixa::Maiusculas) expr = "UPPER(" + expr + ")";
    if (caixa == Caixa::Minusculas) expr = "LOWER(" + expr + ")";

    Predicado p;
    if (linha.sql) {
        // For example: UPPER(<column as text>) >= :TEXTO_PESQUISA.
        p.condicao = expr + " " + linha.sql + " :" + Predicado::Parametro;
        p.valor = valor;
    } else {
        p.condicao = d.casaTrecho(expr, Predicado::Parametro);
        // The dialect builds the pattern for the start, end or middle of the text.
        p.valor = d.padraoTrecho(valor, linha.trecho);
    }
    return p;
}

namespace {

// Texts typed as numbers, with the locale's separators or a plain dot.
bool comoNumero(const QString& t, double& n) {
    bool ok = false;
    n = QLocale().toDouble(t, &ok);
    if (!ok) n = t.toDouble(&ok);
    return ok;
}

// The text operators fall to default and never match here.
template <typename T> bool comparar(const T& a, const T& b, Operador op) {
    switch (op) {
    case Operador::Igual:
        return a == b;
    case Operador::Menor:
        return a < b;
    case Operador::MenorIgual:
        return a <= b;
    case Operador::Maior:
        return a > b;
    case Operador::MaiorIgual:
        return a >= b;
    case Operador::Diferente:
        return a != b;
    default:
        return false;
    }
}

} // namespace

bool satisfaz(const QVariant& valor, bool numerica, Operador op, const QString& texto, Caixa caixa) {
    const QString t = aplicarCaixa(texto, caixa);
    // A null value never satisfies any operator.
    if (valor.isNull()) return false;
    if (numerica) {
        double n = 0;
        // A text that is not a number matches nothing in a numeric column.
        if (!comoNumero(t.trimmed(), n)) return false;
        const double v = valor.toDouble();
        if (!linhaDe(op).sql) return v == n;
        return comparar(v, n, op);
    }
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        const QDate data = lerDataCurta(t);
        // A valid short date with a comparison operator compares as dates. Otherwise the value is
        // tested by its displayed text below.
        if (data.isValid() && linhaDe(op).sql) return comparar(valor.toDate(), data, op);
    }
    const QString v = ModeloResultado::exibir(valor);
    // Upper and lower case modes find a value whatever its own case; "as they are" is exact.
    const Qt::CaseSensitivity cs = caixa == Caixa::Identico ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (op) {
    case Operador::Iniciado:
        return v.startsWith(t, cs);
    case Operador::Finalizado:
        return v.endsWith(t, cs);
    case Operador::Contendo:
        return v.contains(t, cs);
    default:
        // The sign of QString::compare stands in for the values, so "abc" against "abd" gives a
        // negative number and Menor holds.
        return comparar(QString::compare(v, t, cs), 0, op);
    }
}

} // namespace cobranca
