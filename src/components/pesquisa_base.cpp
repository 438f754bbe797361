/*
 * Builds the common lookup dialog. It has a toolbar with OK, Cancel, Locate and a hidden Table
 * action. It has a search bar with field and operator combos, a search text and three case
 * options. It has a read-only single-row grid over a ModeloResultado. prepararBarra sets the style
 * and defaults, and abrirTexto runs the statement with its filter parameters merged in. Locate
 * runs pesquisar only in word-search style with text typed, under a wait cursor that reports
 * errors. concluir reads the chosen code before the model is closed.
 */
#include "components/pesquisa_base.h"

#include "components/modelo_resultado.h"
#include "session/erros.h"
#include "session/global_library.h"
#include "text/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace cobranca {

PesquisaBase::PesquisaBase(QWidget* parent) : QDialog(parent) {
    modelo_ = new ModeloResultado(this);

    barra_ = new QToolBar(this);
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acOK = barra_->addAction(QStringLiteral("&OK"));
    acCancela = barra_->addAction(QStringLiteral("&Cancela"));
    acLocalizar = barra_->addAction(QStringLiteral("&Localizar"));
    acLocalizar->setToolTip(QStringLiteral("Localiza um registro"));
    // F3 works anywhere in the dialog window. It starts disabled until atualizarLocalizar enables
    // it.
    acLocalizar->setShortcut(Qt::Key_F3);
    acLocalizar->setShortcutContext(Qt::WindowShortcut);
    acLocalizar->setEnabled(false);
    acTabela = barra_->addAction(QStringLiteral("&Tabela"));
    // The Table action is hidden from the toolbar.
    acTabela->setVisible(false);

    barraPesquisa = new QWidget(this);
    ComboBox1 = new QComboBox(barraPesquisa);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(barraPesquisa);
    ComboBox2->setObjectName("ComboBox2");
    // operador() casts the combo's index straight to Operador, so itensOperador must list the
    // operators in that enum's order.
    ComboBox2->addItems(itensOperador());
    Word_Search = new QLineEdit(barraPesquisa);
    Word_Search->setObjectName("Word_Search");
    auto* caixas = new QGroupBox(barraPesquisa);
    rbMaiusculas = new QRadioButton(QStringLiteral("&Maiúsculas"), caixas);
    rbMinusculas = new QRadioButton(QStringLiteral("Mi&núsculas"), caixas);
    rbIdentico = new QRadioButton(QStringLiteral("&Idêntico"), caixas);
    // Upper case is the default case option.
    rbMaiusculas->setChecked(true);
    auto* lc = new QHBoxLayout(caixas);
    lc->addWidget(rbMaiusculas);
    lc->addWidget(rbMinusculas);
    lc->addWidget(rbIdentico);
    auto* lb = new QGridLayout(barraPesquisa);
    lb->setContentsMargins(4, 2, 4, 2);
    lb->addWidget(ComboBox1, 1, 0);
    lb->addWidget(ComboBox2, 1, 1);
    lb->addWidget(Word_Search, 1, 2);
    lb->addWidget(caixas, 2, 0, 1, 3);
    lb->setColumnStretch(2, 1);

    grid = new QTableView(this);
    grid->setObjectName("grid");
    grid->setModel(modelo_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();

    menuGrid = new QMenu(grid);
    menuGrid->addAction(acLocalizar);
    QAction* ok = menuGrid->addAction(QStringLiteral("OK"));
    ok->setShortcut(Qt::Key_Return);
    // Return and Esc are widget shortcuts of the grid, so they act only while the grid has focus.
    // Return in the search text goes to Locate instead.
    ok->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(ok);
    QAction* cancela = menuGrid->addAction(QStringLiteral("Cancela"));
    cancela->setShortcut(Qt::Key_Escape);
    cancela->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(cancela);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuGrid->popup(grid->viewport()->mapToGlobal(p)); });

    menuTexto = new QMenu(Word_Search);
    QAction* localizarTexto = menuTexto->addAction(QStringLiteral("Localizar"));
    localizarTexto->setShortcut(Qt::Key_Return);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuTexto->popup(Word_Search->mapToGlobal(p)); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barra_);
    l->addWidget(barraPesquisa);
    l->addWidget(grid, 1);

    connect(acOK, &QAction::triggered, this, &PesquisaBase::aceitar);
    connect(ok, &QAction::triggered, this, &PesquisaBase::aceitar);
    connect(acCancela, &QAction::triggered, this, &PesquisaBase::cancelar);
    connect(cancela, &QAction::triggered, this, &PesquisaBase::cancelar);
    connect(acLocalizar, &QAction::triggered, this, &PesquisaBase::Localizar);
    connect(localizarTexto, &QAction::triggered, this, [this] {
        // Does nothing while Locate is disabled, that is, in another style or with empty text.
        if (!acLocalizar->isEnabled()) return;
        Localizar();
        // If the dialog is no longer shown after the search, focus is left alone.
        if (!isVisible()) return;
        // With nothing found the text stays in focus for another try: Enter on the empty grid would
        // close the dialog with nothing chosen.
        if (grid->model() && grid->model()->rowCount() > 0) {
            grid->setFocus();
        } else {
            Word_Search->setFocus();
            Word_Search->selectAll();
        }
    });
    // Enter in the search text goes through the same action as the menu item, so the enabled check
    // and focus handling apply.
    connect(Word_Search, &QLineEdit::returnPressed, localizarTexto, &QAction::trigger);
    connect(Word_Search, &QLineEdit::textChanged, this, &PesquisaBase::atualizarLocalizar);
    connect(grid, &QAbstractItemView::doubleClicked, this, &PesquisaBase::aceitar);
    resize(615, 335);
}

