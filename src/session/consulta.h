#pragma once
// The one way a statement is run: taken from the connection's prepared-statement cache, bound by name
// (a placeholder left unbound is refused before the statement runs), executed, read, and handed back
// finished in every case.
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>

class QSqlQuery;
class QSqlRecord;

namespace cobranca {

class Conexao;

class Consulta {
public:
    Consulta(Conexao& conexao, QString sql);
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // `nome` without the colon, matched with the case it has in the text.
    Consulta& bind(const QString& nome, const QVariant& valor);
    // For statements written with `?` marks (a multi-row insert), by position from 0.
    Consulta& bind(int posicao, const QVariant& valor);
    Consulta& exec();
    bool next();

    QVariant valor(int coluna) const;
    QVariant valor(const QString& coluna) const;
    QString texto(const QString& coluna) const;
    double numero(const QString& coluna) const;
    QSqlRecord registro() const;
    int linhasAfetadas() const;
    QSqlQuery& query() { return *q_; }

    // Placeholders of a statement text (quotes, comments and "::" casts skipped).
    static QStringList placeholders(const QString& sql);
    // A null of a given kind; engines that type parameters need the kind.
    static QVariant nulo(QMetaType::Type tipo = QMetaType::QString) { return QVariant(QMetaType(tipo)); }

private:
    QVariant paraMotor(const QVariant& valor) const;

    Conexao& conexao_;
    QString sql_;
    QSqlQuery* q_ = nullptr;
    bool doCache_ = false;
    QSet<QString> esperados_;
    QSet<QString> ligados_;
};

// Dates as the library reads them from either engine (SQLite keeps ISO text).
QDate paraData(const QVariant& v);
QDateTime paraDataHora(const QVariant& v);

} // namespace cobranca
