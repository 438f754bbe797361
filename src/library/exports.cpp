// The frame's exports. No export catches errors: they reach the host as its own exceptions.
#include "cobranca/exports.h"

#include "library/biblioteca.h"
#include "library/registro_retorno.h"
#include "session/consulta.h"
#include "session/global_library.h"
#include "session/utilitarios.h"
#include "text/dialogs.h"

#include <QStringDecoder>

using namespace cobranca;

void DBSyncXE(void*, void*, const char* configuracao) {
    Biblioteca::exigirCarregada();
    // (1) The library's dialogs need no hidden owner window under Qt.
    // (2) The text is in the system's single-byte code page.
    QStringDecoder ansi("windows-1252");
    const ConfiguracaoConexao c = lerConfiguracaoConexao(ansi(QByteArray(configuracao ? configuracao : "")));
    // (3) In the order of the settings.
    Conexao& con = DBXConnection();
    con.close();
    con.database = c.servidor;
    con.userName = c.usuario;
    con.password = c.senha;
    con.setParametro("DEFAULT COMPANY", c.empresa);
    // (4) Opening runs the session set-up; on failure the connection stays closed.
    con.open();
}

void SetEmpresa(double empresa) {
    Biblioteca::exigirCarregada();
    Conexao& con = DBXConnection();
    Consulta q(con, "SELECT " + con.dialeto().rotina("NORVA.PKG_NORVA.SET_EMPRESA") + "(:empresa)");
    q.bind("empresa", empresa).exec();
}

void LibExit() {
    Biblioteca::finalizar();
}

void Ex_F_ArquivoRetorno(void*, bool modal) {
    Biblioteca::exigirCarregada();
    ExibeArquivoRetorno(modal);
}
