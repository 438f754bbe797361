// Host routines of the embedded installation, registered as SQL functions on each SQLite connection.
// Names are the host's with dots turned into underscores (see Dialeto::rotina).
#include "db/rotinas_sqlite.h"

#include "db/sessao_sqlite.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <sqlite3.h>

namespace cobranca {

namespace {

using db::SessaoSqlite;

SessaoSqlite* sessao(sqlite3_context* ctx) {
    return db::sessaoDe(ctx);
}

QByteArray texto(sqlite3_value* v) {
    return db::textoDe(v);
}

// One value of the installation's own table (main.INSTALACAO).
QByteArray valorInstalacao(sqlite3* db, const char* chave) {
    sqlite3_stmt* st = nullptr;
    QByteArray r;
    if (sqlite3_prepare_v2(db, "SELECT VALOR FROM main.INSTALACAO WHERE CHAVE = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, chave, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return r;
}

QByteArray resumo(const QByteArray& sal, const QByteArray& segredo) {
    return QCryptographicHash::hash(sal + segredo, QCryptographicHash::Sha256).toHex();
}

void login(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QByteArray usuario = texto(argv[0]).toUpper();
    const QByteArray esperado = valorInstalacao(db, ("usuario." + usuario).constData());
    const QByteArray sal = valorInstalacao(db, "sal");
    if (esperado.isEmpty() || resumo(sal, texto(argv[1])) != esperado) {
        sqlite3_result_error(ctx, "usuário/senha inválidos; logon negado", -1);
        return;
    }
    sessao(ctx)->usuario = usuario;
    sqlite3_result_int(ctx, 1);
}

// The role check is a challenge and response, so the role password never travels to the database (a
// server would otherwise see it in the text of the statement): the session asks for a one-time
// challenge, then proves it knows the password with sha256(challenge + sha256(salt + password)).
void desafioPapel(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    QByteArray aleatorio(16, '\0');
    sqlite3_randomness(int(aleatorio.size()), aleatorio.data());
    sessao(ctx)->desafio = aleatorio.toHex();
    const QByteArray r = valorInstalacao(db, "sal") + "|" + sessao(ctx)->desafio;
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QByteArray esperado = valorInstalacao(db, "papel.NORVA_USER");
    const QByteArray desafio = sessao(ctx)->desafio;
    sessao(ctx)->desafio.clear();
    if (esperado.isEmpty() || desafio.isEmpty() || resumo(desafio, esperado) != texto(argv[0])) {
        sqlite3_result_error(ctx, "senha inválida para o papel NORVA_USER; papel não habilitado", -1);
        return;
    }
    sqlite3_result_int(ctx, 1);
}

void setNls(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, 1);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sessao(ctx)->empresa = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, 1);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, sessao(ctx)->empresa);
}

void soNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray t = texto(argv[0]), r;
    for (char c : t)
        if (c >= '0' && c <= '9') r += c;
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// UPPER and LOWER over the whole of Unicode, as the server engines do: the engine's own change ASCII
// letters only, so a search in capitals would never meet "JOSÉ" with "José".
template <bool Maiusculas> void caixaUnicode(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString t = QString::fromUtf8(texto(argv[0]));
    const QByteArray r = (Maiusculas ? t.toUpper() : t.toLower()).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

// Defined next to the routines that need it (db/); registering them here keeps one entry point.
void registrarRotinasBancoSqlite(sqlite3* h, void* sessao);

namespace {
void registrarRotinasSqlite(sqlite3* h) {
    auto* s = new SessaoSqlite;
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "INSTALACAO_LOGIN", 2, SQLITE_UTF8, s, login, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_DESAFIO_PAPEL", 0, SQLITE_UTF8, s, desafioPapel, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "NORVA_SET_ROLE_NORVA_USER", 1, SQLITE_UTF8, s, setRole, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "NORVA_SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr, setNls, nullptr,
                               nullptr, nullptr);
    // The session object is owned by the SET_EMPRESA registration and freed when the connection closes.
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_SET_EMPRESA", 1, SQLITE_UTF8, s, setEmpresa, nullptr,
                               nullptr, [](void* p) { delete static_cast<SessaoSqlite*>(p); });
    sqlite3_create_function_v2(h, "NORVA_PKG_NORVA_GET_EMPRESA", 0, SQLITE_UTF8, s, getEmpresa, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(h, "NORVA_SO_NUMERO", 1, det, nullptr, soNumero, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "UPPER", 1, det, nullptr, caixaUnicode<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "LOWER", 1, det, nullptr, caixaUnicode<false>, nullptr, nullptr, nullptr);
    registrarRotinasBancoSqlite(h, s);
    db::guardarInstrucoesRotina(h);
}

// An auto-extension runs on every connection the process opens, whichever copy of the session layer opens
// it: the library loaded by the host knows nothing of the test installation.
int aoAbrir(sqlite3* h, char**, const sqlite3_api_routines*) {
    registrarRotinasSqlite(h);
    return SQLITE_OK;
}
} // namespace

void db::ativarRotinasSqlite() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&aoAbrir));
}

} // namespace cobranca
