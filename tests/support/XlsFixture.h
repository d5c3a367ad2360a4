// Writes .xls fixtures with xlwt (/usr/bin/python3), so the reader meets files made by another program.
// A sheet is a JSON array of rows; a cell is a text, a number, null (no cell), or an object:
// {"datetime": "2024-05-08 10:00:00"} and {"date": "2024-05-08"} (date cells), {"formula": "1/0"}.
// A row {"repeat": N, "cells": [...]} stands for N rows whose texts have "#" replaced by the row's
// number (1..N).
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QtDebug>

namespace XlsFixture {

inline const char* const WriteScript = R"(
import datetime, json, sys, xlwt
rows = json.loads(sys.stdin.read())
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
formats = {"datetime": ("yyyy-mm-dd hh:mm:ss", "%Y-%m-%d %H:%M:%S"), "date": ("yyyy-mm-dd", "%Y-%m-%d")}
def put(r, c, cell, n):
    if cell is None:
        return
    if isinstance(cell, str):
        sheet.write(r, c, cell.replace("#", str(n)) if n else cell)
    elif isinstance(cell, dict) and "formula" in cell:
        sheet.write(r, c, xlwt.Formula(cell["formula"]))
    elif isinstance(cell, dict):
        kind, text = next(iter(cell.items()))
        shown, parsed = formats[kind]
        sheet.write(r, c, datetime.datetime.strptime(text, parsed), xlwt.easyxf(num_format_str=shown))
    else:
        sheet.write(r, c, cell)
r = 0
for row in rows:
    if isinstance(row, dict):
        for n in range(1, row["repeat"] + 1):
            for c, cell in enumerate(row["cells"]):
                put(r, c, cell, n)
            r += 1
    else:
        for c, cell in enumerate(row):
            put(r, c, cell, 0)
        r += 1
book.save(sys.argv[1])
)";

// Writes the sheet; false (with xlwt's complaint on the test log) when it could not.
inline bool write(const QString& fileName, const QJsonArray& rows) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(WriteScript), fileName});
    python.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError() << python.errorString();
        return false;
    }
    return true;
}

} // namespace XlsFixture
