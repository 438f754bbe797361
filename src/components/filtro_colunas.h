#pragma once
// A grid's per-column filter: each header section carries a small drop-down button listing the column's
// distinct values; picking one keeps only the rows that show it, "(Todos)" lets them all through again.
// Filters on several columns combine. The grid's proxy asks `aceita` for each row of its source.
#include <QHeaderView>
#include <QMap>
#include <QObject>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTableView;

namespace cobranca {

// The header that draws and answers the drop-down buttons.
class CabecalhoFiltro : public QHeaderView {
    Q_OBJECT
public:
    explicit CabecalhoFiltro(QWidget* parent = nullptr);

    void setFiltravel(bool f);
    bool filtravel() const { return filtravel_; }
    // The sections drawn as filtered.
    void setMarcadas(const QList<int>& secoes);
    // Where a section's button is, in viewport coordinates (empty when the header does not filter).
    QRect botao(int secao) const;

signals:
    void botaoClicado(int secao);

protected:
    void paintSection(QPainter* p, const QRect& r, int secao) const override;
    QSize sectionSizeFromContents(int secao) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int secaoDoBotao(const QPoint& p) const;

    bool filtravel_ = false;
    bool noBotao_ = false;
    QList<int> marcadas_;
};

class FiltroColunas : public QObject {
    Q_OBJECT
public:
    // Installs its header on `grid`; the values are read from `fonte`, the model under the grid's proxy.
    FiltroColunas(QTableView* grid, QAbstractItemModel* fonte);

    // Off: no buttons, no menu, every row passes (the paged grid filters in the database instead).
    void setAtivo(bool a);
    bool ativo() const { return cabecalho_->filtravel(); }

    // The value kept in a column, as the grid shows it ("" keeps the empty cells); `limpar` drops one
    // column's filter or, with no column, all of them.
    void definir(int coluna, const QString& valor);
    void limpar(int coluna = -1);
    bool filtrada(int coluna) const { return valores_.contains(coluna); }
    bool aceita(int linhaFonte) const;

    // The column's distinct values as the grid shows them, in the column's own order.
    QStringList valoresDe(int coluna) const;
    // Opens the column's drop-down under its header section; it is left open (and returned) so the
    // keyboard drives it.
    QMenu* abrirMenu(int coluna);
    QMenu* menu() const { return menu_; }
    CabecalhoFiltro* cabecalho() const { return cabecalho_; }

    static const QString Todos;
    static const QString Vazios;

signals:
    void mudou();

private:
    void avisar();

    QTableView* grid_;
    QAbstractItemModel* fonte_;
    CabecalhoFiltro* cabecalho_;
    QMenu* menu_;
    QAction* atalho_;
    QMap<int, QString> valores_;
};

} // namespace cobranca
