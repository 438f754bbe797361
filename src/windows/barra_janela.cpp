/*
 * These helpers give the return windows a shared tool bar look. barraJanela makes a white bar with
 * a gray bottom border, and botaoBarra adds to it a flat, bold, navy button at least 65×26 that
 * turns gray when disabled.
 */
#include "windows/barra_janela.h"

#include <QFont>
#include <QToolBar>
#include <QToolButton>

namespace cobranca {

QToolBar* barraJanela(QWidget* pai) {
    auto* barra = new QToolBar(pai);
    barra->setStyleSheet(QStringLiteral("QToolBar { background: white; border-bottom: 1px solid #a0a0a0; }"));
    return barra;
}

QToolButton* botaoBarra(QToolBar* barra, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(barra);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setMinimumSize(65, 26);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; } QToolButton:disabled { color: gray; }"));
    barra->addWidget(b);
    return b;
}

} // namespace cobranca
