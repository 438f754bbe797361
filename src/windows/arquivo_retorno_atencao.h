#pragma once
// TF_ArquivoRetornoAtencao ("Arquivo de Retorno Atenção"): the selected company's returns still pending
// processing; a double click lists that return's day and bank in the register.
#include "components/entry_grid7.h"
#include "session/clientdataset.h"

class QLabel;
class QTableView;

namespace cobranca {

class TF_ArquivoRetorno;

// On the list base with every tool-bar button hidden but exit.
class TF_ArquivoRetornoAtencao : public TCF_EntryGrid7 {
    Q_OBJECT
public:
    explicit TF_ArquivoRetornoAtencao(TF_ArquivoRetorno& registro);
    ~TF_ArquivoRetornoAtencao() override;

    // The base's list dataset, by the name the windows use.
    ClientDataset& Main_CDS;
    QTableView* grid = nullptr;
    QLabel* rodape = nullptr;

    // Base opening, then the list again for the register's company.
    void FormShow() override;
    // The double click on a row.
    void escolherLinha(int linha);

protected:
    void showEvent(QShowEvent* e) override;

private:
    TF_ArquivoRetorno& registro_;
    bool mostrada_ = false;
};

} // namespace cobranca
