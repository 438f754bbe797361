// Business routines of the embedded installation: the packages PKG_NORVA (rights, user),
// PKG_TITULO_RECEBER, PKG_INSTRUCAO_COBRANCA and the account rules of PKG_CONTA_CORRENTE. Each runs its
// query on the connection that called it, so it sees that connection's open transaction.
#include "db/sessao_sqlite.h"

#include <QString>

namespace cobranca {

namespace db {

// Binds the arguments in order to ?1, ?2 and so on: a null QVariant as SQL null, Double as a real,
// Int and LongLong as 64-bit integers, and any other type through its string form as UTF-8 text.
// Only one step is taken, so only the first row's first column is read; a lookup that can match
// several rows should order them.
QVariant consultarValor(sqlite3* db, const char* sql, std::initializer_list<QVariant> args,
                        QByteArray* erro) {
    // The statement comes from the connection's cache keyed by the address of `sql`, so callers
    // pass string literals.
    const InstrucaoRotina instrucao(db, sql);
    sqlite3_stmt* st = instrucao.get();
    if (!st) {
        // A statement that did not prepare yields a null result; the engine's message is copied
        // only when the caller asked for it.
        if (erro) *erro = sqlite3_errmsg(db);
        return {};
    }
    int i = 1;
    // SQLITE_TRANSIENT makes the engine copy the text, which is needed because the UTF-8 buffer is
    // a temporary that ends with the bind call.
    for (const QVariant& a : args) {
        if (a.isNull())
            sqlite3_bind_null(st, i);
        else if (a.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, a.toDouble());
        else if (a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int)
            sqlite3_bind_int64(st, i, a.toLongLong());
        else
            sqlite3_bind_text(st, i, a.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        // Parameter indexes in SQLite start at 1.
        ++i;
    }
    QVariant r;
    const int rc = sqlite3_step(st);
    // SQLITE_DONE leaves `r` null with no error, so "no row" and "a null column" look the same to
    // the caller; a user with no DIREITO_USUARIO row reads as null.
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER:
            r = QVariant(qlonglong(sqlite3_column_int64(st, 0)));
            break;
        case SQLITE_FLOAT:
            r = QVariant(sqlite3_column_double(st, 0));
            break;
        case SQLITE_NULL:
            break;
        default:
            // Text and blob columns both come back as a QString.
            r = QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        }
    } else if (rc != SQLITE_DONE && erro) {
        *erro = sqlite3_errmsg(db);
    }
    return r;
}

void resultado(sqlite3_context* ctx, const QVariant& v) {
    if (v.isNull())
        sqlite3_result_null(ctx);
    else if (v.typeId() == QMetaType::Double)
        sqlite3_result_double(ctx, v.toDouble());
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_result_int64(ctx, v.toLongLong());
    else {
        // A bool or any other QVariant type reaches this branch and is returned as its string
        // form, e.g. true becomes the text "true".
        const QByteArray t = v.toString().toUtf8();
        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
}

// Argument as the routine binds it: integers stay integers, everything else keeps its storage class.
QVariant argumento(sqlite3_value* v) {
    // Blob arguments fall to the default branch and are passed on as text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(QString::fromUtf8(textoDe(v)));
    }
}

namespace {

// Any prepare or step error becomes the SQL function's error, so the calling statement fails
// instead of seeing a null.
void responder(sqlite3_context* ctx, const char* sql, std::initializer_list<QVariant> args) {
    QByteArray erro;
    const QVariant v = consultarValor(sqlite3_context_db_handle(ctx), sql, args, &erro);
    if (!erro.isEmpty()) {
        sqlite3_result_error(ctx, erro.constData(), int(erro.size()));
        return;
    }
    resultado(ctx, v);
}

// Rights of the logged-in user; a missing row gives null, which the windows read as 0.
template <const char* Sql> void direito(sqlite3_context* ctx, int, sqlite3_value**) {
    // The session is the user data given at registration, so direito must be registered with the
    // session pointer as its data.
    responder(ctx, Sql, {QString::fromUtf8(sessaoDe(ctx)->usuario)});
}
constexpr char kNoInsert[] = "SELECT NO_INSERT FROM NORVA.DIREITO_USUARIO WHERE USUARIO = ?1";
constexpr char kNoUpdate[] = "SELECT NO_UPDATE FROM NORVA.DIREITO_USUARIO WHERE USUARIO = ?1";
constexpr char kNoDelete[] = "SELECT NO_DELETE FROM NORVA.DIREITO_USUARIO WHERE USUARIO = ?1";

// Answered from the session without a query.
void getUsuario(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray& u = sessaoDe(ctx)->usuario;
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void getIdUsuario(sqlite3_context* ctx, int, sqlite3_value**) {
    // COALESCE turns an unknown name into 0 rather than null.
    responder(ctx, "SELECT COALESCE((SELECT ID_USUARIO FROM NORVA.USUARIO WHERE NOME = ?1), 0)",
              {QString::fromUtf8(sessaoDe(ctx)->usuario)});
}

// Open value: the amount minus what receipts (of the title or of its invoice) already settled.
void valorAberto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Example: a title of 100.00 with 30.00 in title receipts and 80.00 in invoice receipts gives
    // 100 - 30 - 80 = -10, which the two-argument MAX raises to 0; the result is rounded to 2
    // places. An unknown title gives null, since the query returns no row.
    responder(ctx,
              "SELECT ROUND(MAX(T.VALOR"
              " - COALESCE((SELECT SUM(R.VALOR_BRUTO) FROM NORVA_FIN.RECEBIMENTO_TITULO R"
              "             WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0)"
              " - COALESCE((SELECT SUM(F.VALOR_BRUTO) FROM NORVA_FIN.RECEBIMENTO_FATURA F"
              "             WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0), 0), 2)"
              " FROM NORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = ?1",
              {argumento(argv[0])});
}

// 'RET': the internal instruction of a bank's occurrence (return-side instructions only);
// 'REM': the bank's movement code of an internal remittance instruction.
void trocaInstrucao(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The mode is trimmed and upper-cased, so ' rem ' selects REM; every other value, including
    // 'RET' and null, takes the return branch.
    const QByteArray modo = textoDe(argv[2]).trimmed().toUpper();
    // Several bank rows for the same instruction are possible; the one with the lowest
    // ID_INSTRUCAO_BANCO wins in both directions.
    if (modo == "REM")
        responder(ctx,
                  "SELECT IB.CODIGO_INSTRUCAO FROM NORVA_FIN.INSTRUCAO_BANCO IB"
                  " JOIN NORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
                  "IB.CODIGO_INSTRUCAO_COBRANCA"
                  " WHERE IB.CODIGO_BANCO = ?1 AND IB.CODIGO_INSTRUCAO_COBRANCA = ?2 AND IC.GERA_REMESSA = 1"
                  " ORDER BY IB.ID_INSTRUCAO_BANCO LIMIT 1",
                  {argumento(argv[0]), argumento(argv[1])});
    else
        responder(
            ctx,
            "SELECT IB.CODIGO_INSTRUCAO_COBRANCA FROM NORVA_FIN.INSTRUCAO_BANCO IB"
            " JOIN NORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
            "IB.CODIGO_INSTRUCAO_COBRANCA"
            " WHERE IB.CODIGO_BANCO = ?1 AND IB.CODIGO_INSTRUCAO = ?2 AND COALESCE(IC.GERA_REMESSA, 0) = 0"
            " ORDER BY IB.ID_INSTRUCAO_BANCO LIMIT 1",
            {argumento(argv[0]), argumento(argv[1])});
}

} // namespace

} // namespace db

