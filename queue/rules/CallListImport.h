// The call-list import: topics and entries read from the first sheet of a workbook (row 0 is the header)
// and written into the waiting list whole or not at all.
#pragma once

#include "app/rules/ImportWrite.h"

#include <QList>
#include <QString>

class TDemoDM;
class XlsReader;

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

// Each row replaces the waiting entry of the same text, day and topic, the topic's group of that day
// (which keeps its number and position) and the topic in the topic list; then today's waiting list is
// reloaded. One transaction: an error writes nothing and throws AppError naming the sheet row.
void ImportCallList(TDemoDM& dm, const QList<CallRow>& rows, const ImportProgress& progress = {});

// The call-list import as the import window runs it, entries padded to `width`.
SheetImport CallListSheetImport(TDemoDM& dm, const QString& width);
