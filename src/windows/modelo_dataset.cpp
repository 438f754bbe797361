/*
 * Adapts a ClientDataset to Qt's table model so a QTableView can show it through a fixed list of
 * grid columns, each naming a dataset field, a title, a format and a width. The model registers an
 * observer on the dataset in its constructor and drops it in its destructor, turning dataset
 * changes into model resets or row repaints. Cells are read straight from the dataset by field
 * name and formatted for the Brazilian locale, and check-box columns write back at once through
 * edit and post. DelegateCores lets a per-row rule recolour cells, and prepararGrid gives a view
 * the common look and column widths.
 */
#include "windows/modelo_dataset.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace cobranca {

ModeloDataset::ModeloDataset(ClientDataset& ds, QList<ColunaGrid> colunas, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), colunas_(std::move(colunas)) {
    // The lambda captures this, so the destructor has to unregister it before the model goes away.
    observador_ = ds_.observar([this](ClientDataset::Mudanca m, int linha) {
        using M = ClientDataset::Mudanca;
        switch (m) {
        // Inserts and removals shift every row index, so the model resets as a whole instead of
        // reporting single rows.
        case M::Reinicio:
        case M::LinhaInserida:
        case M::LinhaRemovida:
            beginResetModel();
            endResetModel();
            break;
        case M::LinhaAlterada:
            // Guards against a change reported for a row the model does not expose, such as any
            // row while the dataset is inactive.
            if (linha >= 0 && linha < rowCount())
                emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
            break;
        // The cursor and the edit state do not change any cell, so the view is not told.
        case M::CursorMovido:
        case M::EstadoMudou:
            break;
        }
    });
}

ModeloDataset::~ModeloDataset() {
    ds_.deixarDeObservar(observador_);
}

// Linear search by exact field name, giving -1 for a field that no grid column uses.
int ModeloDataset::colunaDe(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].campo == campo) return i;
    return -1;
}

QString ModeloDataset::formatar(const QVariant& v, FormatoColuna f) {
    // A null or invalid value shows as an empty cell in every format.
    if (v.isNull() || !v.isValid()) return {};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (f) {
    case FormatoColuna::Dinheiro: {
        const double d = v.toDouble();
        // Negative amounts keep the sign after the currency mark: -1234.5 gives "R$ - 1.234,50"
        // and 1234.5 gives "R$ 1.234,50".
        return d < 0 ? "R$ - " + br.toString(-d, 'f', 2) : "R$ " + br.toString(d, 'f', 2);
    }
    case FormatoColuna::Valor:
        return br.toString(v.toDouble(), 'f', 2);
    case FormatoColuna::Inteiro:
        // Goes through double and truncates toward zero, so 2.9 shows as "2".
        return QString::number(qlonglong(v.toDouble()));
    case FormatoColuna::Data:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FormatoColuna::DataHora:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FormatoColuna::Marca:
        // Only a value of exactly 1 counts as marked; anything else shows "0".
        return v.toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    case FormatoColuna::Texto:
        break;
    }
    // Texto falls through to here: a whole double such as 3.0 prints as "3", while 3.5 keeps its
    // decimals through toString.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == qint64(d)) return QString::number(qint64(d));
    }
    return v.toString();
}

// A field without a grid column is formatted as Texto; a field missing from the dataset gives an
// empty string.
QString ModeloDataset::textoExibido(int linha, const QString& campo) const {
    const int c = colunaDe(campo);
    const int i = ds_.indiceCampo(campo);
    if (i < 0) return {};
    return formatar(ds_.value(linha, i), c >= 0 ? colunas_[c].formato : FormatoColuna::Texto);
}

int ModeloDataset::rowCount(const QModelIndex& p) const {
    // An inactive dataset shows no rows, and, as a flat table, no index has children.
    return p.isValid() || !ds_.ativo() ? 0 : ds_.rowCount();
}

int ModeloDataset::columnCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloDataset::data(const QModelIndex& i, int role) const {
    // The row is checked against rowCount, so an inactive dataset returns nothing for any index.
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const ColunaGrid& c = colunas_[i.column()];
    const int campo = ds_.indiceCampo(c.campo);
    if (campo < 0) return {};
    const QVariant v = ds_.value(i.row(), campo);
    // Check-box columns give no display text, only the check state, centring and the raw value for
    // editing.
    if (c.formato == FormatoColuna::Marca) {
        if (role == Qt::CheckStateRole) return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::EditRole) return v;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return formatar(v, c.formato);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        // Numeric formats align right; every other format aligns left.
        if (c.formato == FormatoColuna::Dinheiro || c.formato == FormatoColuna::Valor ||
            c.formato == FormatoColuna::Inteiro)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloDataset::headerData(int secao, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && secao >= 0 && secao < colunas_.size())
        return colunas_[secao].titulo;
    return QAbstractTableModel::headerData(secao, o, role);
}

Qt::ItemFlags ModeloDataset::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Check boxes become clickable only while marcaEditavel_ is set.
    if (i.isValid() && colunas_[i.column()].formato == FormatoColuna::Marca && marcaEditavel_)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// The check box writes the row at once, as every post of the dataset does.
bool ModeloDataset::setData(const QModelIndex& i, const QVariant& v, int role) {
    if (!i.isValid() || role != Qt::CheckStateRole || !marcaEditavel_) return false;
    const ColunaGrid& c = colunas_[i.column()];
    if (c.formato != FormatoColuna::Marca) return false;
    ds_.irPara(i.row());
    ds_.edit();
    // Qt::Checked becomes 1 and any other state becomes 0, matching what formatar and data read
    // back.
    ds_.setCampo(c.campo, v.toInt() == Qt::Checked ? 1 : 0);
    ds_.post();
    return true;
}

// Applies the row rule, given the row and whether it is selected, on top of the default style.
void DelegateCores::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
    QStyledItemDelegate::initStyleOption(o, i);
    const bool selecionada = o->state & QStyle::State_Selected;
    const CoresLinha c = regra_(i.row(), selecionada);
    if (c.fundo.isValid()) {
        o->backgroundBrush = c.fundo;
        // With a rule background the selected state is cleared, so the rule's colour is painted
        // instead of the highlight.
        o->state &= ~QStyle::State_Selected;
    } else if (selecionada) {
        // Text of the rule even on a selected row (red and grey lines stay readable as such).
        o->palette.setColor(QPalette::HighlightedText, c.texto);
    }
    o->palette.setColor(QPalette::Text, c.texto);
    o->palette.setColor(QPalette::WindowText, c.texto);
}

// Sets up single-row selection with no in-place editing, a hidden row header and the selection
// palette, then sizes the columns.
void prepararGrid(QTableView* grid, ModeloDataset* modelo) {
    grid->setModel(modelo);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = grid->palette();
    p.setColor(QPalette::Highlight, corSelecao());
    p.setColor(QPalette::HighlightedText, Qt::white);
    grid->setPalette(p);
    const QFontMetrics fm(grid->font());
    for (int i = 0; i < modelo->colunas().size(); ++i) {
        const ColunaGrid& c = modelo->colunas()[i];
        // A column is never narrower than its title plus 24 pixels of margin.
        const int titulo = fm.horizontalAdvance(c.titulo) + 24;
        grid->setColumnWidth(i, std::max(c.largura, titulo));
    }
}

} // namespace cobranca
