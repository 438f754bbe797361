#pragma once
// TF_ArquivoRetornoDetalheTitulo ("Detalhes do Título"): the title of a staged line, read-only.
#include "session/clientdataset.h"

#include <QDialog>

class QLineEdit;

namespace cobranca {

class Conexao;

class TF_ArquivoRetornoDetalheTitulo : public QDialog {
    Q_OBJECT
public:
    TF_ArquivoRetornoDetalheTitulo(Conexao& conexao, QWidget* parent = nullptr);

    qint64 chave_titulo = 0;
    ClientDataset cdsTitulo;
    QLineEdit *edtNumeroTitulo = nullptr, *edtVencimentoOriginal = nullptr, *edtVencimento = nullptr,
              *edtValor = nullptr, *edtRazaoSocial = nullptr, *edtNomeFantasia = nullptr;

    // Reopens cdsTitulo for chave_titulo (0 selects every title; the first one is shown).
    void FormShow();
};

} // namespace cobranca
