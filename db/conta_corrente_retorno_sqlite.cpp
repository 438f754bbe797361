// NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO on SQLite: an eponymous table-valued virtual
// table, so a statement can join it as `FROM <routine>(:conta, :titulo, :carteira) CCR` exactly as on
// PostgreSQL. It always yields one row (nulls when the account has no rule), so a join with it never
// drops the title it is joined to.
#include "db/sessao_sqlite.h"

#include <array>
#include <cstring>

namespace cobranca {

namespace {

// The order of these columns is load-bearing. The first four are the result columns, which filtrar
// copies from kRegra's row by index. The last three are the hidden argument columns. ArgConta
// marks where the arguments start, and NColunas sizes the cursor's value array. With NColunas = 7
// and ArgConta = 4, kArgumentos is 3.
enum Coluna { Liquidacao, Historico, TipoBaixa, Carteira, ArgConta, ArgTitulo, ArgCarteira, NColunas };
constexpr int kPrimeiroArgumento = ArgConta;
constexpr int kArgumentos = NColunas - kPrimeiroArgumento;

// The rule of the account for the carteira the bank returned, a rule without carteira otherwise; the
// carteira defaults to the one of the title's charging kind.
constexpr const char* kRegra =
    "SELECT R.SEQUENCIAL_CONTA_LIQUIDACAO, R.CODIGO_HISTORICO_BANCARIO, R.CODIGO_TIPO_BAIXA,"
    " COALESCE(R.CODIGO_CARTEIRA, (SELECT E.CODIGO_CARTEIRA FROM NORVA_FIN.TITULO_RECEBER T"
    "   JOIN NORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
    "   WHERE T.SEQUENCIAL_TITULO_RECEBER = ?2))"
    " FROM (SELECT 1) X LEFT JOIN (SELECT * FROM NORVA_FIN.CONTA_CORRENTE_RETORNO"
    "   WHERE SEQUENCIAL_CONTA_CORRENTE = ?1 AND (CARTEIRA_BANCO = ?3 OR CARTEIRA_BANCO IS NULL)"
    "   ORDER BY CARTEIRA_BANCO IS NULL, ID_CONTA_CORRENTE_RETORNO LIMIT 1) R ON 1 = 1";

// SQLite hands back a pointer to base, and every callback casts that pointer back to Tabela, so
// base must stay the first member. db is the connection kRegra runs on.
struct Tabela {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
};

// Holds one scan's values, indexed by Coluna: the three argument values in the hidden slots and
// the one result row in the first four. fim starts true, so a cursor that was never filtered
// already reports end of data.
struct Cursor {
    sqlite3_vtab_cursor base{};
    std::array<sqlite3_value*, NColunas> valores{};
    bool fim = true;
    // Frees each held value and nulls its slot. This lets filtrar refill a reused cursor without
    // leaking, and lets fechar release everything once.
    void limpar() {
        for (auto*& v : valores) {
            sqlite3_value_free(v);
            v = nullptr;
        }
    }
};

// The HIDDEN columns receive the call's arguments. SQLite maps the positional arguments of a
// table-valued call onto the hidden columns in declaration order, so (:conta, :titulo, :carteira)
// arrive as equality constraints on P_CONTA, P_TITULO and P_CARTEIRA.
int conectar(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** tabela, char**) {
    const int rc =
        sqlite3_declare_vtab(db, "CREATE TABLE x(SEQUENCIAL_CONTA_LIQUIDACAO, CODIGO_HISTORICO_BANCARIO,"
                                 " CODIGO_TIPO_BAIXA, CODIGO_CARTEIRA, P_CONTA HIDDEN,"
                                 " P_TITULO HIDDEN, P_CARTEIRA HIDDEN)");
    if (rc != SQLITE_OK) return rc;
    auto* t = new Tabela;
    t->db = db;
    *tabela = &t->base;
    return SQLITE_OK;
}

int desconectar(sqlite3_vtab* tabela) {
    delete reinterpret_cast<Tabela*>(tabela);
    return SQLITE_OK;
}

// Arguments are equality constraints on the hidden columns; idxNum says which ones arrived.
int melhorIndice(sqlite3_vtab*, sqlite3_index_info* info) {
    std::array<int, kArgumentos> restricao;
    restricao.fill(-1);
    // Constraints on result columns, and non-equality constraints, are ignored. An argument's
    // equality that is not usable in this plan is refused with SQLITE_CONSTRAINT, so the planner
    // only accepts plans where every given argument is known.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < kPrimeiroArgumento || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (!c.usable) return SQLITE_CONSTRAINT;
        restricao[c.iColumn - kPrimeiroArgumento] = i;
    }
    // Arguments get argvIndex values numbered densely from 1 in column order, and the mask records
    // which ones came. For example, with only conta and carteira given, they get argvIndex 1 and 2
    // and the mask is 0b101 = 5. filtrar walks the mask in the same order to match argv. omit
    // stops SQLite from rechecking the constraint.
    int proximo = 1, mascara = 0;
    for (int a = 0; a < kArgumentos; ++a) {
        if (restricao[a] < 0) continue;
        info->aConstraintUsage[restricao[a]].argvIndex = proximo++;
        info->aConstraintUsage[restricao[a]].omit = 1;
        mascara |= 1 << a;
    }
    info->idxNum = mascara;
    // Both the cost and the row estimate are 1, because each call yields exactly one row.
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int abrir(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    auto* c = new Cursor;
    *cursor = &c->base;
    return SQLITE_OK;
}

int fechar(sqlite3_vtab_cursor* cursor) {
    auto* c = reinterpret_cast<Cursor*>(cursor);
    c->limpar();
    delete c;
    return SQLITE_OK;
}

// Each present argument is duplicated, so the cursor owns it after argv goes away. An absent
// argument keeps a null slot and is bound as NULL to kRegra's ?1, ?2 or ?3, in the same order as
// the hidden columns.
int filtrar(sqlite3_vtab_cursor* cursor, int mascara, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(cursor);
    auto* t = reinterpret_cast<Tabela*>(cursor->pVtab);
    c->limpar();
    int n = 0;
    for (int a = 0; a < kArgumentos; ++a)
        if (mascara & (1 << a) && n < argc) c->valores[kPrimeiroArgumento + a] = sqlite3_value_dup(argv[n++]);
    const db::InstrucaoRotina instrucao(t->db, kRegra);
    // A null statement counts as failure, and binding is then skipped.
    sqlite3_stmt* st = instrucao.get();
    int rc = st ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        for (int a = 0; a < kArgumentos; ++a) {
            sqlite3_value* v = c->valores[kPrimeiroArgumento + a];
            rc = v ? sqlite3_bind_value(st, a + 1, v) : sqlite3_bind_null(st, a + 1);
            if (rc != SQLITE_OK) break;
        }
    }
    if (rc == SQLITE_OK) {
        // Only SQLITE_ROW counts as success. kRegra's outer SELECT 1 with LEFT JOIN always
        // produces a row, so an account with no rule still yields one row of nulls, apart from the
        // defaulted carteira.
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            for (int i = 0; i < kPrimeiroArgumento; ++i)
                c->valores[i] = sqlite3_value_dup(sqlite3_column_value(st, i));
            rc = SQLITE_OK;
        }
    }
    // The connection's message is copied into zErrMsg, replacing any earlier one, so that SQLite
    // can report why the call failed.
    if (rc != SQLITE_OK) {
        sqlite3_free(t->base.zErrMsg);
        t->base.zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(t->db));
    }
    // fim is false only after success, so a failed filter yields no rows and a good one yields
    // exactly one.
    c->fim = rc != SQLITE_OK;
    return rc == SQLITE_OK ? SQLITE_OK : SQLITE_ERROR;
}

