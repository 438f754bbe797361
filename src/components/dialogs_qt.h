#pragma once
// The window system's message boxes and file dialogs, installed when the library runs under a
// QApplication.
#include "text/dialogs.h"

class QWidget;

namespace cobranca {

class DialogsQt : public Dialogs {
public:
    int mensagem(const QString& texto, int tipo) override;
    int confirmar(const QString& texto, const QString& titulo) override;
    int confirmarCancelavel(const QString& texto) override;
    QString abrirArquivo(const QString& titulo, const QString& filtro, const QString& pasta) override;
    QString salvarArquivo(const QString& titulo, const QString& filtro,
                          const QString& extensaoPadrao) override;

    // "Excel|*.xls|Todos|*.*" (pairs of description and patterns, the host's filter notation) as Qt
    // name filters: "Excel (*.xls)", "Todos (*.*)".
    static QStringList filtrosQt(const QString& filtro);
};

// Installs DialogsQt when a QApplication shows on a screen and nobody replaced the console default (a
// test that scripts its answers keeps its own; on the offscreen platform the console one stays).
void instalarDialogsQtSeJanelas();

} // namespace cobranca
