#pragma once
// ImpressaoGrid (a window's PrintGrid): the print preview of a window's grid (a report of what the grid
// shows, in its order), opened maximised and not modal.
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QPrintPreviewDialog;
class QPrinter;

namespace cobranca {

class ImpressaoGrid : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The report link: the grid whose contents are printed, under `titulo`.
    void definirGrid(QAbstractItemView* grid, const QString& titulo = QString());
    QAbstractItemView* grid() const { return grid_; }

    // The report as a document: the title, then a table of the visible columns and shown rows.
    QString html() const;
    void imprimir(QPrinter* impressora) const;

    // Opens the preview (not modal, maximised, freed when closed); null without a linked grid.
    QPrintPreviewDialog* Preview(QWidget* dono = nullptr);

private:
    QPointer<QAbstractItemView> grid_;
    QString titulo_;
};

} // namespace cobranca
