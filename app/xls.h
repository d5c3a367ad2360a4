// xls: export of a list grid's visible columns and all rows of its dataset to an .xls worksheet.
#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QString>
#include <functional>

class DataGrid;
class EhGrid;
class ListGrid;
class SqlDataSet;

// The most records one worksheet holds below its title row.
constexpr int MaxExportRecords = 65535;

// Writes the sheet: row 0 the titles of the visible columns from firstColumn on, then one row per
// record of the dataset in its order, each value in the file column of its grid column. Text fields
// become text cells, integer fields integer cells, floating-point fields number cells, any other
// field its display text; a column whose field is missing gets its title only. The dataset's cursor
// is not moved. Throws AppError when the file cannot be written, or when the dataset holds more than
// MaxExportRecords records (then before the file is created).
void WriteGridSheet(const QString& fileName, SqlDataSet& data, const QList<GridColumn>& columns,
                    int firstColumn);

// The three exports: when the dataset is open and holds records, ask for a file name, write the sheet,
// say "数据导出完毕！" and open the file's folder. ExportGridSkipFirst leaves out the row-number column.
void ExportGridEh(SqlDataSet& data, EhGrid* grid);
void ExportGridSkipFirst(SqlDataSet& data, ListGrid* grid);
void ExportGrid(SqlDataSet& data, ListGrid* grid);

// The save-file question and the opening of the written file's folder; tests replace them.
// The chooser returns the file name, empty when cancelled.
using ExportFileChooser = std::function<QString()>;
using ExportFolderOpener = std::function<void(const QString& folder)>;
void SetExportFileChooser(ExportFileChooser chooser);  // an empty function restores the dialog
void SetExportFolderOpener(ExportFolderOpener opener); // an empty function restores the file manager
