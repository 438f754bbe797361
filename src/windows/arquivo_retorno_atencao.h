#pragma once
// TF_ArquivoRetornoAtencao ("Arquivo de Retorno Atenção"): the selected company's returns still pending
// processing; a double click lists that return's day and bank in the register.
#include "session/clientdataset.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace cobranca {

class TF_ArquivoRetorno;
class ModeloDataset;

class TF_ArquivoRetornoAtencao : public QDialog {
    Q_OBJECT
public:
    explicit TF_ArquivoRetornoAtencao(TF_ArquivoRetorno& registro);
    ~TF_ArquivoRetornoAtencao() override;

    ClientDataset Main_CDS;
    QTableView* grid = nullptr;
    QLabel* rodape = nullptr;

    void FormShow();
    // The double click on a row.
    void escolherLinha(int linha);

private:
    TF_ArquivoRetorno& registro_;
    ModeloDataset* modelo_ = nullptr;
};

} // namespace cobranca
