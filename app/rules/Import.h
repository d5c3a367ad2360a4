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

// A goods row: column A the name (rows without one are skipped), B the model (规格), C the unit, D the unit
// price (0 when it is not a finite number).
struct GoodsRow {
    int sheetRow = 0; // as the spreadsheet program numbers it
    QString name, spec, unit;
    double price = 0;
};
QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet);

// A call-list row: column A the topic, B the entry text (rows without either are skipped), C the time;
// a time that is no date-time gives the current moment.
struct CallRow {
    int sheetRow = 0;
    QString topic;
    QString entry;  // padded as a registered entry
    QString moment; // "YYYY-MM-DD HH:MM:SS"
    QString day;    // "YYYY-MM-DD"
};
// Entries are padded to the width setting (部门名称长度) as typed registrations are.
QList<CallRow> ReadCallRows(const XlsReader& sheet, const QString& width);

// Each goods row replaces the goods of the same name and spec; then qsp is reloaded. One transaction:
// an error writes nothing and throws AppError naming the sheet row.
void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress = {});

// Each row replaces the waiting entry of the same text, day and topic, the topic's group of that day
// (which keeps its number and position) and the topic in the topic list; then today's waiting list is
// reloaded. One transaction: an error writes nothing and throws AppError naming the sheet row.
void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress = {});
