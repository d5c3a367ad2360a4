// MyClass: the minimal .xls writer: one BIFF2 worksheet, each record appended to the file when it is called.
#include "app/rules/MyClass.h"

#include "platform/data/AppError.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>
#include <array>
#include <cstring>

namespace {

// Ids of the records this writer emits. Each record starts with its id word and body length word,
// both little-endian.
enum RecordId : quint16 {
    Integer = 0x0002,
    Number = 0x0003,
    Label = 0x0004,
    Bof = 0x0009,
    Eof = 0x000A,
    Format = 0x001E,
    FormatCount = 0x001F,
    CodePage = 0x0042,
};

// The BOF body is this version word followed by the sheet type word.
constexpr quint16 kBiffVersion = 0x0005;
constexpr quint16 kWorksheet = 0x0010;
// 936 is the Windows code page for GBK, the encoding gbkText produces.
constexpr quint16 kGbkCodePage = 936;
// A label or format stores its length in one byte.
constexpr int kMaxTextBytes = 255;
// Rows and columns are written as 16-bit words.
constexpr int kMaxIndex = 0xFFFF;
// Row, column and the three attribute bytes that open every cell record.
constexpr quint16 kCellHeadLength = 7;

// The built-in formats, by index; "/" stands where the spreadsheet's own list has a backslash.
const std::array<const char*, 21> kBuiltInFormats = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    R"(/"$/"#,##0_);//(/"$/"#,##0//))",
    R"(/"$/"#,##0_);[Red]//(/"$/"#,##0//))",
    R"(/"$/"#,##0.00_);//(/"$/"#,##0.00//))",
    R"(/"$/"#,##0.00_);[Red]//(/"$/"#,##0.00//))",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

// The three attribute bytes copied into each cell record. The XlsSet functions change them, and
// they apply to every cell written after that, until XlsCreate resets them.
struct CellAttributes {
    quint8 protection = 0;
    quint8 fontFormat = 0;
    quint8 alignBorders = 0;
};

// One copy for the whole program, shared by every open handle.
CellAttributes attributes;

// GBK bytes of a text, cut after the last whole character within the 255 bytes a length byte can
// count. A character GBK lacks becomes "?".
QByteArray gbkText(const QString& text) {
    // Each thread gets its own encoder; Stateless makes each call start fresh.
    thread_local QStringEncoder toGbk("GBK", QStringConverter::Flag::Stateless);
    QByteArray bytes = toGbk.encode(text);
    if (bytes.size() <= kMaxTextBytes)
        return bytes;
    // Example: 254 single bytes followed by a two-byte character gives end 254, and 254 + 2 > 255
    // breaks, leaving 254 bytes. bytes holds more than 255 bytes here, so the loop stops before
    // end passes its size.
    qsizetype end = 0;
    for (;;) {
        const auto lead = static_cast<quint8>(bytes[end]);
        const qsizetype charBytes = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (end + charBytes > kMaxTextBytes)
            break;
        end += charBytes;
    }
    bytes.truncate(end);
    return bytes;
}

// Checked before any byte is written, so a rejected cell adds nothing to the file.
void checkCell(int row, int column) {
    if (row < 0 || row > kMaxIndex || column < 0 || column > kMaxIndex)
        throw AppError(
            QStringLiteral("单元格位置超出.xls工作表的范围（行、列均为0～65535）：第%1行，第%2列。")
                .arg(row)
                .arg(column));
}

// bodyLength must count the 7 head bytes written here.
void writeCellHead(QIODevice& h, quint16 id, quint16 bodyLength, int row, int column) {
    XlsWriteRecordHeader(h, id, bodyLength);
    XlsWriteWord(h, static_cast<quint16>(row));
    XlsWriteWord(h, static_cast<quint16>(column));
    XlsWriteByte(h, attributes.protection);
    XlsWriteByte(h, attributes.fontFormat);
    XlsWriteByte(h, attributes.alignBorders);
}

} // namespace

// Writes BOF, code page, format count and the 21 formats, in that order, before any cell can
// follow. The caller owns the returned file and ends it with XlsClose. The attributes are reset so
// each new file starts without protection, font or borders.
XlsHandle XlsCreate(const QString& fileName) {
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("无法创建文件“%1”：%2")
                           .arg(QDir::toNativeSeparators(fileName), file->errorString()));
    XlsWriteBof(*file, kBiffVersion, kWorksheet);
    XlsWriteCodePage(*file, kGbkCodePage);
    attributes = {};
    XlsWriteFormatCount(*file, static_cast<quint16>(kBuiltInFormats.size()));
    for (const char* format : kBuiltInFormats)
        XlsWriteFormat(*file, QString::fromLatin1(format));
    return file;
}

