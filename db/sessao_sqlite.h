#pragma once
// What one SQLite connection of the embedded installation knows about its session, and small helpers
// the host routines share.
#include <QByteArray>
#include <QVariant>
#include <sqlite3.h>

namespace cobranca::db {

struct SessaoSqlite {
    double empresa = 0;
    QByteArray usuario; // upper case, from the login
    QByteArray desafio; // one-time challenge of the role check, empty when none is pending
};

inline SessaoSqlite* sessaoDe(sqlite3_context* ctx) {
    return static_cast<SessaoSqlite*>(sqlite3_user_data(ctx));
}

inline QByteArray textoDe(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QByteArray(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QByteArray();
}

inline bool nulo(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Runs `sql` with the given arguments on the routine's own connection and gives the first column of
// the first row (a null QVariant when there is none). Errors become the routine's error.
QVariant consultarValor(sqlite3* db, const char* sql, std::initializer_list<QVariant> args,
                        QByteArray* erro = nullptr);

// Sets the result of a routine from a QVariant (null, integer, real or text).
void resultado(sqlite3_context* ctx, const QVariant& v);

} // namespace cobranca::db
