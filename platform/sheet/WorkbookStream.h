// The records of an Excel 97-2003 workbook that FreeXL passes over, read from the file's workbook
// stream: whether the workbook is encrypted, and on its first sheet the stored results of formulas and
// the merged areas.
#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

class QByteArray;

namespace WorkbookStream {

// The last result a spreadsheet program stored with a formula cell, as the cell's text.
struct FormulaResult {
    bool stored = true; // false: no usable result (an error value, or a text result without its text)
    QString text;       // the result as the reader gives a plain cell of its kind; the error name otherwise
};

struct Contents {
    bool encrypted = false;
    QHash<quint32, FormulaResult> formulas; // by cellKey(row, column)
    QList<QRect> merged;                    // x = column, y = row
};

inline quint32 cellKey(int row, int column) {
    return quint32(row) << 16 | quint32(column);
}

// Reads a compound-file workbook. Anything it cannot find (another layout, an older BIFF version, a
// damaged file) leaves the contents empty: the cell reader then reports the file's faults.
Contents read(const QByteArray& file);

} // namespace WorkbookStream
