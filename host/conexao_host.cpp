// How the stand-in host finds its installation and connects the library to it, as the real host does:
// the connection settings text through DBSyncXE, then the company through SetEmpresa.
#include "comandos.h"

#include "cobranca/exports.h"
#include "session/configuracao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QRegularExpression>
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
        opcao(args, "--empresa", cobranca::Configuracao::carregar().valor("host/empresa")).trimmed();
    if (empresa.isEmpty()) return QStringLiteral("1");
    // The library takes any text as a company number (a word becomes 0); the host refuses it up front.
    static const QRegularExpression codigo(QStringLiteral("^[1-9][0-9]{0,8}$"));
    if (!codigo.match(empresa).hasMatch())
        throw cobranca::Erro(
            QStringLiteral("A empresa deve ser informada pelo seu código numérico (recebido \"%1\").")
                .arg(empresa));
    return empresa;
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
    const QString empresa = empresaPadrao(args);
    c->setParametro("DEFAULT COMPANY", empresa);
    c->open();
    cobranca::Consulta q(*c, "SELECT 1 FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
    q.bind("empresa", empresa.toInt()).exec();
    if (!q.next())
        throw cobranca::Erro(QStringLiteral("Empresa %1 não encontrada no banco de dados.").arg(empresa));
    return c;
}

void conectarBiblioteca(const QStringList& args) {
    const cobranca::Configuracao cfg = cobranca::Configuracao::carregar();
    const QString empresa = empresaPadrao(args);
    // The library would open a session for a company that does not exist: checked on a connection of
    // the host's own first.
    conexaoDoHost(args, QStringLiteral("HostEmpresa"));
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
