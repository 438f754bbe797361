#pragma once
// The host routines of the embedded installation. The real host keeps them in its own database; the
// stand-in host and the tests make every SQLite connection of the process carry them (SQL functions).
namespace cobranca::db {

// From now on every SQLite connection this process opens gets the routines; calling it again is harmless.
void ativarRotinasSqlite();

} // namespace cobranca::db
