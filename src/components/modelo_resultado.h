#pragma once
// The rows of one statement for a pick list: read-only, fetched whole or in packets as the grid scrolls.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace cobranca {

class Conexao;
class Consulta;

class ModeloResultado : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloResultado(QObject* parent = nullptr);
    ~ModeloResultado() override;

    // Runs `sql` with the values of `parametros` that it names; `pacote` rows at a time (0 or less: all).
    void abrir(Conexao& c, const QString& sql, const QVariantMap& parametros = {}, int pacote = 0);
    void fechar();
    bool aberto() const { return aberto_; }

    const QStringList& nomes() const { return nomes_; }
    int coluna(const QString& nome) const; // case-insensitive; -1 when absent
    bool numerica(int coluna) const;
    QVariant valor(int linha, int coluna) const;
    // Captions shown in place of the column names, in order (the rest keep their names).
    void definirTitulos(const QStringList& titulos);

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& p = {}) const override;
    void fetchMore(const QModelIndex& p = {}) override;

    // A value as the grid shows it, the Brazilian way whatever the machine: dates "dd/mm/aaaa" (also when
    // the engine hands them over as ISO text), numbers 1.234,56.
    static QString exibir(const QVariant& v);
    // The value of a column as the grid shows it: as exibir, with the column's declared decimals.
    QString exibir(int coluna, const QVariant& v) const;

private:
    void buscar(int limite);

    std::unique_ptr<Consulta> consulta_;
    bool aberto_ = false;
    int pacote_ = 0;
    QStringList nomes_;
    QStringList titulos_;
    QList<QMetaType::Type> tipos_;
    QList<int> casas_; // decimals the database declares for a column (-1: not known)
    QList<QList<QVariant>> linhas_;
};

} // namespace cobranca
