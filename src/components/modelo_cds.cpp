/*
 * Presents a ClientDataset as a table model: the dataset reports changes through observacao_,
 * mudou turns them into model signals measured against linhas_, the row count the views last saw,
 * and sincronizarView keeps the view's current row on the dataset's cursor. A user's row move goes
 * the other way, posting a pending row through the reconcile dialog before the cursor moves, while
 * movendo_ keeps the model's own moves from being taken for the user's. Columns come from
 * colunas_, each with a format, when set, and from the dataset's fields in order otherwise.
 */
#include "components/modelo_cds.h"

#include "components/modelo_resultado.h"
#include "components/reconcilia.h"
#include "session/clientdataset.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTableView>

namespace cobranca {

using Mudanca = ClientDataset::Mudanca;

ModeloClientDataset::ModeloClientDataset(ClientDataset& ds, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds) {
    // linhas_ starts at the dataset's count and afterwards changes only inside begin/end pairs, as
    // the model's row-count contract requires.
    linhas_ = ds_.rowCount();
    observacao_.ligar(&ds_, [this](Mudanca m, int linha) { mudou(int(m), linha); });
}

ModeloClientDataset::~ModeloClientDataset() = default;

void ModeloClientDataset::definirSomenteLeitura(const QStringList& campos) {
    // Names are stored upper-cased; flags matches them against the dataset's field name.
    for (const QString& c : campos) somenteLeitura_.insert(c.toUpper());
}

void ModeloClientDataset::definirColunas(QList<ColunaGrid> colunas) {
    beginResetModel();
    colunas_ = std::move(colunas);
    endResetModel();
}

int ModeloClientDataset::colunaDe(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int ModeloClientDataset::campoDaColuna(int coluna) const {
    if (!ds_.ativo() || coluna < 0) return -1;
    // Without configured columns a model column is the dataset field of the same index; with them
    // the field is looked up by name, so a column naming an unknown field gives -1 and shows
    // nothing.
    if (colunas_.isEmpty()) return coluna < ds_.columnCount() ? coluna : -1;
    return coluna < colunas_.size() ? ds_.indiceCampo(colunas_[coluna].campo) : -1;
}

QString ModeloClientDataset::formatar(const QVariant& v, FormatoColuna f, int digitos) {
    if (v.isNull() || !v.isValid()) return {};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (f) {
    case FormatoColuna::Dinheiro: {
        const double d = v.toDouble();
        // Negatives put a dash after the symbol: -1234.5 gives "R$ - 1.234,50".
        return d < 0 ? "R$ - " + br.toString(-d, 'f', 2) : "R$ " + br.toString(d, 'f', 2);
    }
    case FormatoColuna::Valor:
        return br.toString(v.toDouble(), 'f', 2);
    case FormatoColuna::Inteiro:
        // Truncates toward zero and pads with zeros to digitos: 42.7 with 5 digits gives "00042".
        return QString::number(qlonglong(v.toDouble())).rightJustified(digitos, u'0');
    case FormatoColuna::Data:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FormatoColuna::DataHora:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FormatoColuna::Marca:
        return v.toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    case FormatoColuna::Texto:
        break;
    }
    // Texto: a whole double loses its decimals (3.0 gives "3"); anything else uses QVariant's own
    // text.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == qint64(d)) return QString::number(qint64(d));
    }
    return v.toString();
}

QString ModeloClientDataset::textoExibido(int linha, const QString& campo) const {
    const int i = ds_.indiceCampo(campo);
    if (i < 0 || linha < 0 || linha >= ds_.rowCount()) return {};
    const int c = colunaDe(campo);
    if (c < 0) return formatar(ds_.value(linha, i), FormatoColuna::Texto);
    return formatar(ds_.value(linha, i), colunas_[c].formato, colunas_[c].digitos);
}

// The dataset tells after the fact; rows that came or went are announced with the counts the grid last
// saw, so its rows never disagree with the model's.
void ModeloClientDataset::mudou(int mudanca, int linha) {
    // Any change the grid cannot follow row by row resets it to the dataset's count.
    const auto reiniciar = [this] {
        beginResetModel();
        linhas_ = ds_.rowCount();
        endResetModel();
    };
    switch (Mudanca(mudanca)) {
    case Mudanca::Reinicio:
        reiniciar();
        sincronizarView();
        break;
    case Mudanca::LinhaInserida:
        // A single insert is announced only when the dataset grew by exactly one at a valid
        // position: with linhas_ 10, linha 10 appends and linha 11 resets.
        if (ds_.rowCount() == linhas_ + 1 && linha >= 0 && linha <= linhas_) {
            beginInsertRows({}, linha, linha);
            linhas_ = ds_.rowCount();
            endInsertRows();
        } else {
            reiniciar();
        }
        sincronizarView();
        break;
    case Mudanca::LinhaRemovida:
        // Removal likewise needs exactly one row fewer at a row the grid had: with linhas_ 10,
        // linha 9 is the last removable one.
        if (ds_.rowCount() == linhas_ - 1 && linha >= 0 && linha < linhas_) {
            beginRemoveRows({}, linha, linha);
            linhas_ = ds_.rowCount();
            endRemoveRows();
        } else {
            reiniciar();
        }
        sincronizarView();
        break;
    case Mudanca::LinhaAlterada:
    case Mudanca::EstadoMudou:
        if (linha >= 0 && linha < linhas_) emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
        break;
    case Mudanca::CursorMovido:
        sincronizarView();
        break;
    }
}

void ModeloClientDataset::acompanhar(QAbstractItemView* view) {
    if (view_ == view && view->model() == this) return; // already following this grid
    view_ = view;
    // The selection model is connected after setModel, which gives the view a new one.
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Ignored while the model moves the view itself, and when the row already is the
                // cursor's.
                if (movendo_ || !atual.isValid() || atual.row() == ds_.linhaAtual()) return;
                if (podeMoverCursor && !podeMoverCursor()) {
                    // A vetoed move puts the selection back on the cursor's row.
                    sincronizarView();
                    return;
                }
                try {
                    // Leaving a pending row writes it; a refusal goes to the reconcile dialog.
                    PostComReconciliacao(ds_, view_);
                    ds_.irPara(atual.row());
                } catch (const Erro& e) {
                    dialogs().mensagem(e.mensagem(), erro);
                } catch (const Abort&) {
                }
                // Whether the move succeeded or failed, the view is realigned to wherever the
                // cursor ended.
                sincronizarView();
            });
    sincronizarView();
}

