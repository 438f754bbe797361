#include "components/edicao_em_foco.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace cobranca {

namespace {
bool editor(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return true;
    auto* c = qobject_cast<QComboBox*>(w);
    return c && c->isEditable();
}
} // namespace

void confirmarEditorEmFoco(QWidget* janela) {
    if (!janela) return;
    QPointer<QWidget> foco = janela->focusWidget();
    // A combo box's or spin box's own line edit stands for its owner.
    while (foco && !editor(foco) && foco->parentWidget() && foco->parentWidget() != janela &&
           editor(foco->parentWidget()))
        foco = foco->parentWidget();
    if (!foco || !editor(foco) || foco->window() != janela->window()) return;
    // The same events a Tab would send, without moving the focus: the box's exit handling (field write,
    // checks, editingFinished) runs whether or not its window is the active one.
    QFocusEvent sai(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(foco, &sai);
    if (foco && foco->hasFocus()) {
        QFocusEvent volta(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(foco, &volta);
    }
}

} // namespace cobranca
