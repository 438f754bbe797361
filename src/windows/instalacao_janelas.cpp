// The register window is what Ex_F_ArquivoRetorno shows: installed when the library is loaded.
#include "library/registro_retorno.h"
#include "session/global_library.h"
#include "windows/arquivo_retorno.h"

namespace cobranca {
namespace {

QWidget* criarArquivoRetorno() {
    return new TF_ArquivoRetorno(DBXConnection());
}

const bool instalada = [] {
    definirFabricaArquivoRetorno(&criarArquivoRetorno);
    return true;
}();

} // namespace
} // namespace cobranca
