#pragma once
// How a window runs a user action: a silent cancel ends it quietly, any other failure is shown in the
// error box (the platform's default error handling of the host), and the window stays usable.
#include "session/erros.h"
#include "text/dialogs.h"

#include <exception>
#include <utility>

namespace cobranca {

template <class F> bool executarAcao(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const Abort&) {
    } catch (const Erro& e) {
        dialogs().mensagem(e.mensagem(), erro);
    } catch (const std::exception& e) {
        dialogs().mensagem(QString::fromUtf8(e.what()), erro);
    }
    return false;
}

} // namespace cobranca
