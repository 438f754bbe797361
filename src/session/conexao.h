#pragma once
// The library's database connection (DBXConnection): one engine chosen by the server name, a session
// set-up run after every connect, and a cache of prepared statements that lives as long as the link.
#include "session/dialeto.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <unordered_map>

class QSqlError;

class QSqlQuery;

namespace cobranca {

class Conexao {
public:
    explicit Conexao(QString nomeConexao = QStringLiteral("OracleConnection"));
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Connection parameters, as DBSyncXE fills them.
    QString database;
    QString userName;
    QString password;
    void setParametro(const QString& nome, const QString& valor) { parametros_[nome] = valor; }
    QString parametro(const QString& nome) const { return parametros_.value(nome); }

    // Runs after every successful connect; an exception closes the connection again and propagates.
    std::function<void(Conexao&)> afterConnect;

    // "sqlite:PASTA" or a folder path: the embedded installation; "postgresql://…", "postgres://…" or a
    // libpq "chave=valor …" text: PostgreSQL.
    static Motor motorDe(const QString& servidor);
    // The key/value pairs of a libpq connection text ("host=/tmp/pg port = 5432 password='a b'"):
    // spaces around '=', values in single quotes with backslash escapes. A malformed text throws
    // ErroBanco.
    static QList<QPair<QString, QString>> paresConninfo(const QString& servidor);

    void open();
    void close();
    bool isOpen() const;

    Motor motor() const { return dialeto_->motor(); }
    const Dialeto& dialeto() const { return *dialeto_; }
    QSqlDatabase& db() { return db_; }

    // Transactions (read committed on PostgreSQL; an immediate write lock on SQLite so two writers never
    // deadlock half-way).
    void iniciarTransacao();
    void commit();
    void rollback();
    bool emTransacao() const { return emTransacao_; }
    // The error is another session's lock (SQLite: busy or locked; PostgreSQL: lock not available,
    // deadlock): the caller says the database is busy, whatever the statement was for.
    bool ocupado(const QSqlError& e) const;
    static QString mensagemOcupado(const QSqlError& e);

    // Prepared statements reused per connection, keyed by text. Handed out by Consulta only.
    QSqlQuery* reservar(const QString& sql, bool& doCache);
    void devolver(const QString& sql, QSqlQuery* q, bool doCache);
    int preparacoes() const { return preparacoes_; }
    // Statements run so far, and an optional observer of their texts (never of their values): used to
    // count statements per line and to check the order of the session set-up.
    qint64 execucoes() const { return execucoes_; }
    std::function<void(const QString& sql)> observador;
    void registrarExecucao(const QString& sql) {
        ++execucoes_;
        if (observador) observador(sql);
    }

private:
    void abrirSqlite(const QString& pasta);
    void abrirPostgres(const QString& servidor);
    void limparCache();

    QString nome_;
    QSqlDatabase db_;
    QMap<QString, QString> parametros_;
    std::unique_ptr<Dialeto> dialeto_;
    struct Preparada {
        std::unique_ptr<QSqlQuery> query;
        bool emUso = false;
    };
    std::unordered_map<QString, Preparada> cache_;
    bool emTransacao_ = false;
    int preparacoes_ = 0;
    qint64 execucoes_ = 0;
};

} // namespace cobranca
