#pragma once
// Entry points of the test installation that the session layer calls on the embedded engine. The real
// host keeps these routines in its own database; the embedded installation registers them as C++
// functions on each connection (db/).
struct sqlite3;

namespace cobranca {

// Registers every host routine on a freshly opened SQLite connection.
void registrarRotinasSqlite(sqlite3* handle);

} // namespace cobranca