// With only one row per call, advancing always reaches the end.
int proximo(sqlite3_vtab_cursor* cursor) {
    reinterpret_cast<Cursor*>(cursor)->fim = true;
    return SQLITE_OK;
}

int fimDados(sqlite3_vtab_cursor* cursor) {
    return reinterpret_cast<Cursor*>(cursor)->fim;
}

// The index i covers the hidden columns too, so reading an argument column returns the bound
// argument. An empty slot yields NULL.
int coluna(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int i) {
    sqlite3_value* v = reinterpret_cast<Cursor*>(cursor)->valores[i];
    if (v)
        sqlite3_result_value(ctx, v);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

// Every call yields a single row, so its rowid is the constant 1.
int linha(sqlite3_vtab_cursor*, sqlite3_int64* id) {
    *id = 1;
    return SQLITE_OK;
}

sqlite3_module modulo() {
    sqlite3_module m;
    // Zeroing the struct leaves every callback that is not assigned below null.
    std::memset(&m, 0, sizeof m);
    m.iVersion = 0;
    m.xConnect = conectar; // no xCreate: eponymous only, used as a table-valued function
    m.xBestIndex = melhorIndice;
    m.xDisconnect = desconectar;
    m.xOpen = abrir;
    m.xClose = fechar;
    m.xFilter = filtrar;
    m.xNext = proximo;
    m.xEof = fimDados;
    m.xColumn = coluna;
    m.xRowid = linha;
    return m;
}

} // namespace

// The static module outlives each connection registered with it, because SQLite keeps the pointer
// rather than a copy.
void registrarContaCorrenteRetornoSqlite(sqlite3* h) {
    static const sqlite3_module m = modulo();
    sqlite3_create_module(h, "NORVA_FIN_PKG_CONTA_CORRENTE_PPL_CONTA_CORRENTE_RETORNO", &m, nullptr);
}

} // namespace cobranca
