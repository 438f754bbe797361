/*
 * Shows the return-file register window, which a replaceable factory makes (by default an empty
 * dialog). g_registro follows the last window made; being a QPointer, it turns null once that
 * window is destroyed. Non-modal windows delete themselves on close; modal ones pass a server
 * clock check, run, and are then deleted here.
 */
#include "library/registro_retorno.h"

#include "library/biblioteca.h"
#include "session/utilitarios.h"
#include "text/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace cobranca {

namespace {
QPointer<QWidget> g_registro;

QWidget* janelaVazia() {
    auto* w = new QDialog();
    w->setWindowTitle(QStringLiteral("Arquivo de Retorno"));
    w->resize(900, 600);
    return w;
}
FabricaArquivoRetorno g_fabrica = &janelaVazia;
} // namespace

QWidget* F_ArquivoRetorno() {
    return g_registro.data();
}

void definirFabricaArquivoRetorno(FabricaArquivoRetorno f) {
    // A null factory puts the default empty dialog back, so g_fabrica is never null when
    // ExibeArquivoRetorno calls it.
    g_fabrica = f ? f : &janelaVazia;
}

void ExibeArquivoRetorno(bool modal) {
    QWidget* w = g_fabrica();
    g_registro = w;
    if (!modal) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return;
    }
    // A clock error leaves the window created but neither shown nor destroyed.
    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!relogiosProximos(servidor, local)) {
        dialogs().mensagem(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                           alerta);
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
    } else {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        while (w->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    delete w;
}

} // namespace cobranca
