#pragma once
// What a clerk typed into the focused box goes to its field before any action of the window runs: tool
// buttons and shortcuts do not take the focus, so the box's exit rules would not run on their own.
class QWidget;

namespace cobranca {

// Runs the exit of the box focused inside `janela` (its field written, its checks made) and leaves the
// focus where it was. Nothing happens when the focus is not on an editor of that window.
void confirmarEditorEmFoco(QWidget* janela);

} // namespace cobranca
