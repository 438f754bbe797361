#pragma once
// Grid export to a spreadsheet file (the export buttons of the return windows).
#include "components/planilha_xls.h"

class QAbstractItemModel;
class QAbstractItemView;

namespace cobranca {

// Asks for the file through dialogs(), confirms an overwrite, refuses any extension but .xls, writes the
// grid's visible columns (captions in the first row) and rows in the order shown, and says so.
void ExportaGridExcel(QAbstractItemView* grid);

// What the grid shows, as sheet rows: the captions, then one row per model row. `grid` may be null
// (every column of `modelo`, in model order).
PlanilhaXls planilhaDoGrid(const QAbstractItemModel& modelo, const QAbstractItemView* grid = nullptr);

} // namespace cobranca
