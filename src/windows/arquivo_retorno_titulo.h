#pragma once
// TF_ArquivoRetornoDetalheTitulo ("Detalhes do Título"): the title of a staged line, read-only.
#include "components/detail_grid7.h"
#include "session/clientdataset.h"

class QLineEdit;

namespace cobranca {

class Conexao;

// On the simple base: its exit button only.
class TF_ArquivoRetornoDetalheTitulo : public TCF_Single_Form7 {
    Q_OBJECT
public:
    TF_ArquivoRetornoDetalheTitulo(Conexao& conexao, QWidget* parent = nullptr);

    qint64 chave_titulo = 0;
    ClientDataset cdsTitulo;
    QLineEdit *edtNumeroTitulo = nullptr, *edtVencimentoOriginal = nullptr, *edtVencimento = nullptr,
              *edtValor = nullptr, *edtRazaoSocial = nullptr, *edtNomeFantasia = nullptr;

    // Reopens cdsTitulo for chave_titulo (0 selects every title; the first one is shown).
    void FormShow() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool mostrada_ = false;
};

} // namespace cobranca
