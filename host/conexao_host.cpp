// How the stand-in host finds its installation and connects the library to it, as the real host does:
// the connection settings text through DBSyncXE, then the company through SetEmpresa.
#include "comandos.h"

#include "cobranca/exports.h"
#include "session/configuracao.h"
#include "session/erros.h"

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

void conectarBiblioteca(const QStringList& args) {
    const cobranca::Configuracao cfg = cobranca::Configuracao::carregar();
    QString empresa = opcao(args, "--empresa", cfg.valor("host/empresa"));
    if (empresa.isEmpty()) empresa = "1";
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
