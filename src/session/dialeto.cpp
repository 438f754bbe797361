#include "session/dialeto.h"

#include <QStringList>

namespace cobranca {

namespace {

// SQLite has neither sequences nor packages: a sequence is a one-row table whose VALOR is advanced
// inside the caller's transaction, and a routine is a C++ function registered on each connection under
// the host name with its dots turned into underscores.
class DialetoSqlite final : public Dialeto {
public:
    Motor motor() const override { return Motor::SQLite; }
    QString proximoValor(const QString& s) const override {
        return "UPDATE " + s + " SET VALOR = VALOR + 1 RETURNING VALOR AS SEQUENCIAL";
    }
    QString proximosValores(const QString& s, const QString& quantos) const override {
        return "UPDATE " + s + " SET VALOR = VALOR + CAST(:" + quantos +
               " AS INTEGER) RETURNING VALOR AS SEQUENCIAL";
    }
    bool blocoContiguo() const override { return true; }
    QString linhasDeJson(const QString& parametro, const QStringList& colunas) const override {
        QStringList c;
        for (int i = 0; i < colunas.size(); ++i)
            c << QStringLiteral("json_extract(value, '$[%1]') AS %2").arg(i).arg(colunas[i]);
        return "(SELECT " + c.join(", ") + " FROM json_each(:" + parametro + "))";
    }
    // Values keep the type they were bound with; the column's affinity converts them as it stores them.
    QString tipado(const QString& e, const QString&) const override { return e; }
    QString agora() const override { return "strftime('%Y-%m-%d %H:%M:%S','now','localtime')"; }
    QString hoje() const override { return "date('now','localtime')"; }
    QString rotina(const QString& n) const override { return QString(n).replace('.', '_').toUpper(); }
    QString dataDe(const QString& e) const override { return "date(" + e + ")"; }
    // No row locks: a transaction here starts with the database's write lock (BEGIN IMMEDIATE).
    QString bloqueioLinhas() const override { return {}; }
    QString bloqueioLinhasSemEspera() const override { return {}; }
    QString comoTexto(const QString& e) const override { return "CAST(" + e + " AS TEXT)"; }
    // LIKE ignores the case of ASCII letters here; GLOB does not, and takes [x] for a literal x.
    QString casaTrecho(const QString& e, const QString& p) const override { return e + " GLOB :" + p; }
    QString padraoTrecho(QString texto, Trecho t) const override {
        QString escapado;
        for (QChar c : texto) {
            if (c == '*' || c == '?' || c == '[')
                escapado += QStringLiteral("[") + c + QStringLiteral("]");
            else
                escapado += c;
        }
        return (t == Trecho::Inicio ? QString() : QStringLiteral("*")) + escapado +
               (t == Trecho::Fim ? QString() : QStringLiteral("*"));
    }
};

// PostgreSQL: one schema per package, so NORVA_FIN.PKG_REMESSA.X becomes norva_fin_pkg_remessa.x.
class DialetoPostgres final : public Dialeto {
public:
    Motor motor() const override { return Motor::PostgreSQL; }
    QString proximoValor(const QString& s) const override {
        return "SELECT nextval('" + s.toLower() + "') AS SEQUENCIAL";
    }
    QString proximosValores(const QString& s, const QString& quantos) const override {
        return "SELECT nextval('" + s.toLower() +
               "') AS SEQUENCIAL FROM generate_series(1, CAST(:" + quantos + " AS INTEGER)) ORDER BY 1";
    }
    QString linhasDeJson(const QString& parametro, const QStringList& colunas) const override {
        QStringList c;
        for (int i = 0; i < colunas.size(); ++i)
            c << QStringLiteral("CAST(value->>%1 AS BIGINT) AS %2").arg(i).arg(colunas[i]);
        return "(SELECT " + c.join(", ") + " FROM json_array_elements(CAST(:" + parametro + " AS JSON)))";
    }
    QString juncaoLateral() const override { return QStringLiteral("LATERAL "); }
    QString agora() const override { return "LOCALTIMESTAMP(0)"; }
    QString hoje() const override { return "CURRENT_DATE"; }
    QString rotina(const QString& n) const override {
        QStringList partes = n.toLower().split('.');
        if (partes.size() == 3) return partes[0] + "_" + partes[1] + "." + partes[2];
        return partes.join('.');
    }
    QString dataDe(const QString& e) const override { return "CAST(" + e + " AS DATE)"; }
    QString comoTexto(const QString& e) const override { return "CAST(" + e + " AS VARCHAR)"; }
    // Unquoted names fold to lower case here.
    QString nomeColuna(const QString& n) const override { return n == n.toUpper() ? n.toLower() : n; }
};

} // namespace

std::unique_ptr<Dialeto> Dialeto::para(Motor m) {
    if (m == Motor::SQLite) return std::make_unique<DialetoSqlite>();
    return std::make_unique<DialetoPostgres>();
}

} // namespace cobranca
