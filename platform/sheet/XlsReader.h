// The .xls workbook reader: the first sheet of a workbook, read whole, every cell as trimmed text.
#pragma once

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
    // a date or date-time cell as "YYYY-MM-DD HH:MM:SS", a time cell as "HH:MM:SS", an empty cell or a
    // formula without a stored result as "". A cell outside the sheet is "".
    QString cell(int row, int column) const;

private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
};
