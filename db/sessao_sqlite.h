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

// A routine's statement, prepared once per connection and kept until the connection closes: a routine
// runs for every row of the statements that call it, and preparing its query each time cost more than
// running it. `sql` is a literal of the routine (its address is the key). The statement comes reset,
// and goes back reset; one already running (a routine reached again from inside itself) is not shared,
// a fresh one is prepared for the call and finalized after it.
class InstrucaoRotina {
public:
    InstrucaoRotina(sqlite3* db, const char* sql);
    ~InstrucaoRotina();
    InstrucaoRotina(const InstrucaoRotina&) = delete;
    InstrucaoRotina& operator=(const InstrucaoRotina&) = delete;
    // Null when the text did not prepare; the engine's error is on the connection then.
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    bool proprio_ = false;
};

// Keeps the routines' statements of connection `h` until it closes (called once as it opens).
void guardarInstrucoesRotina(sqlite3* h);

// Runs `sql` with the given arguments on the routine's own connection and gives the first column of
// the first row (a null QVariant when there is none). Errors become the routine's error.
QVariant consultarValor(sqlite3* db, const char* sql, std::initializer_list<QVariant> args,
                        QByteArray* erro = nullptr);

// Sets the result of a routine from a QVariant (null, integer, real or text).
void resultado(sqlite3_context* ctx, const QVariant& v);

} // namespace cobranca::db
