#pragma once
// The few pieces of SQL that differ between database engines. Everything else is written once.
//
// Oracle (the real host's engine) is an extension point: a DialetoOracle rendering "SEQ.NEXTVAL FROM
// DUAL", "SYSDATE", "FETCH FIRST 1 ROWS ONLY" and the package names as they stand, opened through QOCI
// or QODBC, is all an Oracle installation needs; no statement outside this class names an engine.
#include <QString>
#include <memory>

namespace cobranca {

enum class Motor { SQLite, PostgreSQL };

class Dialeto {
public:
    virtual ~Dialeto() = default;
    virtual Motor motor() const = 0;

    // A statement that yields the next value of `sequencia` (e.g. "NORVA_FIN.SQ_RETORNO") in a column
    // named SEQUENCIAL.
    virtual QString proximoValor(const QString& sequencia) const = 0;
    // A bound value typed as `tipo` (a type without a length, so the column it reaches still checks the
    // value), where the engine types a parameter by its context and a row of VALUES gives it none.
    virtual QString tipado(const QString& expr, const QString& tipo) const {
        return "CAST(" + expr + " AS " + tipo + ")";
    }
    // The server's current local date-time, as an expression.
    virtual QString agora() const = 0;
    // The server's current date (no time), as an expression.
    virtual QString hoje() const = 0;
    // Appended to a SELECT to keep the first row only.
    virtual QString primeiraLinha() const { return QStringLiteral(" LIMIT 1"); }
    // Appended to a SELECT to keep the first `quantas` rows (a number or a placeholder).
    virtual QString primeirasLinhas(const QString& quantas) const { return " LIMIT " + quantas; }
    // A host routine name such as "NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_BRADESCO" as this engine calls it.
    virtual QString rotina(const QString& nomeHost) const = 0;
    // A host table function used as a row source in FROM (Oracle wraps the call in TABLE(...)).
    virtual QString tabelaDeRotina(const QString& nomeHost, const QString& argumentos) const {
        return rotina(nomeHost) + "(" + argumentos + ")";
    }
    // A derived table of whole numbers (or nulls) from a JSON array of arrays bound to `parametro`, one
    // row per inner array, its columns named `colunas` in order: the values of a batch in one parameter.
    virtual QString linhasDeJson(const QString& parametro, const QStringList& colunas) const = 0;
    // What makes a join with a routine's table see the columns of the tables before it.
    virtual QString juncaoLateral() const { return {}; }
    // `quantos` (a parameter) values of a sequence taken at once: every value, one per row, or, where
    // `blocoContiguo`, the last of a contiguous block (the sequence is a row the transaction holds).
    virtual QString proximosValores(const QString& sequencia, const QString& quantos) const = 0;
    virtual bool blocoContiguo() const { return false; }
    // Appended to a SELECT that must lock the rows it reads until the transaction ends.
    virtual QString bloqueioLinhas() const { return QStringLiteral(" FOR UPDATE"); }
    // The same, failing at once (the busy error) when another session holds one of the rows.
    virtual QString bloqueioLinhasSemEspera() const { return bloqueioLinhas() + QStringLiteral(" NOWAIT"); }
    // Digits of a text expression (NORVA.SO_NUMERO).
    QString somenteNumeros(const QString& expr) const { return rotina("NORVA.SO_NUMERO") + "(" + expr + ")"; }
    // Date part of a date-time expression.
    virtual QString dataDe(const QString& expr) const = 0;

    // A column name as the host's statements write it unquoted (upper case), as this engine names the
    // column in a result; quoted names (any lower-case letter) are kept.
    virtual QString nomeColuna(const QString& nome) const { return nome; }
    // Any column as text, so a search can compare a number or a date as it would a name.
    virtual QString comoTexto(const QString& expr) const { return "CAST(" + expr + " AS VARCHAR(4000))"; }
    // A case-sensitive "starts with", "ends with" or "contains" test of `expr` against the parameter
    // :`parametro`, bound to padraoTrecho(texto, …): the text's own characters never act as wildcards.
    enum class Trecho { Inicio, Fim, Meio };
    virtual QString casaTrecho(const QString& expr, const QString& parametro) const {
        return expr + " LIKE :" + parametro + " ESCAPE '!'";
    }
    virtual QString padraoTrecho(QString texto, Trecho t) const {
        texto.replace("!", "!!").replace("%", "!%").replace("_", "!_");
        return (t == Trecho::Inicio ? QString() : QStringLiteral("%")) + texto +
               (t == Trecho::Fim ? QString() : QStringLiteral("%"));
    }

    static std::unique_ptr<Dialeto> para(Motor m);
};

} // namespace cobranca