void ModeloClientDataset::sincronizarView() {
    if (!view_ || !view_->selectionModel() || view_->model() != this) return;
    const int linha = ds_.linhaAtual();
    // A cursor outside the rows the grid has been told of is left alone.
    if (linha < 0 || linha >= linhas_) return;
    const QModelIndex atual = view_->currentIndex();
    if (atual.isValid() && atual.row() == linha) return;
    // movendo_ stops the currentRowChanged handler from treating this move as the user's; the
    // current column is kept, or 0 when there was none.
    movendo_ = true;
    view_->setCurrentIndex(index(linha, atual.isValid() ? atual.column() : 0));
    movendo_ = false;
}

int ModeloClientDataset::rowCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : linhas_;
}

int ModeloClientDataset::columnCount(const QModelIndex& p) const {
    if (p.isValid()) return 0;
    if (!colunas_.isEmpty()) return int(colunas_.size());
    return ds_.ativo() ? ds_.columnCount() : 0;
}

QVariant ModeloClientDataset::data(const QModelIndex& i, int role) const {
    const int campo = i.isValid() ? campoDaColuna(i.column()) : -1;
    // Rows the dataset no longer has give no data, even while linhas_ still counts them.
    if (campo < 0 || i.row() >= ds_.rowCount()) return {};
    const QVariant v = ds_.value(i.row(), campo);
    const ColunaGrid* coluna = colunas_.isEmpty() ? nullptr : &colunas_[i.column()];
    // A mark column shows a centred check box and no text; the box is checked when the stored
    // value is 1, and editing sees the raw value.
    if (coluna && coluna->formato == FormatoColuna::Marca) {
        if (role == Qt::CheckStateRole) return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::EditRole) return v;
        if (role == Qt::DisplayRole) return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return coluna ? formatar(v, coluna->formato, coluna->digitos) : ModeloResultado::exibir(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        if (coluna) {
            const FormatoColuna f = coluna->formato;
            // Numeric formats align right; without configured columns the field type decides, and
            // non-numeric fields leave alignment to the view.
            if (f == FormatoColuna::Dinheiro || f == FormatoColuna::Valor || f == FormatoColuna::Inteiro)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        const TipoCampo t = ds_.tipoCampo(campo);
        if (t == TipoCampo::Inteiro || t == TipoCampo::Numero) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        // Colours and bold come from the estiloCelula callback per cell; invalid colours and
        // non-bold cells return nothing, so the view's defaults apply.
        if (!estiloCelula) return {};
        const Estilo e = estiloCelula(ds_, i.row(), campo);
        if (role == Qt::BackgroundRole) return e.fundo.isValid() ? QVariant(e.fundo) : QVariant();
        if (role == Qt::ForegroundRole) return e.texto.isValid() ? QVariant(e.texto) : QVariant();
        if (!e.negrito) return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

Qt::ItemFlags ModeloClientDataset::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    const int campo = i.isValid() ? campoDaColuna(i.column()) : -1;
    if (campo < 0) return f;
    // A mark column is never text-editable; it is checkable only when marcaEditavel_ is set.
    if (!colunas_.isEmpty() && colunas_[i.column()].formato == FormatoColuna::Marca)
        return marcaEditavel_ ? f | Qt::ItemIsUserCheckable : f;
    // Otherwise editable unless the whole model, the dataset field or the names from
    // definirSomenteLeitura make it read-only.
    if (tudoSomenteLeitura_) return f;
    if (ds_.campoSomenteLeitura(campo) || somenteLeitura_.contains(ds_.nomeCampo(campo))) return f;
    return f | Qt::ItemIsEditable;
}

bool ModeloClientDataset::setData(const QModelIndex& i, const QVariant& v, int role) {
    const int campo = i.isValid() ? campoDaColuna(i.column()) : -1;
    if (campo < 0) return false;
    if (role == Qt::CheckStateRole) {
        if (!(flags(i) & Qt::ItemIsUserCheckable)) return false;
        // The check box writes the row at once, as every post of the dataset does; a refused write
        // leaves the row as the database has it.
        const int marca = v.toInt() == Qt::Checked ? 1 : 0;
        try {
            // Posts any pending row, moves to the clicked row, writes the mark and posts again,
            // each post through the reconcile dialog.
            if (podeMoverCursor && !podeMoverCursor()) return false;
            PostComReconciliacao(ds_, view_);
            ds_.irPara(i.row());
            ds_.edit();
            ds_.setCampo(ds_.nomeCampo(campo), marca);
            PostComReconciliacao(ds_, view_);
            // A refusal the reconcile dialog skipped or cancelled keeps the stored value.
            return ds_.linhaAtual() == i.row() && ds_.value(i.row(), campo).toInt() == marca;
        } catch (const Erro& e) {
            ds_.cancel();
            dialogs().mensagem(e.mensagem(), erro);
            return false;
        } catch (const Abort&) {
            ds_.cancel();
            return false;
        }
    }
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    try {
        // A pending row is posted only when the edit moves to another row; staying on the cursor's
        // row keeps its pending changes.
        if (ds_.linhaAtual() != i.row()) {
            PostComReconciliacao(ds_, view_);
            ds_.irPara(i.row());
        }
        // edit() is called only in the Navegacao state; any other state is kept.
        if (ds_.estado() == ClientDataset::Estado::Navegacao) ds_.edit();
        ds_.setCampo(ds_.nomeCampo(campo), v);
    } catch (const Erro& e) {
        dialogs().mensagem(e.mensagem(), erro);
        return false;
    } catch (const Abort&) {
        return false;
    }
    return true;
}

QVariant ModeloClientDataset::headerData(int s, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < columnCount())
        return colunas_.isEmpty() ? ds_.tituloCampo(s) : colunas_[s].titulo;
    return QAbstractTableModel::headerData(s, o, role);
}

void DelegateCores::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
    QStyledItemDelegate::initStyleOption(o, i);
    const bool selecionada = o->state & QStyle::State_Selected;
    const CoresLinha c = regra_(i.row(), selecionada);
    if (c.fundo.isValid()) {
        // A rule background replaces the highlight: the selected state is cleared so the style
        // paints the rule's colour; without one, a selected row keeps the highlight with the
        // rule's text colour.
        o->backgroundBrush = c.fundo;
        o->state &= ~QStyle::State_Selected;
    } else if (selecionada) {
        o->palette.setColor(QPalette::HighlightedText, c.texto);
    }
    o->palette.setColor(QPalette::Text, c.texto);
    o->palette.setColor(QPalette::WindowText, c.texto);
}

void prepararGrid(QTableView* grid, ModeloClientDataset* modelo) {
    modelo->acompanhar(grid);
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
    // Captions whole: a column is never narrower than its caption in the header's own font.
    const QFontMetrics fm(grid->horizontalHeader()->font());
    for (int i = 0; i < modelo->colunas().size(); ++i) {
        const ColunaGrid& c = modelo->colunas()[i];
        // Width 50 with a caption 60 pixels wide gives 84, the caption plus 24; a width of 120
        // stays 120.
        grid->setColumnWidth(i, std::max(c.largura, fm.horizontalAdvance(c.titulo) + 24));
    }
}

} // namespace cobranca
