// Business routines of the embedded installation (packages PKG_REMESSA, PKG_TITULO_RECEBER, …).
#include <sqlite3.h>

namespace cobranca {

void registrarRotinasBancoSqlite(sqlite3* h, void* sessao) {
    (void)h;
    (void)sessao;
}

} // namespace cobranca
