#include "session/global_library.h"

#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QLocale>

namespace cobranca {

namespace {
TGlobal_Library* g_global = nullptr;
}

namespace detalhe {
void definirGlobalLibrary(TGlobal_Library* g) {
    g_global = g;
}
} // namespace detalhe

TGlobal_Library& Global_Library() {
    if (!g_global) throw Erro(QStringLiteral("Biblioteca não inicializada ou já finalizada (LibExit)."));
    return *g_global;
}

Conexao& DBXConnection() {
    return Global_Library().DBXConnection;
}

TGlobal_Library::TGlobal_Library() {
    // The secondary connection exists for the host's other programs; nothing here opens it.
    SQLconectionThreads.close();
    DBXConnection.afterConnect = [this](Conexao& c) { DBXConnectionAfterConnect(c); };
}

TGlobal_Library::~TGlobal_Library() {
    DBXConnection.close();
    SQLconectionThreads.close();
}

double TGlobal_Library::empresaDe(const QString& texto) {
    bool ok = false;
    const double v = QLocale().toDouble(texto.trimmed(), &ok);
    return ok ? v : 0.0;
}

QString TGlobal_Library::senhaPapel() {
    return Configuracao::carregar().valor(Configuracao::SenhaPapel);
}

void TGlobal_Library::DBXConnectionAfterConnect(Conexao& c) {
    const Dialeto& d = c.dialeto();
    // 1. The application role. The password travels as a bound value, so no log of statement texts
    //    can ever show it.
    {
        Consulta q(c, "SELECT " + d.rotina("NORVA.SET_ROLE_NORVA_USER") + "(:senha)");
        q.bind("senha", senhaPapel()).exec();
    }
    // 2. National-language settings of the session.
    {
        Consulta q(c, "SELECT " + d.rotina("NORVA.SET_NLS_PARAMETERS") + "()");
        q.exec();
    }
    // 3. The company.
    {
        Consulta q(c, "SELECT " + d.rotina("NORVA.PKG_NORVA.SET_EMPRESA") + "(:empresa)");
        q.bind("empresa", empresaDe(c.parametro("DEFAULT COMPANY"))).exec();
    }
}

} // namespace cobranca
