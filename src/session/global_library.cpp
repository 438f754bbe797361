#include "session/global_library.h"

#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QCryptographicHash>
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
    DBXConnection.afterConnect = [](Conexao& c) { DBXConnectionAfterConnect(c); };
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
    // 1. The application role. The password itself never goes to the database: the installation hands
    //    out a salt and a one-time challenge, and the session answers with
    //    sha256(challenge + sha256(salt + password)), so neither a statement log nor a replay reveals it.
    {
        QString sal, desafio;
        {
            Consulta q(c, "SELECT " + d.rotina("NORVA.DESAFIO_PAPEL") + "() AS DESAFIO");
            q.exec();
            const QString r = q.next() ? q.valor(0).toString() : QString();
            sal = r.section('|', 0, 0);
            desafio = r.section('|', 1);
        }
        const QByteArray resumo =
            QCryptographicHash::hash((sal + senhaPapel()).toUtf8(), QCryptographicHash::Sha256).toHex();
        const QByteArray prova =
            QCryptographicHash::hash(desafio.toUtf8() + resumo, QCryptographicHash::Sha256).toHex();
        Consulta q(c, "SELECT " + d.rotina("NORVA.SET_ROLE_NORVA_USER") + "(:prova)");
        q.bind("prova", QString::fromLatin1(prova)).exec();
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
