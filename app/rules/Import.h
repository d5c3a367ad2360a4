// The goods import: goods read from the first sheet of a workbook (row 0 is the header) and written
// whole or not at all. The call-list import is the queue's (queue/rules/CallListImport.h).
#pragma once

#include "app/rules/ImportWrite.h"

#include <QList>
#include <QString>

class TDemoDM;
class XlsReader;

// A goods row: column A the name (rows without one are skipped), B the model (规格), C the unit, D the unit
// price (0 when it is not a finite number; thousands separators are allowed).
struct GoodsRow {
    int sheetRow = 0; // as the spreadsheet program numbers it
    QString name, spec, unit;
    double price = 0;
};
// Throws AppError when a cell holds a formula without a usable result.
QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet, SkippedRows* skipped = nullptr);

// Each goods row replaces the goods of the same name and spec; then qsp is reloaded. One transaction:
// an error writes nothing and throws AppError naming the sheet row.
void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress = {});

// The goods import as the import window runs it.
SheetImport GoodsSheetImport(TDemoDM& dm);
