#pragma once
// The tool bar look shared by the return windows: white bar, bold navy buttons.
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace cobranca {

QToolBar* barraJanela(QWidget* pai);
QToolButton* botaoBarra(QToolBar* barra, const QString& texto, const QString& dica);

} // namespace cobranca