PesquisaBase::~PesquisaBase() = default;

Conexao& PesquisaBase::conexao() const {
    // A null connection falls back to the library's connection.
    return conexao_ ? *conexao_ : DBXConnection();
}

Caixa PesquisaBase::caixa() const {
    if (rbMinusculas->isChecked()) return Caixa::Minusculas;
    if (rbIdentico->isChecked()) return Caixa::Identico;
    return Caixa::Maiusculas;
}

Operador PesquisaBase::operador() const {
    // Clamped into the Operador range, so an index of -1 for no selection becomes 0.
    return Operador(qBound(0, ComboBox2->currentIndex(), int(Operador::Diferente)));
}

void PesquisaBase::atualizarLocalizar() {
    // Locate is possible only in word-search style with some text typed.
    acLocalizar->setEnabled(estilo_ == pgWordSearch && !Word_Search->text().isEmpty());
}

// Runs f under a wait cursor. An Erro or another std::exception is shown as a message, while Abort
// is silent and falls through to the normal restore. In each of these cases the cursor is
// restored.
void PesquisaBase::comAmpulheta(const std::function<void()>& f) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        f();
    } catch (const Erro& e) {
        QApplication::restoreOverrideCursor();
        dialogs().mensagem(e.mensagem(), erro);
        return;
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        dialogs().mensagem(QString::fromUtf8(e.what()), erro);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void PesquisaBase::Localizar() {
    if (estilo_ != pgWordSearch) return;
    comAmpulheta([this] { pesquisar(); });
}

void PesquisaBase::aceitar() {
    accept();
}

void PesquisaBase::cancelar() {
    reject();
}

int PesquisaBase::linhaAtual() const {
    const QModelIndex i = grid->currentIndex();
    // With no current index, the first row counts when there is one, so Enter on a fresh result
    // picks row 0. The result is -1 only for an empty model.
    return i.isValid() ? i.row() : (modelo_->rowCount() > 0 ? 0 : -1);
}

QVariant PesquisaBase::valorResultado() const {
    const int linha = linhaAtual();
    if (linha < 0) return {};
    // resultField_ is 1-based.
    return modelo_->valor(linha, resultField_ - 1);
}

QVariant PesquisaBase::concluir(bool aceito) {
    // Cancel yields null. The code is read before fechar() closes the model.
    const QVariant r = aceito ? valorResultado() : QVariant();
    modelo_->fechar();
    return r;
}

void PesquisaBase::prepararBarra(const QStringList& campos, int defaultField, int defaultOperator,
                                 pgStyle estilo) {
    estilo_ = estilo;
    ComboBox1->clear();
    if (estilo == pgWordSearch) {
        barraPesquisa->show();
        ComboBox1->addItems(campos);
        // defaultField is 1-based and counts ROWID columns too, because it is applied before they
        // are removed.
        ComboBox1->setCurrentIndex(defaultField - 1);
        // Counting down keeps the remaining indexes valid while items are removed.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare("ROWID", Qt::CaseInsensitive) == 0) ComboBox1->removeItem(i);
        // Without a valid operator the dialog would compare for equality unseen; "Contendo" is the
        // lookup button's own default.
        const bool valido = defaultOperator >= 1 && defaultOperator <= ComboBox2->count();
        ComboBox2->setCurrentIndex(valido ? defaultOperator - 1 : int(Operador::Contendo));
    } else {
        // Other styles hide the whole search bar.
        barraPesquisa->hide();
    }
    atualizarLocalizar();
}

void PesquisaBase::abrirTexto(const QVariantMap& parametros, int pacote) {
    QVariantMap todos = parametros;
    // Filter parameters are inserted last, so they replace a caller's value of the same name.
    for (auto it = parametrosFiltro_.cbegin(); it != parametrosFiltro_.cend(); ++it)
        todos.insert(it.key(), *it);
    modelo_->abrir(conexao(), texto_.texto(), todos, pacote);
    ajustarColunas();
}

void PesquisaBase::ajustarColunas() {
    // Names and descriptions are what the user picks by: show them whole (up to a sane width).
    grid->resizeColumnsToContents();
    // Columns are capped at 400 pixels.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->columnWidth(c) > 400) grid->setColumnWidth(c, 400);
}

void PesquisaBase::irParaPrimeira() {
    // Makes the first row current when there is one.
    if (grid->model()->rowCount() > 0) grid->setCurrentIndex(grid->model()->index(0, 0));
}

void PesquisaBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // On show, word-search style puts focus on the selected search text so typing replaces it.
    // Otherwise the grid gets focus, so Return and Esc work at once.
    if (estilo_ == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        grid->setFocus();
    }
}

} // namespace cobranca
