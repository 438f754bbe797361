// `cobranca janela retorno`: the return register window over the configured installation (the demo one
// by default), opened as the host opens it: DBSyncXE, SetEmpresa, then Ex_F_ArquivoRetorno.
#include "comandos.h"

#include <QApplication>
#include <cstdio>

namespace host {

namespace {

int executar(const QStringList& args) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "cobranca: janelas precisam de uma sessão gráfica.\n");
        return 2;
    }
    conectarBiblioteca(args);
    // Modal: the clock check runs first, as in the host; --sem-espera shows it and runs the event loop
    // until the window is closed.
    using ExFArquivoRetorno = void (*)(void*, bool);
    auto exibir = reinterpret_cast<ExFArquivoRetorno>(exportacao("Ex_F_ArquivoRetorno"));
    if (flag(args, "--sem-espera")) {
        exibir(nullptr, false);
        QApplication::setQuitOnLastWindowClosed(true);
        return QApplication::exec();
    }
    exibir(nullptr, true);
    return 0;
}

} // namespace

REGISTRAR_COMANDO("janela retorno", "abre a janela de arquivos de retorno",
                  "[--servidor S] [--empresa N] [--sem-espera]\n\n"
                  "Conecta a biblioteca e abre a janela \"Arquivo de Retorno\" como o host a abre\n"
                  "(Ex_F_ArquivoRetorno). Sem --sem-espera a janela é modal e compara antes o relógio do\n"
                  "servidor com o local; com --sem-espera ela é mostrada sem essa verificação.",
                  executar);

} // namespace host
