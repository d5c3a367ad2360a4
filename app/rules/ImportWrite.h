// The parts every sheet import shares: progress, the skipped-row report, statements prepared once and
// the one write transaction that names the sheet row an error stopped at.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

// Counts a row (0-based r) the column rules skip; `emptyColumn` is the empty cell that skipped it.
void CountSkipped(SkippedRows* skipped, const XlsReader& sheet, int r, int emptyColumn,
                  int SkippedRows::*counter);

// One import as the import window runs it: `read` keeps a sheet's rows and gives how many it kept,
// `write` writes the rows kept.
struct SheetImport {
    std::function<int(const XlsReader& sheet, SkippedRows* skipped)> read;
    std::function<void(const ImportProgress& progress)> write;
};

// A SheetImport of the rows `read` gives and `write` writes.
template <class Row>
SheetImport KeepRows(std::function<QList<Row>(const XlsReader&, SkippedRows*)> read,
                     std::function<void(const QList<Row>&, const ImportProgress&)> write) {
    auto rows = std::make_shared<QList<Row>>();
    return {[rows, read](const XlsReader& sheet, SkippedRows* skipped) {
                *rows = read(sheet, skipped);
                return int(rows->size());
            },
            [rows, write](const ImportProgress& progress) { write(*rows, progress); }};
}

// A statement prepared once and run for every row.
class ImportStatement {
public:
    explicit ImportStatement(const QString& sql) : m_query(database()) {
        if (!m_query.prepare(Dialect::prepare(sql, Dialect::kindOf(database()))))
            throw DbError(m_query.lastError().text());
    }
    ImportStatement& bind(const QString& name, const QVariant& value) {
        m_query.bindValue(QLatin1Char(':') + name, value);
        return *this;
    }
    void exec() {
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
    }
    // Runs the query and reads its first row, if any.
    template <class T> std::optional<T> first(const std::function<T(const QSqlQuery&)>& read) {
        exec();
        std::optional<T> value;
        if (m_query.next())
            value = read(m_query);
        m_query.finish();
        return value;
    }

private:
    static QSqlDatabase database() { return QSqlDatabase::database(TDemoDM::democnn, false); }
    QSqlQuery m_query;
};

// The error of a sheet row: nothing was imported.
AppError ImportRowError(int sheetRow, const QString& text);

// Runs the rows in one write transaction; an error names the sheet row it stopped at.
template <class Row, class Write>
void WriteImportRows(const QList<Row>& rows, const ImportProgress& progress, Write write) {
    Transaction transaction(TDemoDM::democnn);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        try {
            write(rows[i]);
        } catch (const AppError& e) {
            throw ImportRowError(rows[i].sheetRow, e.text());
        }
        if (progress)
            progress(int(i + 1), int(rows.size()));
    }
    transaction.commit();
}
