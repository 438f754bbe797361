/*
 * Adds per-column value filters to a QTableView. CabecalhoFiltro is a horizontal header that,
 * while it is filterable, keeps a drop-down button at the right of each section. It paints that
 * button highlighted on filtered columns, and a press on it emits botaoClicado instead of sorting.
 * FiltroColunas installs that header and keeps the chosen value for each column in valores_. It
 * builds each drop-down from the distinct display texts of the source model's column; picking an
 * entry calls definir or limpar, which refresh the header marks and emit mudou. aceita then checks
 * a source row against every chosen value.
 */
#include "components/filtro_colunas.h"

#include <QAction>
#include <QActionGroup>
#include <QCollator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

namespace cobranca {

namespace {

// botao, paintSection and sectionSizeFromContents all keep kBotao + kBorda = 20 pixels at the
// right of a section.
constexpr int kBotao = 16;
// Kept clear between the button and the section's edge, where the mouse resizes the column.
constexpr int kBorda = 4;

// Dates and numbers in their own order; texts, and values of mixed kinds, as a Brazilian reader files
// them (accents and case do not move a word to the end), whatever the process locale.
bool antes(const QVariant& a, const QString& ta, const QVariant& b, const QString& tb) {
    // Built once and shared by every call; numeric mode sorts "Item 2" before "Item 10".
    static const QCollator leitor = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    // A null value sorts before any other value, and two nulls count as equal.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    // Two non-text values that Qt can order, such as two dates or an int and a double, are
    // compared as values; otherwise their display texts go to the collator.
    if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) {
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o != QPartialOrdering::Unordered) return o == QPartialOrdering::Less;
    }
    return leitor.compare(ta, tb) < 0;
}

} // namespace

const QString FiltroColunas::Todos = QStringLiteral("(Todos)");
const QString FiltroColunas::Vazios = QStringLiteral("(Vazios)");

CabecalhoFiltro::CabecalhoFiltro(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

void CabecalhoFiltro::setFiltravel(bool f) {
    if (f == filtravel_) return;
    filtravel_ = f;
    // The sections' width from contents changes with the button.
    if (model() && count() > 0) headerDataChanged(Qt::Horizontal, 0, count() - 1);
    viewport()->update();
}

void CabecalhoFiltro::setMarcadas(const QList<int>& secoes) {
    marcadas_ = secoes;
    viewport()->update();
}

QRect CabecalhoFiltro::botao(int secao) const {
    if (!filtravel_ || secao < 0 || secao >= count() || isSectionHidden(secao)) return {};
    // A section at 0 with width 100 gives x = 100 − 16 − 4 = 80, so the button covers 80–95 and
    // 96–99 stays free.
    const int x = sectionViewportPosition(secao) + sectionSize(secao) - kBotao - kBorda;
    return QRect(x, 0, kBotao, viewport()->height());
}

int CabecalhoFiltro::secaoDoBotao(const QPoint& p) const {
    const int s = logicalIndexAt(p);
    // A point outside every section gives -1, whose empty rect contains nothing, so -1 is
    // returned.
    return botao(s).contains(p) ? s : -1;
}

void CabecalhoFiltro::paintSection(QPainter* p, const QRect& r, int secao) const {
    if (!filtravel_) {
        QHeaderView::paintSection(p, r, secao);
        return;
    }
    const int largura = kBotao + kBorda;
    p->save();
    // The usual caption and sort arrow go into the narrowed rect; save and restore keep the base
    // painting's state from reaching the button.
    QHeaderView::paintSection(p, r.adjusted(0, 0, -largura, 0), secao);
    p->restore();

    QStyleOptionHeader fundo;
    initStyleOption(&fundo);
    fundo.rect = QRect(r.right() - largura + 1, r.top(), largura, r.height());
    fundo.section = secao;
    fundo.position = QStyleOptionHeader::End;
    style()->drawControl(QStyle::CE_HeaderSection, &fundo, p, this);

    QStyleOption seta;
    seta.initFrom(this);
    seta.rect = QRect(r.right() - largura + 1, r.top(), kBotao, r.height()).adjusted(3, 0, -3, 0);
    if (marcadas_.contains(secao)) {
        // A filtered column: the button stands out in the selection colour.
        QColor c = palette().color(QPalette::Highlight);
        // Alpha 60 out of 255 gives the button area a light tint.
        p->fillRect(seta.rect.adjusted(-2, 2, 2, -2), QColor(c.red(), c.green(), c.blue(), 60));
        seta.palette.setColor(QPalette::ButtonText, c);
        seta.palette.setColor(QPalette::WindowText, c);
        seta.palette.setColor(QPalette::Text, c);
    }
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &seta, p, this);
}

QSize CabecalhoFiltro::sectionSizeFromContents(int secao) const {
    QSize s = QHeaderView::sectionSizeFromContents(secao);
    if (filtravel_) s.rwidth() += kBotao + kBorda;
    return s;
}

// A press on a button opens the drop-down and is not a click on the section (which would sort).
void CabecalhoFiltro::mousePressEvent(QMouseEvent* e) {
    // Only left presses on a button are taken; other presses keep the base behaviour, such as
    // sorting and resizing.
    const int s = e->button() == Qt::LeftButton ? secaoDoBotao(e->position().toPoint()) : -1;
    if (s < 0) {
        QHeaderView::mousePressEvent(e);
        return;
    }
    // Remembers the press so the matching release is swallowed as well; otherwise the base view
    // would get a release without its press.
    noBotao_ = true;
    e->accept();
    emit botaoClicado(s);
}

void CabecalhoFiltro::mouseReleaseEvent(QMouseEvent* e) {
    if (!noBotao_) {
        QHeaderView::mouseReleaseEvent(e);
        return;
    }
    noBotao_ = false;
    e->accept();
}

