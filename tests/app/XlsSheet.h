// Reads an .xls file back with xlrd (/usr/bin/python3): every cell of the first sheet as [type, value],
// types 0 empty, 1 text, 2 number.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtDebug>

namespace XlsSheet {

// xlrd stops a BIFF2 sheet at 16,384 rows, as the first spreadsheet programs did; the records address
// 65,536 rows, so the reader is given that limit.
inline const char* const ReadScript = R"(
import json, sys, xlrd, xlrd.sheet
plain_init = xlrd.sheet.Sheet.__init__
def init(self, *args, **kwargs):
    plain_init(self, *args, **kwargs)
    self.utter_max_rows = 65536
xlrd.sheet.Sheet.__init__ = init
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[[sheet.cell_type(r, c), sheet.cell_value(r, c)] for c in range(sheet.ncols)]
                  for r in range(sheet.nrows)]))
)";

inline QJsonArray read(const QString& fileName) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(ReadScript), fileName});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError() << python.errorString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

inline QJsonValue cell(const QJsonArray& sheet, int row, int column) {
    const QJsonArray cells = sheet.at(row).toArray();
    return column < cells.size() ? cells.at(column) : QJsonValue(QJsonArray{0, QString()});
}

inline QJsonValue text(const QString& t) {
    return QJsonArray{1, t};
}
inline QJsonValue number(double v) {
    return QJsonArray{2, v};
}
inline QJsonValue empty() {
    return QJsonArray{0, QString()};
}

} // namespace XlsSheet
