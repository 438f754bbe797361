#pragma once
// A grid over a ClientDataset: the columns a window chooses, the display formats of the return windows,
// a check-box column written through the dataset, and per-row text colours decided by the window.
#include "session/clientdataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace cobranca {

enum class FormatoColuna { Texto, Inteiro, Dinheiro, Valor, Data, DataHora, Marca };

struct ColunaGrid {
    QString campo;
    QString titulo;
    FormatoColuna formato = FormatoColuna::Texto;
    int largura = 0; // pixels; 0: from the caption and contents
};

class ModeloDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloDataset(ClientDataset& ds, QList<ColunaGrid> colunas, QObject* parent = nullptr);
    ~ModeloDataset() override;

    ClientDataset& dataset() const { return ds_; }
    const QList<ColunaGrid>& colunas() const { return colunas_; }
    int colunaDe(const QString& campo) const;
    // Whether the check-box column accepts clicks (an open return only).
    void definirMarcaEditavel(bool e) { marcaEditavel_ = e; }

    // The text of a value as the grid shows it.
    static QString formatar(const QVariant& v, FormatoColuna f);
    QString textoExibido(int linha, const QString& campo) const;

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role = Qt::EditRole) override;

private:
    ClientDataset& ds_;
    QList<ColunaGrid> colunas_;
    int observador_ = 0;
    bool marcaEditavel_ = false;
};

// Text and background of one row, decided by the window's colour rules.
struct CoresLinha {
    QColor texto;
    QColor fundo; // invalid: the grid's own
};

// Paints each row with the colours of `regra` (row, selected).
class DelegateCores : public QStyledItemDelegate {
public:
    using Regra = std::function<CoresLinha(int linha, bool selecionada)>;
    DelegateCores(Regra regra, QObject* parent) : QStyledItemDelegate(parent), regra_(std::move(regra)) {}
    CoresLinha cores(int linha, bool selecionada) const { return regra_(linha, selecionada); }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
    Regra regra_;
};

// The look every return grid shares: whole rows, readable widths, the selection colour of the windows.
void prepararGrid(QTableView* grid, ModeloDataset* modelo);

// The selection colour of the return windows: white on RGB (10, 36, 106).
inline QColor corSelecao() {
    return QColor(10, 36, 106);
}

} // namespace cobranca