void CabecalhoFiltro::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click on the button is swallowed, so no sectionDoubleClicked reaches the view.
    if (secaoDoBotao(e->position().toPoint()) >= 0) {
        e->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(e);
}

FiltroColunas::FiltroColunas(QTableView* grid, QAbstractItemModel* fonte)
    : QObject(grid), grid_(grid), fonte_(fonte), cabecalho_(new CabecalhoFiltro(grid)),
      menu_(new QMenu(grid)) {
    // A column may hold many values: one scrolling list, never a wall of side-by-side columns.
    menu_->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // The table takes over the header; the menu and the shortcut action belong to the grid and are
    // destroyed with it.
    grid->setHorizontalHeader(cabecalho_);
    connect(cabecalho_, &CabecalhoFiltro::botaoClicado, this, &FiltroColunas::abrirMenu);
    // The keyboard's way to the drop-down: the current column's, as a combo box opens.
    atalho_ = new QAction(QStringLiteral("Filtrar coluna"), grid);
    atalho_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    atalho_->setShortcutContext(Qt::WidgetShortcut);
    // Disabled until setAtivo(true), so Alt+Down does nothing while filtering is off.
    atalho_->setEnabled(false);
    grid->addAction(atalho_);
    connect(atalho_, &QAction::triggered, this, [this] {
        const QModelIndex i = grid_->currentIndex();
        // With no current cell, the drop-down of column 0 opens.
        abrirMenu(i.isValid() ? i.column() : 0);
    });
}

void FiltroColunas::setAtivo(bool a) {
    cabecalho_->setFiltravel(a);
    atalho_->setEnabled(a);
    if (!a) menu_->hide();
    // In both directions every chosen value is dropped, and mudou is emitted only if some value
    // was set.
    limpar();
}

void FiltroColunas::avisar() {
    cabecalho_->setMarcadas(valores_.keys());
    emit mudou();
}

void FiltroColunas::definir(int coluna, const QString& valor) {
    valores_.insert(coluna, valor);
    avisar();
}

void FiltroColunas::limpar(int coluna) {
    // A negative coluna clears all values; mudou is emitted only when something was really
    // removed, so clearing an unfiltered column stays silent.
    const bool havia = coluna < 0 ? !valores_.isEmpty() : valores_.contains(coluna);
    if (coluna < 0)
        valores_.clear();
    else
        valores_.remove(coluna);
    if (havia) avisar();
}

bool FiltroColunas::aceita(int linhaFonte) const {
    if (!ativo()) return true;
    for (auto it = valores_.cbegin(); it != valores_.cend(); ++it)
        if (fonte_->index(linhaFonte, it.key()).data(Qt::DisplayRole).toString() != *it) return false;
    return true;
}

QStringList FiltroColunas::valoresDe(int coluna) const {
    struct Valor {
        QVariant v;
        QString texto;
    };
    QList<Valor> lista;
    QSet<QString> vistos;
    // Values are distinct by display text: values that show the same text appear once, and the
    // first row's value decides where it sorts.
    for (int l = 0; l < fonte_->rowCount(); ++l) {
        const QModelIndex i = fonte_->index(l, coluna);
        const QString t = i.data(Qt::DisplayRole).toString();
        if (!vistos.contains(t)) {
            vistos.insert(t);
            lista.append({i.data(Qt::EditRole), t});
        }
    }
    // stable_sort keeps first-seen order among values the collator holds equal, such as "abc" and
    // "ABC".
    std::stable_sort(lista.begin(), lista.end(),
                     [](const Valor& a, const Valor& b) { return antes(a.v, a.texto, b.v, b.texto); });
    QStringList r;
    for (const Valor& v : lista) r << v.texto;
    return r;
}

QMenu* FiltroColunas::abrirMenu(int coluna) {
    if (!ativo() || coluna < 0 || coluna >= fonte_->columnCount()) return nullptr;
    menu_->hide();
    // The previous opening's group is deleted before clear, so groups do not pile up on the menu.
    qDeleteAll(menu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    menu_->clear();
    auto* grupo = new QActionGroup(menu_);
    auto incluir = [&](const QString& rotulo, const QVariant& valor, bool marcado) {
        // A value is shown as it is: an ampersand is no mnemonic.
        QAction* a = menu_->addAction(QString(rotulo).replace('&', QStringLiteral("&&")));
        a->setCheckable(true);
        a->setChecked(marcado);
        a->setData(valor);
        grupo->addAction(a);
        return a;
    };
    QAction* ativa = incluir(Todos, QVariant(), !filtrada(coluna));
    for (const QString& t : valoresDe(coluna)) {
        // An empty text is shown as (Vazios) but keeps "" as its data, so choosing it filters for
        // empty cells.
        QAction* a = incluir(t.isEmpty() ? Vazios : t, t, filtrada(coluna) && valores_.value(coluna) == t);
        if (a->isChecked()) ativa = a;
    }
    // Tied to this opening's group, so the connection goes when the next opening deletes the
    // group.
    connect(grupo, &QActionGroup::triggered, this, [this, coluna](QAction* a) {
        if (a->data().isValid())
            definir(coluna, a->data().toString());
        else
            limpar(coluna);
    });
    // The menu opens just below the left edge of the section.
    const QPoint sob(cabecalho_->sectionViewportPosition(coluna), cabecalho_->height());
    menu_->popup(cabecalho_->viewport()->mapToGlobal(sob));
    // The checked entry is highlighted, so keyboard navigation starts there.
    menu_->setActiveAction(ativa);
    return menu_;
}

} // namespace cobranca
