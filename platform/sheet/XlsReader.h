// The .xls workbook reader: the first sheet of a workbook, read whole, every cell as trimmed text.
#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class XlsReader {
public:
    // Reads the first sheet. Throws AppError with the reason when the file cannot be read (missing,
    // empty, not an .xls workbook, damaged, password-protected, without a sheet).
    explicit XlsReader(const QString& fileName);

    // The rows the sheet reports, its header row included.
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }

    // The text of a cell, trimmed: an integer in decimal, another number in the general number format,
    // a date or date-time cell as "YYYY-MM-DD HH:MM:SS", a time cell as "HH:MM:SS", true and false as 1
    // and 0, an empty cell as "". A formula gives its stored result the same way. A cell outside the
    // sheet is "". Throws AppError naming the cell when it holds a formula without a usable result.
    QString cell(int row, int column) const;

    // True when the cell lies inside a merged area but is not its first cell, so holds no value.
    bool inMergedArea(int row, int column) const;

    // The name a spreadsheet program shows for a cell ("C12").
    static QString cellName(int row, int column);

private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
    QHash<quint32, QString> m_unusable; // formula cells without a usable result: the error shown
    QList<QRect> m_merged;
};
