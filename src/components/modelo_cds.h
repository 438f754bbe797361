#pragma once
// A grid's view of a ClientDataset: its fields as columns (captions from the dataset), its rows, cells
// editable unless read-only, the grid's current row kept in step with the dataset's cursor both ways, and
// cell colours decided by the window through a hook. A window may instead choose its columns, with
// captions and display formats, one of them a check box written through the dataset, and colour whole
// rows (DelegateCores).
#include "components/observacao_dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QTableView;

namespace cobranca {

class ClientDataset;

enum class FormatoColuna { Texto, Inteiro, Dinheiro, Valor, Data, DataHora, Marca };

// One chosen column: Dinheiro is "R$ ,0.00;R$ - ,0.00", Valor ",0.00", Marca a check box over 1/0.
struct ColunaGrid {
    QString campo;
    QString titulo;
    FormatoColuna formato = FormatoColuna::Texto;
    int largura = 0; // pixels; 0: from the caption
    int digitos = 0; // an Inteiro shown with leading zeros up to this many digits (occurrence "06")
};

class ModeloClientDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloClientDataset(ClientDataset& ds, QObject* parent = nullptr);
    ~ModeloClientDataset() override;

    ClientDataset& dataset() const { return ds_; }

    // Columns the grid never edits (besides the dataset's own read-only fields); names in any case.
    void definirSomenteLeitura(const QStringList& campos);
    void definirTudoSomenteLeitura(bool s) { tudoSomenteLeitura_ = s; }

    // The chosen columns, in display order (empty: every field of the dataset, captions from it).
    void definirColunas(QList<ColunaGrid> colunas);
    const QList<ColunaGrid>& colunas() const { return colunas_; }
    int colunaDe(const QString& campo) const; // -1 when not shown
    // Whether the check-box column accepts clicks (each click is written at once).
    void definirMarcaEditavel(bool e) { marcaEditavel_ = e; }
    // The text of a value as the grid shows it, and of a row's field under its column's format.
    static QString formatar(const QVariant& v, FormatoColuna f, int digitos = 0);
    QString textoExibido(int linha, const QString& campo) const;
    // While this answers false (a file being read into the dataset), the grid cannot move the cursor.
    std::function<bool()> podeMoverCursor;

    // The look of one cell; an invalid colour keeps the grid's own.
    struct Estilo {
        QColor fundo;
        QColor texto;
        bool negrito = false;
    };
    std::function<Estilo(const ClientDataset& ds, int linha, int coluna)> estiloCelula;

    // Keeps `view`'s current row and the dataset's cursor together. Moving off a pending row writes it
    // (a refusal goes to the reconcile dialog; another failure to an error box, and the grid goes back to
    // the dataset's row).
    void acompanhar(QAbstractItemView* view);

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role = Qt::EditRole) override;
    QVariant headerData(int secao, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;

private:
    void mudou(int mudanca, int linha);
    void sincronizarView();
    int campoDaColuna(int coluna) const; // dataset field of a grid column, -1 when absent

    ClientDataset& ds_;
    ObservacaoDataset observacao_;
    int linhas_ = 0;
    QSet<QString> somenteLeitura_;
    bool tudoSomenteLeitura_ = false;
    QPointer<QAbstractItemView> view_;
    bool movendo_ = false;
    QList<ColunaGrid> colunas_;
    bool marcaEditavel_ = false;
};

// The grid adapter with its columns chosen at construction.
class ModeloDataset : public ModeloClientDataset {
    Q_OBJECT
public:
    ModeloDataset(ClientDataset& ds, QList<ColunaGrid> colunas, QObject* parent = nullptr)
        : ModeloClientDataset(ds, parent) {
        definirColunas(std::move(colunas));
    }
};

// Text and background of one row, decided by the window's colour rules.
struct CoresLinha {
    QColor texto;
    QColor fundo; // invalid: the grid's own
};

// Paints each row with the colours of `regra` (row, selected); the rule's text colour holds on a selected
// row too, so red and grey lines stay recognisable.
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

// The selection colour of the list windows: white on RGB (10, 36, 106).
inline QColor corSelecao() {
    return QColor(10, 36, 106);
}

// The look the list windows share: whole rows, no in-place editing (values come from searches and
// buttons), column widths that fit their captions, the selection colour; the grid follows `modelo`
// (acompanhar).
void prepararGrid(QTableView* grid, ModeloClientDataset* modelo);

} // namespace cobranca
