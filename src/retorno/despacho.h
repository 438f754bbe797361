#pragma once
// Finding a return reader among the library's own exported routines, by the name the bank or account
// stores (exactly, case included).
#include "session/erros.h"

#include <QString>

namespace cobranca {

class TF_ArquivoRetornoDetalhe;

// The reader routine could not be found; the window shows its own message for it.
class ErroCarregandoDll : public Erro {
public:
    using Erro::Erro;
};

using LeitorRetorno = void (*)(TF_ArquivoRetornoDetalhe** form);

// An exported routine of the module this code lives in (the library, or a program linked with it);
// null when there is none.
void* exportacaoPropria(const QString& nome);

// The reader of that name. Only reader exports count: an empty name, an unknown one or any other
// export raises ErroCarregandoDll ("erro tratado").
LeitorRetorno leitorRetorno(const QString& nome);

} // namespace cobranca
