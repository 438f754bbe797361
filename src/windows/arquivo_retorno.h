#pragma once
// TF_ArquivoRetorno: the return register ("Arquivo de Retorno"). Lists the returns of one company and one
// bank in a period with their situation and totals, warns about pending returns, creates, opens, ignores
// and deletes returns, and keeps the company's return folder.
#include "components/entry_grid7.h"
#include "components/modelo_cds.h"
#include "session/clientdataset.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QAction;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace cobranca {

class Conexao;
class TNumEdit;
class TF_ArquivoRetornoDetalheJanela;
class TF_ArquivoRetornoAtencao;

// On the list base: its new and edit buttons, the visible delete `btnIgnorado` (caption "&Exclui") in
// front of the base's own `B_Exclui`, hidden; locate, print (the list grid) and exit.
class TF_ArquivoRetorno : public TCF_EntryGrid7 {
    Q_OBJECT
public:
    explicit TF_ArquivoRetorno(Conexao& conexao, QWidget* parent = nullptr);
    ~TF_ArquivoRetorno() override;

    // The base's list dataset, by the name the windows use.
    ClientDataset& Main_CDS;

    Conexao& conexao() const { return c_; }

    // Filters.
    QComboBox* comboEmpresas = nullptr;
    TNumEdit* nedtCodBanco = nullptr;
    QToolButton* nvPesquisa1 = nullptr;
    QLabel* lblBanco = nullptr;
    QDateEdit* cxDataInicial = nullptr;
    QDateEdit* cxDataFinal = nullptr;
    // Attention group.
    QGroupBox* grpAtencao = nullptr;
    QPushButton* btnVerAtencao = nullptr;
    QTableView* DtvRetorno = nullptr;
    QPushButton* btnExportaExcel = nullptr;
    // The list grid's pop-up menu: "&Exclui" (Ctrl+Del) and "&Localizar" (Ctrl+L).
    QMenu* PopupMenu1 = nullptr;
    QAction* Exclui2 = nullptr;
    QAction* Localizar1 = nullptr;

    QString DiretorioRetorno;

    // The company chosen in comboEmpresas (0: "< Todas >").
    int empresaSelecionada() const;
    void selecionarEmpresa(int codigo);
    int codigoBanco() const;
    QString nomeBanco() const;

    void FormShow() override;
    void AtualizaBotoes() override;
    void Main_CDSAfterOpen() override;
    void SetarParametroMainQuery();
    void B_LocalizaClick();
    bool VisualizaAtencao();
    void ExibeAtencao(bool visivel);
    void btnVerAtencaoClick();
    void SetarDiretorioRetorno(const QString& pasta, int empresa);
    // Bank edit's exit: the bank's name, or the not-found text.
    bool nedtCodBancoExit(); // false when the bank is not found
    void B_NovoClick();
    void B_AlteraClick();
    void btnIgnoradoClick();
    bool ValidacaoRetornoExcluir();
    // The data control's delete (hidden B_Exclui): question, checks, logs, row, in one transaction.
    void B_ExcluiClick();
    void btnExportaExcelClick();
    // The data control's insert: the bank check, then a new row with the window's defaults.
    void prepararNovaLinha();

    // Row colours of the list.
    CoresLinha corLinha(int linha, bool selecionada) const;

    // How the detail window and the attention window are run modally; tests replace them to act on the
    // window in place of a person.
    std::function<void(TF_ArquivoRetornoDetalheJanela&)> executarDetalhe;
    std::function<void(TF_ArquivoRetornoAtencao&)> executarAtencao;
    // The bank search (nvPesquisa1); the chosen code or null.
    std::function<QVariant()> pesquisarBanco;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montar();
    void abrirLista();
    // The data control's detail form: shown modally on the current row; a pending row is then saved or
    // dropped as the person answers.
    void CreateFormDetail();
    // The list read again on the same return (the first row when it is no longer listed).
    void recarregarLinha(qint64 retorno);
    double contarLinhas(const QString& condicao) const;

    Conexao& c_;
    bool mostrada_ = false;
};

} // namespace cobranca
