#pragma once
// HabilitaControles: switches a window's controls between editable and read-only.
class QWidget;

namespace cobranca {

// Depth first over `container`'s children (a child with children of its own is handled before its own
// kind is considered): plain and data-bound edit boxes become read-only or editable; every other edit
// control, button, radio group, check box and date editor is disabled or enabled; anything else is left
// alone.
void HabilitaControles(QWidget* container, bool habilitado);

} // namespace cobranca
