/*
 * Builds the list window's tool bar and popup menu, ties the menu actions and their shortcuts to
 * the tool buttons, and owns the client dataset, its item model and the grid printer. When the
 * window is shown, FormShow reads the user's insert, update and delete rights from the database,
 * opens Main_CDS and calls AtualizaBotoes. The dataset's after-post, after-delete and reopen
 * notifications call AtualizaBotoes again through the virtual Main_CDSAfter… handlers, so the
 * buttons follow both the rights and whether any rows exist. Menu actions click their buttons
 * instead of acting on their own, so a derived window only has to connect the button.
 */
#include "components/entry_grid7.h"

#include "components/impressao_grid.h"
#include "components/modelo_cds.h"
#include "components/reconcilia.h"
#include "session/clientdataset.h"
#include "session/consulta.h"
#include "session/global_library.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace cobranca {

namespace {
// An action that sits only on a popup menu fires its shortcut only while that menu is shown, so
// the action is also added to the window; WindowShortcut keeps the key limited to this window.
QAction* item(QWidget* janela, QMenu* menu, const QString& nome, const QString& caption,
              const QKeySequence& atalho) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(nome);
    a->setShortcut(atalho);
    a->setShortcutContext(Qt::WindowShortcut);
    janela->addAction(a); // the shortcut works anywhere in the window
    return a;
}
} // namespace

