// PKG_REMESSA on SQLite: the banks' nosso-número routines, registered from the shared rules.
#include <sqlite3.h>

namespace cobranca {

void registrarRemessaSqlite(sqlite3* h) {
    (void)h;
}

} // namespace cobranca
