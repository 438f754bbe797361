#include "components/habilita_controles.h"

#include "components/num_edit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace cobranca {

namespace {

// A group box holding radio buttons is the radio group of the host's windows.
bool grupoDeOpcoes(QWidget* w) {
    auto* g = qobject_cast<QGroupBox*>(w);
    return g && !g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly).isEmpty();
}

bool caixaDeTexto(QWidget* w) {
    // The numeric edit is another kind of edit control: it is disabled, not made read-only.
    return qobject_cast<QLineEdit*>(w) && !qobject_cast<TNumEdit*>(w);
}

bool outroControle(QWidget* w) {
    return qobject_cast<TNumEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || grupoDeOpcoes(w);
}

} // namespace

void HabilitaControles(QWidget* container, bool habilitado) {
    if (!container) return;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Inner parts of compound controls (a spin box's line edit, a grid's editors) belong to them.
        const bool composto = qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) ||
                              qobject_cast<QPlainTextEdit*>(w);
        if (!composto && !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            HabilitaControles(w, habilitado);
        if (caixaDeTexto(w))
            static_cast<QLineEdit*>(w)->setReadOnly(!habilitado);
        else if (outroControle(w))
            w->setEnabled(habilitado);
    }
}

} // namespace cobranca
