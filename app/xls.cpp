/*
 * Writes the rows of a grid's dataset to an .xls worksheet. The export entry points skip a closed
 * or empty dataset, fetch every row, ask for a file name and call WriteGridSheet. WriteGridSheet
 * pairs each visible grid column with a dataset field and a cell kind, then writes a title row
 * followed by one row per record. A read fault found while fetching throws AppError before any
 * file exists; one found after writing deletes the file and then throws. The file chooser and
 * folder opener are global hooks; when they are empty, the save dialog and the desktop's file
 * manager are used.
 */
#include "app/xls.h"

#include "app/rules/MyClass.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/SqlDataSet.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>

namespace {

// Empty until SetExportFileChooser or SetExportFolderOpener sets them; askFileName and openFolder
// fall back to the real dialog or file manager whenever the hook is empty.
ExportFileChooser g_chooser;
ExportFolderOpener g_opener;

enum class CellKind { Text, Integer, Number, Display };

// Maps a field's type to the way writeCell stores it. For example, Int becomes an integer cell,
// Double a number cell, and QDate a text cell made by displayText.
CellKind cellKind(QMetaType type) {
    switch (type.id()) {
    case QMetaType::QString:
        return CellKind::Text;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return CellKind::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return CellKind::Number;
    default:
        return CellKind::Display;
    }
}

// The text a grid shows for a value of any other kind: dates and times in the program's formats.
QString displayText(const QVariant& value) {
    // A QDateTime, for example, becomes the program's date text, a space, and the time without a
    // leading zero on the hour, as in 9:05:03.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Convert::dateText(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return Convert::dateText(dt.date()) + QLatin1Char(' ') +
               dt.time().toString(QStringLiteral("H:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Text and Display kinds always write a label, an empty one for null. Integer and Number kinds
// write nothing for null.
void writeCell(QIODevice& sheet, int row, int column, CellKind kind, const QVariant& value) {
    switch (kind) {
    case CellKind::Text:
        XlsWriteLabel(sheet, row, column, value.toString());
        break;
    case CellKind::Integer:
        // An empty number stays an empty cell rather than a 0 nobody entered.
        if (!value.isNull())
            XlsWriteInteger(sheet, row, column, value.toLongLong());
        break;
    case CellKind::Number:
        if (!value.isNull())
            XlsWriteNumber(sheet, row, column, value.toDouble());
        break;
    case CellKind::Display:
        XlsWriteLabel(sheet, row, column, value.isNull() ? QString() : displayText(value));
        break;
    }
}

// Throws AppError when a read of the rows failed: a sheet of some rows would pass for the whole list.
void checkEveryRowRead(const SqlDataSet& data) {
    // The fault text is appended to the message, so the operator sees why the read stopped.
    if (!data.readFault().isEmpty())
        throw AppError(QStringLiteral("数据没有全部读出，导出失败。\n") + data.readFault());
}

// Fetches the rows the sheet needs, and one more to tell whether they fit. Throws AppError when not.
int fetchForExport(SqlDataSet& data) {
    // With MaxExportRecords at 65535, this asks for 65536 rows. Getting all 65536 back proves the
    // list does not fit, and the export throws before a file is asked for or created.
    const int rows = data.fetchAtLeast(MaxExportRecords + 1);
    checkEveryRowRead(data);
    if (rows > MaxExportRecords)
        throw AppError(QStringLiteral("记录超过%1条，一个Excel工作表放不下，请缩小查询范围后再导出！")
                           .arg(MaxExportRecords));
    return data.rowCount();
}

struct SheetColumn {
    int index; // the grid column's index, which is the file column
    int field; // the dataset column; -1 when the field is missing
    CellKind kind;
};

QList<SheetColumn> sheetColumns(const SqlDataSet& data, const QList<GridColumn>& columns, int firstColumn) {
    const QSqlRecord fields = data.record();
    QList<SheetColumn> result;
    // Starting at firstColumn drops the leading grid columns. Because index stays the grid's
    // column index, firstColumn 1 leaves file column 0 empty.
    for (int i = firstColumn; i < columns.size(); ++i) {
        if (!columns[i].visible)
            continue;
        // QSqlRecord::indexOf gives -1 for a name the record lacks, so an empty field name and an
        // unknown field name are both treated as missing.
        const int field = columns[i].field.isEmpty() ? -1 : fields.indexOf(columns[i].field);
        // A missing field gets Display only as a placeholder; WriteGridSheet never writes a value
        // for a column whose field is below zero.
        result.append({i, field, field < 0 ? CellKind::Display : cellKind(fields.field(field).metaType())});
    }
    return result;
}

QString askFileName() {
    if (g_chooser)
        return g_chooser();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel files (*.xls)"));
    // The default suffix turns a name typed without an extension into an .xls file.
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    // An empty result means the operator cancelled; exportGrid then stops without writing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void openFolder(const QString& folder) {
    if (g_opener)
        g_opener(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Sets the busy cursor for its scope. The destructor restores it even when WriteGridSheet throws.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The grid's columns as the operator sees them: a column hidden in the grid is not written.
QList<GridColumn> shownColumns(const DataGrid* grid) {
    QList<GridColumn> columns = grid->columns();
    for (int i = 0; i < columns.size(); ++i)
        columns[i].visible = columns[i].visible && !grid->isColumnHidden(i);
    return columns;
}

void exportGrid(SqlDataSet& data, const DataGrid* grid, int firstColumn) {
    if (!data.isOpen() || data.isEmpty())
        return;
    // Fetching before asking for the name makes an oversized list fail before the save dialog
    // opens.
    fetchForExport(data);
    const QString fileName = askFileName();
    if (fileName.isEmpty())
        return;
    {
        // The block ends before the message box, so the busy cursor is gone while the operator
        // reads it.
        const WaitCursor wait;
        WriteGridSheet(fileName, data, shownColumns(grid), firstColumn);
    }
    // Puts the dataset's current row back on the first record once the sheet is written.
    data.setCurrentRow(0);
    Msg::info(QStringLiteral("数据导出完毕！"));
    openFolder(QFileInfo(fileName).absolutePath());
}

} // namespace

void WriteGridSheet(const QString& fileName, SqlDataSet& data, const QList<GridColumn>& columns,
                    int firstColumn) {
    const int records = fetchForExport(data);
    const QList<SheetColumn> sheet = sheetColumns(data, columns, firstColumn);
    XlsHandle file = XlsCreate(fileName);
    XlsWriteFormat(*file, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    for (const SheetColumn& c : sheet)
        XlsWriteLabel(*file, 0, c.index, columns[c.index].title);
    // Repaints go on during a long export; clicks and keys wait, so nothing reloads the rows meanwhile.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    for (int r = 0; r < records; ++r) {
        for (const SheetColumn& c : sheet) {
            // A column whose field is missing keeps its title and gets no cells.
            if (c.field >= 0)
                writeCell(*file, r + 1, c.index, c.kind, data.data(data.index(r, c.field)));
        }
        // At most about every 100 ms, pending paint and timer events run. Input events are held
        // back so no click or key can reload the rows while they are being read.
        if (sinceRepaint.elapsed() >= 100) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceRepaint.restart();
        }
    }
    XlsClose(*file);
    if (!data.readFault().isEmpty()) {
        // The handle is released before the file is removed, so no open handle remains on it. The
        // throw comes last, so the partial file is already gone when the caller catches it.
        file.reset();
        QFile::remove(fileName);
        checkEveryRowRead(data);
    }
}

void ExportGridEh(SqlDataSet& data, EhGrid* grid) {
    exportGrid(data, grid, 0);
}

void ExportGridSkipFirst(SqlDataSet& data, ListGrid* grid) {
    // Starts at grid column 1 and leaves out column 0.
    exportGrid(data, grid, 1);
}

void ExportGrid(SqlDataSet& data, ListGrid* grid) {
    exportGrid(data, grid, 0);
}

void SetExportFileChooser(ExportFileChooser chooser) {
    // Passing an empty function brings back the save dialog.
    g_chooser = std::move(chooser);
}

void SetExportFolderOpener(ExportFolderOpener opener) {
    g_opener = std::move(opener);
}
