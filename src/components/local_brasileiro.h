#pragma once
// The Brazilian locale of the windows: numbers and dates as 1.234,56 and dd/mm/aaaa whatever the
// machine's locale is, and Qt's own texts (Yes/No buttons, file dialogs, print preview) in Portuguese.

namespace cobranca {

// pt_BR becomes the default locale and Qt's Portuguese translations are installed in the application
// (when there is one and they are on the machine). Once per process; later calls do nothing.
void instalarLocalBrasileiro();

} // namespace cobranca