TCF_EntryGrid7::TCF_EntryGrid7(QWidget* parent, Conexao* conexao) : TCF_Global_Form7(parent) {
    QStyle* s = style();
    B_Novo = adicionarBotao("B_Novo", "&Novo", "Cria um novo registro", s->standardIcon(QStyle::SP_FileIcon));
    B_Altera = adicionarBotao("B_Altera", "&Altera", "Altera o registro corrente",
                              s->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnIgnorado = adicionarBotao("btnIgnorado", "&Ignorado", "Exclui o registro corrente",
                                 s->standardIcon(QStyle::SP_DialogDiscardButton));
    // Created but hidden; AtualizaBotoes leaves the state of hidden buttons untouched.
    btnIgnorado->hide();
    B_Exclui = adicionarBotao("B_Exclui", "&Exclui", "Exclui o registro corrente",
                              s->standardIcon(QStyle::SP_TrashIcon));
    Template_Separator2 = adicionarDivisor("Template_Separator2");
    B_Localiza = adicionarBotao("B_Localiza", "&Localiza", "Localiza um registro",
                                s->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Print = adicionarBotao("B_Print", "&Imprime", "Imprime relatório de conferência",
                             s->standardIcon(QStyle::SP_DialogSaveButton));
    Template_Separator3 = adicionarDivisor("Template_Separator3");
    B_Sair =
        adicionarBotao("B_Sair", "&Sair", "Fechar a janela", s->standardIcon(QStyle::SP_DialogCloseButton));

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName("Main_PopupMenu");
    Novo1 = item(this, Main_PopupMenu, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Altera1 = item(this, Main_PopupMenu, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = item(this, Main_PopupMenu, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Main_PopupMenu->addSeparator();
    Localizar = item(this, Main_PopupMenu, "Localizar", "Localizar", QKeySequence(Qt::Key_F9));
    Localizar->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    LimparFiltro = item(this, Main_PopupMenu, "LimparFiltro", "Limpar Filtro", QKeySequence(Qt::Key_F10));
    LimparFiltro->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    Main_PopupMenu->addSeparator();
    Imprime1 = item(this, Main_PopupMenu, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    Main_PopupMenu->addSeparator();
    Sair1 = item(this, Main_PopupMenu, "Sair1", "&Sair", QKeySequence(Qt::CTRL | Qt::Key_F4));
    // A right click on the window that no child handles opens Main_PopupMenu at the cursor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Main_PopupMenu->popup(mapToGlobal(p)); });

    // QAbstractButton::click does nothing on a disabled button, so a disabled button also blocks
    // its menu action and shortcut.
    connect(Novo1, &QAction::triggered, B_Novo, &QToolButton::click);
    connect(Altera1, &QAction::triggered, B_Altera, &QToolButton::click);
    connect(Exclui1, &QAction::triggered, B_Exclui, &QToolButton::click);
    connect(Imprime1, &QAction::triggered, B_Print, &QToolButton::click);
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
    connect(B_Print, &QToolButton::clicked, this, &TCF_EntryGrid7::B_PrintClick);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_EntryGrid7::B_SairClick);

    // Without a connection argument the dataset uses DBXConnection().
    Main_CDS = std::make_unique<ClientDataset>(conexao ? *conexao : DBXConnection());
    Main_CDS->afterPost = [this](ClientDataset&) { Main_CDSAfterPost(); };
    Main_CDS->afterDelete = [this](ClientDataset&) { Main_CDSAfterDelete(); };
    // Only a Reinicio change while the dataset is active counts as an open; the int argument is
    // ignored.
    observador_ = Main_CDS->observar([this](ClientDataset::Mudanca m, int) {
        if (m == ClientDataset::Mudanca::Reinicio && Main_CDS->ativo()) Main_CDSAfterOpen();
    });
    Main_DTS = new ModeloClientDataset(*Main_CDS, this);
    PrintGrid = new ImpressaoGrid(this);

    // Hands the Localizar and LimparFiltro actions to the base window's ligarFiltro.
    LocalizaFiltro();
}

// Observation stops first, so the lambda that reads Main_CDS does not run while the dataset
// closes; the model is deleted before the unique_ptr releases the dataset.
TCF_EntryGrid7::~TCF_EntryGrid7() {
    // FormDestroy: the list closes before its model and dataset go.
    Main_CDS->deixarDeObservar(observador_);
    Main_CDS->fechar();
    delete Main_DTS;
    Main_DTS = nullptr;
}

// Each right comes from a routine whose name the dialect rewrites through rotina; COALESCE turns a
// null answer into 0, which means allowed.
QString TCF_EntryGrid7::sqlDireitos() const {
    const Dialeto& d = Main_CDS->conexao().dialeto();
    return "SELECT COALESCE(" + d.rotina("NORVA.PKG_NORVA.get_NO_INSERT") + "(), 0) AS NO_INSERT, COALESCE(" +
           d.rotina("NORVA.PKG_NORVA.get_NO_UPDATE") + "(), 0) AS NO_UPDATE, COALESCE(" +
           d.rotina("NORVA.PKG_NORVA.get_NO_DELETE") + "(), 0) AS NO_DELETE";
}

void TCF_EntryGrid7::FormShow() {
    // Paint the window before the database is asked.
    QApplication::processEvents();
    {
        // The braces end the rights query before Main_CDS opens.
        Consulta q(Main_CDS->conexao(), sqlDireitos());
        q.exec();
        // When no row comes back, the three flags keep their previous values, which are false
        // after construction.
        if (q.next()) {
            // Only exactly 1 forbids.
            NO_Insert = q.numero("NO_INSERT") == 1;
            NO_Update = q.numero("NO_UPDATE") == 1;
            NO_Delete = q.numero("NO_DELETE") == 1;
        }
    }
    Main_CDS->abrir();
    AtualizaBotoes();
}

void TCF_EntryGrid7::AtualizaBotoes() {
    // Insert depends only on the right and not on rows, so Novo stays enabled on an empty dataset.
    B_Novo->setEnabled(!NO_Insert);
    // A closed dataset counts as having no rows.
    const bool temLinhas = Main_CDS->ativo() && !Main_CDS->vazio();
    // A hidden button keeps its state.
    auto ajustar = [this](QToolButton* b, bool habilitado) {
        if (b->isVisibleTo(this)) b->setEnabled(habilitado);
    };
    ajustar(B_Altera, temLinhas);
    ajustar(B_Print, temLinhas);
    ajustar(B_Exclui, temLinhas && !NO_Delete);
    // The menu actions copy their buttons' final state, including the kept state of hidden
    // buttons.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TCF_EntryGrid7::LocalizaFiltro() {
    ligarFiltro(Localizar, LimparFiltro);
}

void TCF_EntryGrid7::Main_CDSAfterOpen() {
    AtualizaBotoes();
}

void TCF_EntryGrid7::Main_CDSAfterPost() {
    AtualizaBotoes();
}

void TCF_EntryGrid7::Main_CDSAfterDelete() {
    AtualizaBotoes();
}

void TCF_EntryGrid7::Main_CDSPost() {
    // A refused write is handed to the reconcile dialog, owned by this window.
    PostComReconciliacao(*Main_CDS, this);
}

void TCF_EntryGrid7::Main_CDSDelete() {
    ExcluiComReconciliacao(*Main_CDS, this);
}

void TCF_EntryGrid7::B_PrintClick() {
    PrintGrid->Preview(this);
}

void TCF_EntryGrid7::B_SairClick() {
    close();
}

} // namespace cobranca
