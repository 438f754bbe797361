#include "components/modelo_cds.h"

#include "components/modelo_resultado.h"
#include "components/reconcilia.h"
#include "session/clientdataset.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractItemView>
#include <QFont>
#include <QItemSelectionModel>

namespace cobranca {

using Mudanca = ClientDataset::Mudanca;

ModeloClientDataset::ModeloClientDataset(ClientDataset& ds, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds) {
    linhas_ = ds_.rowCount();
    observador_ = ds_.observar([this](Mudanca m, int linha) { mudou(int(m), linha); });
}

ModeloClientDataset::~ModeloClientDataset() {
    ds_.deixarDeObservar(observador_);
}

void ModeloClientDataset::definirSomenteLeitura(const QStringList& campos) {
    for (const QString& c : campos) somenteLeitura_.insert(c.toUpper());
}

// The dataset tells after the fact; rows that came or went are announced with the counts the grid last
// saw, so its rows never disagree with the model's.
void ModeloClientDataset::mudou(int mudanca, int linha) {
    switch (Mudanca(mudanca)) {
    case Mudanca::Reinicio:
        beginResetModel();
        linhas_ = ds_.rowCount();
        endResetModel();
        sincronizarView();
        break;
    case Mudanca::LinhaInserida:
        if (ds_.rowCount() == linhas_ + 1 && linha >= 0 && linha <= linhas_) {
            beginInsertRows({}, linha, linha);
            linhas_ = ds_.rowCount();
            endInsertRows();
        } else {
            beginResetModel();
            linhas_ = ds_.rowCount();
            endResetModel();
        }
        sincronizarView();
        break;
    case Mudanca::LinhaRemovida:
        if (ds_.rowCount() == linhas_ - 1 && linha >= 0 && linha < linhas_) {
            beginRemoveRows({}, linha, linha);
            linhas_ = ds_.rowCount();
            endRemoveRows();
        } else {
            beginResetModel();
            linhas_ = ds_.rowCount();
            endResetModel();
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
    view_ = view;
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (movendo_ || !atual.isValid() || atual.row() == ds_.linhaAtual()) return;
                try {
                    // Leaving a pending row writes it; a refusal goes to the reconcile dialog.
                    PostComReconciliacao(ds_, view_);
                    ds_.irPara(atual.row());
                } catch (const Erro& e) {
                    dialogs().mensagem(e.mensagem(), erro);
                } catch (const Abort&) {
                }
                sincronizarView();
            });
    sincronizarView();
}

void ModeloClientDataset::sincronizarView() {
    if (!view_ || !view_->selectionModel() || view_->model() != this) return;
    const int linha = ds_.linhaAtual();
    if (linha < 0 || linha >= linhas_) return;
    const QModelIndex atual = view_->currentIndex();
    if (atual.isValid() && atual.row() == linha) return;
    movendo_ = true;
    view_->setCurrentIndex(index(linha, atual.isValid() ? atual.column() : 0));
    movendo_ = false;
}

int ModeloClientDataset::rowCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : linhas_;
}

int ModeloClientDataset::columnCount(const QModelIndex& p) const {
    return p.isValid() || !ds_.ativo() ? 0 : ds_.columnCount();
}

QVariant ModeloClientDataset::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= ds_.rowCount() || i.column() >= ds_.columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return ModeloResultado::exibir(ds_.value(i.row(), i.column()));
    case Qt::EditRole:
        return ds_.value(i.row(), i.column());
    case Qt::TextAlignmentRole: {
        const TipoCampo t = ds_.tipoCampo(i.column());
        if (t == TipoCampo::Inteiro || t == TipoCampo::Numero) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!estiloCelula) return {};
        const Estilo e = estiloCelula(ds_, i.row(), i.column());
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
    if (!i.isValid() || tudoSomenteLeitura_) return f;
    if (ds_.campoSomenteLeitura(i.column()) || somenteLeitura_.contains(ds_.nomeCampo(i.column()))) return f;
    return f | Qt::ItemIsEditable;
}

bool ModeloClientDataset::setData(const QModelIndex& i, const QVariant& v, int role) {
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    try {
        if (ds_.linhaAtual() != i.row()) {
            PostComReconciliacao(ds_, view_);
            ds_.irPara(i.row());
        }
        if (ds_.estado() == ClientDataset::Estado::Navegacao) ds_.edit();
        ds_.setCampo(ds_.nomeCampo(i.column()), v);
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
        return ds_.tituloCampo(s);
    return QAbstractTableModel::headerData(s, o, role);
}

} // namespace cobranca
