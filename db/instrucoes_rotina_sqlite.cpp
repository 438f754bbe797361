// The routines' prepared statements per connection. They are finalized as the connection starts to
// close (its close trace comes before the engine checks for statements still open): a statement left
// behind would keep the connection, and its files, open.
#include "db/sessao_sqlite.h"

#include <mutex>
#include <unordered_map>

namespace cobranca::db {

namespace {

using Instrucoes = std::unordered_map<const char*, sqlite3_stmt*>;

std::mutex& trava() {
    static std::mutex m;
    return m;
}

std::unordered_map<sqlite3*, Instrucoes>& porConexao() {
    static auto* mapa = new std::unordered_map<sqlite3*, Instrucoes>;
    return *mapa;
}

int aoFechar(unsigned tipo, void*, void* conexao, void*) {
    if (tipo != SQLITE_TRACE_CLOSE) return 0;
    Instrucoes instrucoes;
    {
        std::lock_guard l(trava());
        auto it = porConexao().find(static_cast<sqlite3*>(conexao));
        if (it == porConexao().end()) return 0;
        instrucoes = std::move(it->second);
        porConexao().erase(it);
    }
    for (auto& [sql, st] : instrucoes) sqlite3_finalize(st);
    return 0;
}

} // namespace

void guardarInstrucoesRotina(sqlite3* h) {
    {
        std::lock_guard l(trava());
        porConexao()[h];
    }
    sqlite3_trace_v2(h, SQLITE_TRACE_CLOSE, aoFechar, nullptr);
}

InstrucaoRotina::InstrucaoRotina(sqlite3* db, const char* sql) {
    sqlite3_stmt** guardada = nullptr;
    {
        std::lock_guard l(trava());
        auto it = porConexao().find(db);
        if (it != porConexao().end()) guardada = &it->second[sql];
    }
    if (guardada && *guardada && !sqlite3_stmt_busy(*guardada)) {
        st_ = *guardada;
        return;
    }
    const bool guardar = guardada && !*guardada;
    if (sqlite3_prepare_v3(db, sql, -1, guardar ? SQLITE_PREPARE_PERSISTENT : 0, &st_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        return;
    }
    if (guardar)
        *guardada = st_;
    else
        proprio_ = true;
}

InstrucaoRotina::~InstrucaoRotina() {
    if (!st_) return;
    if (proprio_) {
        sqlite3_finalize(st_);
        return;
    }
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

} // namespace cobranca::db
