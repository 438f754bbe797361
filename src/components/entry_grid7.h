#pragma once
// TCF_EntryGrid7: the list window. A query the derived window supplies, a client dataset over it, the
// new / edit / delete / locate / print / exit tool bar, its menu, and buttons that follow the user's rights
// and the presence of rows.
#include "components/global_form7.h"

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace cobranca {

class ClientDataset;
class Conexao;
class ModeloClientDataset;
class ImpressaoGrid;

class TCF_EntryGrid7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    // `conexao`: the session connection of the library unless given.
    explicit TCF_EntryGrid7(QWidget* parent = nullptr, Conexao* conexao = nullptr);
    ~TCF_EntryGrid7() override;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* btnIgnorado = nullptr;
    QToolButton* B_Exclui = nullptr;
    QWidget* Template_Separator2 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Print = nullptr;
    QWidget* Template_Separator3 = nullptr;
    QToolButton* B_Sair = nullptr;

    QMenu* Main_PopupMenu = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* Localizar = nullptr;
    QAction* LimparFiltro = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Sair1 = nullptr;

    // Main_QRY is the dataset's statement (Main_CDS->definirSql); the derived window also names the table
    // and key it writes back (definirTabelaAtualizacao) and links the grid (Main_DTS->acompanhar,
    // PrintGrid->definirGrid). Derived windows do not assign Main_CDS's events: they override the
    // Main_CDSAfter… handlers and call the base.
    std::unique_ptr<ClientDataset> Main_CDS;
    ModeloClientDataset* Main_DTS = nullptr;
    ImpressaoGrid* PrintGrid = nullptr;

    bool NO_Insert = false;
    bool NO_Update = false; // read and kept; no control of the base consults it
    bool NO_Delete = false;

    // Rights, then Main_CDS opened, then the buttons.
    void FormShow() override;
    // A derived window with buttons of its own calls the base first.
    virtual void AtualizaBotoes();
    void LocalizaFiltro();
    // The statement of the rights query (exposed for tests of its text).
    QString sqlDireitos() const;

    virtual void Main_CDSAfterOpen();
    virtual void Main_CDSAfterPost();
    virtual void Main_CDSAfterDelete();
    // Writes the pending row / deletes the current one, the reconcile dialog answering a refusal.
    void Main_CDSPost();
    void Main_CDSDelete();

    void B_PrintClick();
    void B_SairClick();

private:
    int observador_ = 0;
};

} // namespace cobranca