void registrarContaCorrenteRetornoSqlite(sqlite3* h);
void registrarRemessaSqlite(sqlite3* h);

// Only the rights and user functions get `sessao` as user data, because they read the logged-in
// user from it; none of these registrations passes a destructor, so none of them frees the
// session. No function here is marked deterministic, since each result depends on tables or
// session state.
void registrarRotinasBancoSqlite(sqlite3* h, void* sessao) {
    const int f = SQLITE_UTF8;
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_NO_INSERT", 0, f, sessao, db::direito<db::kNoInsert>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_NO_UPDATE", 0, f, sessao, db::direito<db::kNoUpdate>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_NO_DELETE", 0, f, sessao, db::direito<db::kNoDelete>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_USUARIO", 0, f, sessao, db::getUsuario, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_ID_USUARIO", 0, f, sessao, db::getIdUsuario, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_FIN_PKG_TITULO_RECEBER_VALOR_ABERTO", 1, f, nullptr, db::valorAberto,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_FIN_PKG_INSTRUCAO_COBRANCA_TROCA_INSTRUCAO_COBRANCA", 3, f, nullptr,
                               db::trocaInstrucao, nullptr, nullptr, nullptr);
    // These two register the account and remittance routines, so the whole business layer is
    // installed by this single call.
    registrarContaCorrenteRetornoSqlite(h);
    registrarRemessaSqlite(h);
}

} // namespace cobranca
