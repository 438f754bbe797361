/*
 * Turns the linked view's model into an HTML title and table and prints it through a
 * QTextDocument. Preview's dialog asks for pages through paintRequested, so each repaint rebuilds
 * the HTML from the model's current contents. The grid is held by a QPointer, so a destroyed grid
 * reads as null.
 */
#include "components/impressao_grid.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>

namespace cobranca {

void ImpressaoGrid::definirGrid(QAbstractItemView* grid, const QString& titulo) {
    grid_ = grid;
    titulo_ = titulo;
}

QString ImpressaoGrid::html() const {
    if (!grid_ || !grid_->model()) return {};
    QAbstractItemModel* m = grid_->model();
    while (m->canFetchMore({})) m->fetchMore({});
    auto* tabela = qobject_cast<QTableView*>(grid_.data());
    QList<int> colunas;
    if (tabela) {
        QHeaderView* h = tabela->horizontalHeader();
        // A table view contributes its columns in on-screen order, mapping each visual position to
        // its model column and skipping hidden sections; other views take every model column in
        // model order.
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) colunas << h->logicalIndex(v);
    } else {
        for (int c = 0; c < m->columnCount(); ++c) colunas << c;
    }
    QString s = "<html><body>";
    if (!titulo_.isEmpty()) s += "<h3>" + titulo_.toHtmlEscaped() + "</h3>";
    s += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>";
    for (int c : colunas) s += "<th>" + m->headerData(c, Qt::Horizontal).toString().toHtmlEscaped() + "</th>";
    s += "</tr></thead><tbody>";
    for (int r = 0; r < m->rowCount(); ++r) {
        if (tabela && tabela->isRowHidden(r)) continue;
        s += "<tr>";
        for (int c : colunas) {
            const QModelIndex i = m->index(r, c);
            const QVariant alinhamento = i.data(Qt::TextAlignmentRole);
            // Right alignment is read from the alignment role's bit, so columns the model aligns
            // right stay right in print.
            const bool direita = alinhamento.isValid() && (alinhamento.toInt() & Qt::AlignRight);
            s += direita ? "<td align=\"right\">" : "<td>";
            s += i.data(Qt::DisplayRole).toString().toHtmlEscaped() + "</td>";
        }
        s += "</tr>";
    }
    s += "</tbody></table></body></html>";
    return s;
}

void ImpressaoGrid::imprimir(QPrinter* impressora) const {
    QTextDocument doc;
    doc.setHtml(html());
    doc.print(impressora);
}

QPrintPreviewDialog* ImpressaoGrid::Preview(QWidget* dono) {
    if (!grid_) return nullptr;
    auto* d = new QPrintPreviewDialog(dono);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::NonModal);
    d->printer()->setPageOrientation(QPageLayout::Landscape);
    connect(d, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { imprimir(p); });
    d->showMaximized();
    return d;
}

} // namespace cobranca
