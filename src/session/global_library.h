#pragma once
// The library's single container of shared database objects.
#include "session/conexao.h"

namespace cobranca {

class TGlobal_Library {
public:
    TGlobal_Library();
    ~TGlobal_Library();

    Conexao DBXConnection{QStringLiteral("OracleConnection")};
    Conexao SQLconectionThreads{QStringLiteral("OracleConnection")};

    // Role, national-language settings and company, on every connect of DBXConnection.
    static void DBXConnectionAfterConnect(Conexao& c);

    // Company code from the "DEFAULT COMPANY" text: a number in the process's locale, 0 when empty or
    // not a number.
    static double empresaDe(const QString& texto);

    // The role password of the installation (settings file); empty when none is configured.
    static QString senhaPapel();
};

// The process-wide instance; throws when the library is not loaded (or after LibExit).
TGlobal_Library& Global_Library();
// The main connection, for every statement of the library.
Conexao& DBXConnection();

namespace detalhe {
void definirGlobalLibrary(TGlobal_Library* g);
}

} // namespace cobranca
