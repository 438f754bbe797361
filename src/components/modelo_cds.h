#pragma once
// A grid's view of a ClientDataset: its fields as columns (captions from the dataset), its rows, cells
// editable unless read-only, the grid's current row kept in step with the dataset's cursor both ways, and
// cell colours decided by the window through a hook.
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QSet>
#include <functional>

class QAbstractItemView;

namespace cobranca {

class ClientDataset;

class ModeloClientDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloClientDataset(ClientDataset& ds, QObject* parent = nullptr);
    ~ModeloClientDataset() override;

    ClientDataset& dataset() const { return ds_; }

    // Columns the grid never edits (besides the dataset's own read-only fields); names in any case.
    void definirSomenteLeitura(const QStringList& campos);
    void definirTudoSomenteLeitura(bool s) { tudoSomenteLeitura_ = s; }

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

    ClientDataset& ds_;
    int observador_ = 0;
    int linhas_ = 0;
    QSet<QString> somenteLeitura_;
    bool tudoSomenteLeitura_ = false;
    QPointer<QAbstractItemView> view_;
    bool movendo_ = false;
};

} // namespace cobranca
