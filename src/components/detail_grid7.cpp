/*
 * Builds two form layouts on TCF_Global_Form7. TCF_DetailGrid7 adds Novo, Grava and Sair buttons
 * and a context menu whose actions carry window-wide shortcuts and forward to those buttons. It
 * also adds a second menu for child grids, whose shortcuts work only inside a grid that
 * anexarChildMenu has attached them to. TCF_Single_Form7 adds a Sair button and a menu with
 * Localizar and Limpar Filtro, which are handed to ligarFiltro at construction. Menu actions click
 * the matching buttons, so a shortcut and a button press run the same handlers.
 */
#include "components/detail_grid7.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace cobranca {

namespace {
// With naJanela the action is also added to the window, which its shortcut needs in order to fire
// while the menu is closed; otherwise the shortcut works only inside a widget the action is later
// added to.
QAction* item(QWidget* janela, QMenu* menu, const QString& nome, const QString& caption,
              const QKeySequence& atalho, bool naJanela = true) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(nome);
    a->setShortcut(atalho);
    a->setShortcutContext(naJanela ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    if (naJanela) janela->addAction(a);
    return a;
}

void menuDeContexto(QWidget* janela, QMenu* menu) {
    janela->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the handler goes away with the menu; the
    // click point is mapped to screen coordinates for popup.
    QObject::connect(janela, &QWidget::customContextMenuRequested, menu,
                     [janela, menu](const QPoint& p) { menu->popup(janela->mapToGlobal(p)); });
}
} // namespace

TCF_DetailGrid7::TCF_DetailGrid7(QWidget* parent) : TCF_Global_Form7(parent) {
    QStyle* s = style();
    B_Novo = adicionarBotao("B_Novo", "&Novo", "Gravar e inserir um registro",
                            s->standardIcon(QStyle::SP_FileIcon));
    B_Grava = adicionarBotao("B_Grava", "&Grava", "Gravar e fechar a tela",
                             s->standardIcon(QStyle::SP_DialogSaveButton));
    Template_Separator2 = adicionarDivisor("Template_Separator2");
    B_Sair =
        adicionarBotao("B_Sair", "&Sair", "Fechar a janela", s->standardIcon(QStyle::SP_DialogCloseButton));

    Detail_PopupMenu = new QMenu(this);
    Detail_PopupMenu->setObjectName("Detail_PopupMenu");
    Novo1 = item(this, Detail_PopupMenu, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = item(this, Detail_PopupMenu, "Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    Detail_PopupMenu->addSeparator();
    Sair1 = item(this, Detail_PopupMenu, "Sair1", "&Sair", QKeySequence(Qt::CTRL | Qt::Key_F4));
    menuDeContexto(this, Detail_PopupMenu);

    Child_PopupMenu = new QMenu(this);
    Child_PopupMenu->setObjectName("Child_PopupMenu");
    Adiciona1 =
        item(this, Child_PopupMenu, "Adiciona1", "&Adiciona", QKeySequence(Qt::CTRL | Qt::Key_Insert), false);
    Modifica1 =
        item(this, Child_PopupMenu, "Modifica1", "&Modifica", QKeySequence(Qt::CTRL | Qt::Key_Return), false);
    Exclui1 =
        item(this, Child_PopupMenu, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), false);

    connect(B_Novo, &QToolButton::clicked, this, &TCF_DetailGrid7::B_NovoClick);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_DetailGrid7::B_SairClick);
    connect(Novo1, &QAction::triggered, this, &TCF_DetailGrid7::B_Novo2Click);
    connect(Grava1, &QAction::triggered, this, &TCF_DetailGrid7::B_Grava2Click);
    // Sair1 clicks B_Sair, so the shortcut closes the form through B_SairClick.
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
}

void TCF_DetailGrid7::anexarChildMenu(QWidget* grade) {
    // Adding the actions to the grid makes their widget-scoped shortcuts work there.
    grade->addActions(Child_PopupMenu->actions());
    menuDeContexto(grade, Child_PopupMenu);
}

void TCF_DetailGrid7::B_NovoClick() {
    // remetente_ holds the button while FormShow runs; it is reset both on a normal return and on
    // an exception, and the exception is then rethrown.
    remetente_ = B_Novo;
    try {
        FormShow();
    } catch (...) {
        remetente_ = nullptr;
        throw;
    }
    remetente_ = nullptr;
}

void TCF_DetailGrid7::B_Novo2Click() {
    B_Novo->click();
}

void TCF_DetailGrid7::B_Grava2Click() {
    // Grava1 clicks B_Grava, so whatever is connected to that button also handles the shortcut.
    B_Grava->click();
}

void TCF_DetailGrid7::B_SairClick() {
    close();
}

TCF_Single_Form7::TCF_Single_Form7(QWidget* parent) : TCF_Global_Form7(parent) {
    B_Sair = adicionarBotao("B_Sair", "&Sair", "Fechar a janela",
                            style()->standardIcon(QStyle::SP_DialogCloseButton));
    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName("Main_PopupMenu");
    Localizar = item(this, Main_PopupMenu, "Localizar", "Localizar", QKeySequence(Qt::Key_F9));
    LimparFiltro = item(this, Main_PopupMenu, "LimparFiltro", "Limpar Filtro", QKeySequence(Qt::Key_F10));
    Main_PopupMenu->addSeparator();
    Sair1 = item(this, Main_PopupMenu, "Sair1", "&Sair", QKeySequence(Qt::CTRL | Qt::Key_F4));
    menuDeContexto(this, Main_PopupMenu);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_Single_Form7::B_SairClick);
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
    // Called from the constructor, so the filter actions are wired before the form is shown.
    LocalizaFiltro();
}

void TCF_Single_Form7::LocalizaFiltro() {
    ligarFiltro(Localizar, LimparFiltro);
}

void TCF_Single_Form7::B_SairClick() {
    close();
}

} // namespace cobranca
