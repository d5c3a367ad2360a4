// Import: goods and call lists read from the first sheet of a workbook (row 0 is the header) and written
// whole or not at all.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class TDemoDM;
class XlsReader;

// Rows written so far and rows to write.
using ImportProgress = std::function<void(int done, int total)>;

// The rows the column rules leave out, and why. Rows with nothing in the read columns are no data and
// are not counted.
struct SkippedRows {
    QString keyName;         // the column whose empty cell skips a row: "商品名称" or "议题"
    int emptyKey = 0;        // rows skipped for an empty key
    int emptyText = 0;       // call lists: rows skipped for an empty text (内容)
    QList<int> inMergedArea; // skipped rows whose empty cell lies inside a merged area
};
// The line the import adds after its closing message: rows imported, rows skipped and why.
QString ImportReport(int imported, const SkippedRows& skipped);

// A goods row: column A the name (rows without one are skipped), B the model (规格), C the unit, D the unit
// price (0 when it is not a finite number; thousands separators are allowed).
struct GoodsRow {
    int sheetRow = 0; // as the spreadsheet program numbers it
    QString name, spec, unit;
    double price = 0;
};
// Throws AppError when a cell holds a formula without a usable result.
QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet, SkippedRows* skipped = nullptr);

// A call-list row: column A the topic, B the entry text (rows without either are skipped), C the time;
// a time that is no date-time gives the current moment.
struct CallRow {
    int sheetRow = 0;
    QString topic;
    QString entry;  // padded as a registered entry
    QString moment; // "YYYY-MM-DD HH:MM:SS"
    QString day;    // "YYYY-MM-DD"
};
// Entries are padded to the width setting (部门名称长度) as typed registrations are. Throws AppError when a
// cell holds a formula without a usable result.
QList<CallRow> ReadCallRows(const XlsReader& sheet, const QString& width, SkippedRows* skipped = nullptr);

// Each goods row replaces the goods of the same name and spec; then qsp is reloaded. One transaction:
// an error writes nothing and throws AppError naming the sheet row.
void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress = {});

// Each row replaces the waiting entry of the same text, day and topic, the topic's group of that day
// (which keeps its number and position) and the topic in the topic list; then today's waiting list is
// reloaded. One transaction: an error writes nothing and throws AppError naming the sheet row.
void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress = {});