void XlsClose(QIODevice& h) {
    XlsWriteEof(h);
    // Buffered writes fail at the latest on this flush (a full disk, a vanished drive).
    auto* file = qobject_cast<QFileDevice*>(&h);
    // A failed flush or a pending error closes the file and throws with its native path. Otherwise
    // the device is closed normally.
    if (file && !(file->flush() && file->error() == QFileDevice::NoError)) {
        const QString reason = file->errorString();
        file->close();
        throw AppError(
            QStringLiteral("文件“%1”没有写完整：%2").arg(QDir::toNativeSeparators(file->fileName()), reason));
    }
    h.close();
}

void XlsWriteInteger(QIODevice& h, int row, int column, qint64 value) {
    // An Integer record holds an unsigned 16-bit value. Values such as -1 or 70000 go out as a
    // Number record instead, which does its own cell check.
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumber(h, row, column, static_cast<double>(value));
        return;
    }
    checkCell(row, column);
    writeCellHead(h, Integer, kCellHeadLength + 2, row, column);
    XlsWriteWord(h, static_cast<quint16>(value));
}

void XlsWriteNumber(QIODevice& h, int row, int column, double value) {
    checkCell(row, column);
    // The body is the 7 head bytes plus an 8-byte double: 15.
    writeCellHead(h, Number, kCellHeadLength + 8, row, column);
    XlsWriteDouble(h, value);
}

void XlsWriteLabel(QIODevice& h, int row, int column, const QString& text) {
    checkCell(row, column);
    const QByteArray bytes = gbkText(text);
    // The body is 7 head bytes, one length byte and the text: at most 263.
    writeCellHead(h, Label, static_cast<quint16>(kCellHeadLength + 1 + bytes.size()), row, column);
    XlsWriteByte(h, static_cast<quint8>(bytes.size()));
    XlsWriteText(h, bytes);
}

void XlsWriteFormat(QIODevice& h, const QString& text) {
    const QByteArray bytes = gbkText(text);
    // Same layout as a label, without the cell head.
    XlsWriteRecordHeader(h, Format, static_cast<quint16>(1 + bytes.size()));
    XlsWriteByte(h, static_cast<quint8>(bytes.size()));
    XlsWriteText(h, bytes);
}

void XlsWriteFormatCount(QIODevice& h, quint16 count) {
    XlsWriteRecordHeader(h, FormatCount, 2);
    XlsWriteWord(h, count);
}

void XlsWriteBof(QIODevice& h, quint16 first, quint16 second) {
    XlsWriteRecordHeader(h, Bof, 4);
    XlsWriteWord(h, first);
    XlsWriteWord(h, second);
}

// Names the encoding of the texts, so spreadsheet programs decode GBK labels on any system.
void XlsWriteCodePage(QIODevice& h, quint16 codePage) {
    XlsWriteRecordHeader(h, CodePage, 2);
    XlsWriteWord(h, codePage);
}

void XlsWriteEof(QIODevice& h) {
    XlsWriteRecordHeader(h, Eof, 0);
}

void XlsSetProtection(bool hidden, bool locked) {
    // hidden gives 0x80 and locked gives 0x40, so both together give 0xC0.
    attributes.protection = (hidden ? 0x80 : 0) + (locked ? 0x40 : 0);
}

void XlsSetFontFormat(int font, int format) {
    // The font goes in the top two bits and the format in the low six; font 1 with format 2 gives
    // 66.
    attributes.fontFormat = static_cast<quint8>(font * 64 + format);
}

void XlsSetAlignBorders(bool shaded, bool bottom, bool top, bool right, bool left, int alignment) {
    // The border and shading flags take the top five bits and the alignment the low three; a left
    // border with alignment 2 gives 0x0A.
    attributes.alignBorders = static_cast<quint8>(alignment + (shaded ? 0x80 : 0) + (bottom ? 0x40 : 0) +
                                                  (top ? 0x20 : 0) + (right ? 0x10 : 0) + (left ? 0x08 : 0));
}

void XlsWriteRecordHeader(QIODevice& h, quint16 id, quint16 length) {
    XlsWriteWord(h, id);
    XlsWriteWord(h, length);
}

void XlsWriteWord(QIODevice& h, quint16 value) {
    // Converted to little-endian whatever the host byte order.
    const quint16 le = qToLittleEndian(value);
    h.write(reinterpret_cast<const char*>(&le), sizeof le);
}

void XlsWriteByte(QIODevice& h, quint8 value) {
    h.putChar(static_cast<char>(value));
}

void XlsWriteDouble(QIODevice& h, double value) {
    quint64 bits = 0;
    // The double's bits are copied into an integer so their byte order can be swapped like a word.
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 le = qToLittleEndian(bits);
    h.write(reinterpret_cast<const char*>(&le), sizeof le);
}

// Writes the bytes alone; the caller writes the length byte first.
void XlsWriteText(QIODevice& h, const QByteArray& bytes) {
    h.write(bytes);
}
