#pragma once
// Showing the return-file register (Ex_F_ArquivoRetorno).
class QWidget;

namespace cobranca {

// The register window of the last call (the global F_ArquivoRetorno); null when none is alive.
QWidget* F_ArquivoRetorno();

// Creates the register window; modal: clock check, run, destroy; otherwise show and return.
void ExibeArquivoRetorno(bool modal);

// Makes the register window; replaced by the real window when it exists.
using FabricaArquivoRetorno = QWidget* (*)();
void definirFabricaArquivoRetorno(FabricaArquivoRetorno f);

} // namespace cobranca
