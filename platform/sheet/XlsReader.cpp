/*
 * Reads the first sheet of an .xls file into memory as text. The constructor first scans the
 * workbook stream through WorkbookStream, so that an encrypted compound file is refused before
 * FreeXL opens it. It then opens the file through Workbook, which closes the handle on every exit,
 * and reads each cell with cellText. Afterwards it lays the stored formula results over the FreeXL
 * values. Formulas without a usable result go into m_unusable, and cell() throws for those cells;
 * inMergedArea() and cellName() only use what the constructor stored.
 */
#include "platform/sheet/XlsReader.h"

#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/sheet/WorkbookStream.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

const QString Protected = QStringLiteral("文件有密码保护，请在表格程序中取消密码后再导入");

// Maps a FreeXL status to the operator's message; any code not listed gives the damaged-file text
// with the code filled in.
QString reasonFor(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("不是Excel 97-2003工作簿(.xls)");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("文件不完整");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("不支持的字符集");
    default:
        return QStringLiteral("文件已损坏(错误%1)").arg(code);
    }
}

// Needs the full eight bytes: a shorter array never matches.
bool isCompound(const QByteArray& start) {
    return start.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

// Closes the workbook however reading ends.
class Workbook {
public:
    // The signature is checked before freexl_open, so an empty or foreign file gets its own
    // message instead of a FreeXL code.
    explicit Workbook(const QString& fileName) {
        checkSignature(fileName);
        check(freexl_open(QFile::encodeName(fileName).constData(), &m_handle));
    }
    // Copying is deleted, so each handle is closed by exactly one object.
    ~Workbook() { freexl_close(m_handle); }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const void* handle() const { return m_handle; }
    // Any status other than FREEXL_OK becomes an AppError; each FreeXL call in the constructor
    // either succeeds or ends it.
    static void check(int code) {
        if (code != FREEXL_OK)
            throw AppError(reasonFor(code));
    }

private:
    // A workbook starts with the compound-file signature, or (an old single-sheet file) with a BOF record.
    static void checkSignature(const QString& fileName) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(file.errorString());
        const QByteArray start = file.read(8);
        if (start.isEmpty())
            throw AppError(QStringLiteral("文件是空的"));
        // Needs at least two bytes, so a one-byte file passes neither test and is refused.
        const bool bof = start.size() >= 2 && start[0] == '\x09' && (start[1] & 0xF1) == 0;
        if (!isCompound(start) && !bof)
            throw AppError(reasonFor(FREEXL_INVALID_CFBF_HEADER));
    }

    const void* m_handle = nullptr;
};

// FREEXL_CELL_DATE gets " 00:00:00" appended so dates read like date-times; any other type gives a
// null text, which cell() turns into "".
QString cellText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Convert::generalText(value.value.double_value);
    case FREEXL_CELL_DATE:
        return QString::fromUtf8(value.value.text_value) + QStringLiteral(" 00:00:00");
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value).trimmed();
    default:
        return {};
    }
}

// The records FreeXL passes over; an encrypted workbook is refused before FreeXL meets it.
WorkbookStream::Contents otherRecords(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened here, or that has no compound signature, gives empty contents:
    // no formulas and no merged areas; Workbook then reports any open failure.
    if (!file.open(QIODevice::ReadOnly) || !isCompound(file.peek(8)))
        return {};
    const WorkbookStream::Contents contents = WorkbookStream::read(file.readAll());
    if (contents.encrypted)
        throw AppError(Protected);
    return contents;
}

} // namespace

// The order matters: the records are read before FreeXL opens the file, so an encrypted workbook
// gets the password message and not a FreeXL error.
XlsReader::XlsReader(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        throw AppError(reasonFor(FREEXL_FILE_NOT_FOUND));
    const WorkbookStream::Contents records = otherRecords(fileName);
    m_merged = records.merged;
    Workbook book(fileName);
    unsigned int info = 0;
    // info is reused for the sheet count below.
    Workbook::check(freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &info));
    if (info == FREEXL_BIFF_OBFUSCATED)
        throw AppError(Protected);
    Workbook::check(freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &info));
    if (info == 0)
        throw AppError(QStringLiteral("文件中没有工作表"));
    // Only sheet 0 is ever read.
    Workbook::check(freexl_select_active_worksheet(book.handle(), 0));
    unsigned int rows = 0;
    unsigned short columns = 0;
    Workbook::check(freexl_worksheet_dimensions(book.handle(), &rows, &columns));
    m_columns = columns;
    m_rows.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            // A single failing cell ends the whole read; unwinding destroys book, which closes the
            // handle.
            Workbook::check(freexl_get_cell_value(book.handle(), r, c, &value));
            row << cellText(value);
        }
        m_rows << row;
    }
    // FreeXL gives no value for a formula: its stored result stands in.
    for (auto it = records.formulas.cbegin(); it != records.formulas.cend(); ++it) {
        // Undoes cellKey, with the row in the high 16 bits and the column in the low 16: key
        // 0x00030002 gives row 3, column 2, which is cell C4.
        const int r = int(it.key() >> 16), c = int(it.key() & 0xFFFF);
        // Results outside the dimensions FreeXL reported are dropped, so m_rows never grows.
        if (r >= m_rows.size() || c >= m_columns)
            continue;
        // An unusable result keeps its error text for cell() to show; FreeXL's text for that cell
        // stays in m_rows but is never returned.
        if (it->stored)
            m_rows[r][c] = it->text;
        else
            m_unusable.insert(it.key(), it->text);
    }
}

// The unusable check comes before the range check; m_unusable only holds keys inside the sheet.
QString XlsReader::cell(int row, int column) const {
    const auto unusable = m_unusable.constFind(WorkbookStream::cellKey(row, column));
    if (unusable != m_unusable.cend())
        throw AppError(
            QStringLiteral("单元格%1的公式没有可用的计算结果(%2)，请在表格程序中改正并保存后再导入")
                .arg(cellName(row, column), *unusable));
    // Never a null text: an empty cell is stored as an empty text, as typed.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns || m_rows[row][column].isNull())
        return QLatin1String("");
    return m_rows[row][column];
}

// QRect uses x for the column and y for the row, and its edges count as inside. For the area with
// left 1, top 0, right 3, bottom 1, cell (0,1) is the first cell and gives false, while (1,2)
// gives true.
bool XlsReader::inMergedArea(int row, int column) const {
    for (const QRect& area : m_merged)
        if (area.contains(column, row) && (column != area.left() || row != area.top()))
            return true;
    return false;
}

// Column letters in base 26 without a zero digit: column 25 gives "Z", and column 26 gives "AA" (c
// goes 27, then 1); row 11, column 2 gives "C12".
QString XlsReader::cellName(int row, int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}
