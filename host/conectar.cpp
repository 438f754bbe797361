// `cobranca conectar`: connects the library as the host does and shows the server's clock and company.
#include "comandos.h"

#include "session/conexao.h"
#include "session/configuracao.h"
#include "session/global_library.h"
#include "session/utilitarios.h"

#include <cstdio>

namespace host {

namespace {

int executar(const QStringList& args) {
    conectarBiblioteca(args);
    // The host's own second connection reads what the library's session sees.
    const auto conexao = conexaoDoHost(args, QStringLiteral("Host"));
    cobranca::Conexao& c = *conexao;
    const int codigo = cobranca::EmpresaAtual(c);
    const QString nome =
        cobranca::BuscaValor(c, "NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", codigo).toString();
    std::printf("Conectado: servidor %s, empresa %d%s\n",
                qUtf8Printable(cobranca::DataHoraServidor(c).toString("yyyy-MM-dd HH:mm:ss")), codigo,
                nome.isEmpty() ? "" : qUtf8Printable(" (" + nome + ")"));
    return 0;
}

} // namespace

REGISTRAR_COMANDO(
    "conectar", "conecta a biblioteca ao banco e mostra a hora do servidor e a empresa",
    "[--servidor S] [--empresa N]\n\n"
    "Conecta a biblioteca (DBSyncXE e SetEmpresa) com as configurações do host e mostra a data e\n"
    "hora do servidor e a empresa da sessão.",
    executar);

} // namespace host
