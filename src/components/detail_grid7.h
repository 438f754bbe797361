#pragma once
// TCF_DetailGrid7: the detail window (new, save, exit) and TCF_Single_Form7: the simple window (exit).
#include "components/global_form7.h"

class QAction;
class QMenu;
class QToolButton;

namespace cobranca {

class TCF_DetailGrid7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget* parent = nullptr);

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QWidget* Template_Separator2 = nullptr;
    QToolButton* B_Sair = nullptr;

    QMenu* Detail_PopupMenu = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* Sair1 = nullptr;
    // Attached to no control here; a derived window may attach it to a child grid (anexarChildMenu).
    QMenu* Child_PopupMenu = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;
    void anexarChildMenu(QWidget* grade);

    // The window's show handler runs again; the derived window prepares a new record there. The sender
    // is the button.
    void B_NovoClick();
    QObject* remetenteShow() const { return remetente_; }
    void B_Novo2Click();
    void B_Grava2Click();
    void B_SairClick();

private:
    QObject* remetente_ = nullptr;
};

class TCF_Single_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* Main_PopupMenu = nullptr;
    QAction* Localizar = nullptr;
    QAction* LimparFiltro = nullptr;
    QAction* Sair1 = nullptr;

    void LocalizaFiltro();
    void B_SairClick();
};

} // namespace cobranca
