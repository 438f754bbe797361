/*
 * Turns an item view's model into spreadsheet rows and writes them to an .xls file. planilhaDoGrid
 * takes the columns in the header's visual order and skips hidden ones. It makes a lazily filled
 * model load all of its rows, then adds a caption row and one row for each visible model row, each
 * cell going through valorDaCelula. ExportaGridExcel asks for the file name, confirms an overwrite
 * and checks the extension before it builds and saves the sheet.
 */
#include "components/exporta_grid.h"

#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace cobranca {

namespace {

// Only table and tree views have a header to follow; any other view gives null, and then every
// model column is used.
QHeaderView* cabecalhoDe(const QAbstractItemView* grid) {
    if (auto t = qobject_cast<const QTableView*>(grid)) return t->horizontalHeader();
    if (auto t = qobject_cast<const QTreeView*>(grid)) return t->header();
    return nullptr;
}

// Numbers and dates keep their type, so the sheet can sum and sort them; everything else goes as the
// text the grid shows.
QVariant valorDaCelula(const QAbstractItemModel& m, const QModelIndex& i) {
    const QVariant dado = m.data(i, Qt::EditRole);
    switch (dado.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // A null number or date becomes an empty cell rather than 0.
        return dado.isNull() ? QVariant() : dado;
    default:
        break;
    }
    const QVariant texto = m.data(i, Qt::DisplayRole);
    if (texto.isNull()) return {};
    return texto.toString();
}

} // namespace

PlanilhaXls planilhaDoGrid(const QAbstractItemModel& m, const QAbstractItemView* grid) {
    QList<int> colunas;
    if (QHeaderView* h = cabecalhoDe(grid)) {
        for (int v = 0; v < h->count(); ++v) {
            // Visual position v maps to its model column, so a column the user dragged is exported
            // where it is shown.
            const int logica = h->logicalIndex(v);
            if (!h->isSectionHidden(logica)) colunas << logica;
        }
    } else {
        for (int c = 0; c < m.columnCount(); ++c) colunas << c;
    }
    // A lazily filled model shows every row once asked to.
    auto& modelo = const_cast<QAbstractItemModel&>(m);
    while (modelo.canFetchMore({})) modelo.fetchMore({});

    PlanilhaXls p;
    QList<QVariant> linha;
    for (int c : colunas) linha << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    p.adicionarLinha(linha);
    const auto* tabela = qobject_cast<const QTableView*>(grid);
    // Only top-level rows are read, because index is called without a parent.
    for (int r = 0; r < m.rowCount(); ++r) {
        // Only a table view can hide rows; for other views every row is exported.
        if (tabela && tabela->isRowHidden(r)) continue;
        linha.clear();
        for (int c : colunas) linha << valorDaCelula(m, m.index(r, c));
        p.adicionarLinha(linha);
    }
    return p;
}

void ExportaGridExcel(QAbstractItemView* grid) {
    if (!grid || !grid->model()) return;
    Dialogs& d = dialogs();
    const QString arquivo =
        d.salvarArquivo(QStringLiteral("Exportar dados do grid"), QStringLiteral("Excel|*.xls"), "xls");
    if (arquivo.isEmpty()) return;
    if (QFileInfo::exists(arquivo) &&
        d.mensagem(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), confirmacao) != BotaoSim)
        return;
    // The dialog's default suffix is added only to names that have none, so a name like
    // "dados.csv" reaches this check and is refused.
    if (QFileInfo(arquivo).suffix().toUpper() != QStringLiteral("XLS"))
        throw Erro(QStringLiteral("Extensão de arquivo não suportada!"));
    planilhaDoGrid(*grid->model(), grid).gravar(arquivo);
    d.mensagem(QStringLiteral("Exportação do grid concluída."), informacao);
}

} // namespace cobranca
