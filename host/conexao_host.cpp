// How the stand-in host finds its installation and connects the library to it, as the real host does:
// the connection settings text through DBSyncXE, then the company through SetEmpresa.
#include "comandos.h"

#include "cobranca/exports.h"
#include "session/configuracao.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QStandardPaths>
#include <QStringEncoder>

namespace host {

QString servidorPadrao(const QStringList& args) {
    const QString servidor = opcao(args, "--servidor");
    if (!servidor.isEmpty()) return servidor;
    const QString configurado = cobranca::Configuracao::carregar().valor("host/servidor");
    if (!configurado.isEmpty()) return configurado;
    return "sqlite:" + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           "/cobranca/demo";
}

QString empresaPadrao(const QStringList& args) {
    const QString empresa =
        opcao(args, "--empresa", cobranca::Configuracao::carregar().valor("host/empresa"));
    return empresa.isEmpty() ? QStringLiteral("1") : empresa;
}

std::unique_ptr<cobranca::Conexao> conexaoDoHost(const QStringList& args, const QString& nome) {
    const cobranca::Configuracao cfg = cobranca::Configuracao::carregar();
    auto c = std::make_unique<cobranca::Conexao>(nome);
    // The same session set-up as the library's own connection (role, NLS, company).
    c->afterConnect = [](cobranca::Conexao& con) {
        cobranca::TGlobal_Library::DBXConnectionAfterConnect(con);
    };
    c->database = servidorPadrao(args);
    c->userName = cfg.valor("host/usuario");
    c->password = cfg.valor("host/senha");
    c->setParametro("DEFAULT COMPANY", empresaPadrao(args));
    c->open();
    return c;
}

void conectarBiblioteca(const QStringList& args) {
    const cobranca::Configuracao cfg = cobranca::Configuracao::carregar();
    const QString empresa = empresaPadrao(args);
    const QString texto =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4")
            .arg(servidorPadrao(args), cfg.valor("host/usuario"), cfg.valor("host/senha"), empresa);
    // The library reads the text in the system's single-byte code page.
    QStringEncoder ansi("windows-1252");
    const QByteArray bytes = ansi(texto);
    auto dbSync = reinterpret_cast<DBSyncXE_t>(exportacao("DBSyncXE"));
    dbSync(nullptr, nullptr, bytes.constData());
    auto setEmpresa = reinterpret_cast<SetEmpresa_t>(exportacao("SetEmpresa"));
    setEmpresa(empresa.toDouble());
}

} // namespace host
