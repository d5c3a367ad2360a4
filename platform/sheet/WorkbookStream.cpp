/*
 * Pulls the first sheet's formula results and merged areas, and whether the workbook is encrypted,
 * out of a BIFF8 workbook held in a compound file. WorkbookStream::read asks CompoundFile for the
 * stream named Workbook, then Book, and hands it to Reader. CompoundFile checks the header, joins
 * the FAT from its sector lists, and follows a sector chain, or a mini-stream chain for small
 * streams. Reader walks the global records through Records for the date system, formats, XF
 * formats and the first sheet's offset, then reads that sheet's FORMULA and MERGEDCELLS records
 * into Contents.
 */
#include "platform/sheet/WorkbookStream.h"

#include "platform/data/Convert.h"

#include <QByteArray>
#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr int DirectoryEntrySize = 128;

quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

// A stream of a compound file, gathered from its sector chain.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {}

    // The stream of that name in the root storage; nothing when the file holds none or is damaged.
    std::optional<QByteArray> stream(const QString& name) {
        // The header and FAT are parsed on every call, so the Book retry parses them again. 512
        // bytes is the least the header needs: the last FAT slot read starts at 0x4C + 4 × 108 and
        // ends at byte 512.
        if (m_file.size() < 512 || !readHeader() || !readFat())
            return std::nullopt;
        const QByteArray directory = chain(u32(m_file.constData() + 0x30), m_fat, m_sectorSize, sector());
        const qsizetype entries = directory.size() / DirectoryEntrySize;
        if (entries == 0)
            return std::nullopt;
        for (qsizetype i = 0; i < entries; ++i) {
            const char* entry = directory.constData() + i * DirectoryEntrySize;
            const int nameBytes = u16(entry + 0x40);
            // Only entries with type byte 2 and a name length of 2 to 64 bytes are considered. The
            // length counts a terminating null, so nameBytes / 2 - 1 characters are read: 18 bytes
            // give the 8 of Workbook.
            if (entry[0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(entry + 0x74);
            const quint32 size = u32(entry + 0x78);
            // Streams at or above the cutoff use regular sectors. left(size) cuts the last
            // sector's padding: 5000 bytes over 512-byte sectors read as 5120 and come back as
            // 5000.
            if (size >= m_miniCutoff)
                return chain(start, m_fat, m_sectorSize, sector()).left(size);
            // A small stream lives in the mini stream, which the root entry holds.
            const char* root = directory.constData();
            // The first directory entry is the root. Its start field begins the mini stream's
            // chain in the regular FAT, and the mini FAT is another regular chain.
            const QByteArray ministream = chain(u32(root + 0x74), m_fat, m_sectorSize, sector());
            const QVector<quint32> minifat = entriesOf(chain(m_miniFatStart, m_fat, m_sectorSize, sector()));
            // Mini sector n is the 64 bytes at n × 64 of the mini stream; a read past its end
            // comes back short, which ends the chain.
            const QByteArray data = chain(start, minifat, 64, [&ministream](quint32 n) {
                return ministream.mid(qsizetype(n) * 64, 64);
            });
            return data.left(size);
        }
        return std::nullopt;
    }

private:
    bool readHeader() {
        const char* h = m_file.constData();
        if (std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        const int shift = u16(h + 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = 1 << shift;
        m_miniCutoff = u32(h + 0x38);
        m_miniFatStart = u32(h + 0x3C);
        return true;
    }

    // The FAT, from the sector list in the header and its continuation sectors.
    bool readFat() {
        const char* h = m_file.constData();
        QVector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << u32(h + 0x4C + 4 * i);
        quint32 next = u32(h + 0x44);
        // Each continuation sector holds m_sectorSize / 4 - 1 FAT sector numbers, and its last
        // four bytes give the next continuation sector: 127 numbers per 512-byte sector.
        const qsizetype perSector = m_sectorSize / 4 - 1;
        // The guard stops a looping chain after as many steps as the file has sectors; a short
        // sector fails the whole read.
        for (qsizetype guard = 0; next < EndOfChain && guard < sectorCount(); ++guard) {
            const QByteArray s = sector()(next);
            if (s.size() != m_sectorSize)
                return false;
            for (qsizetype i = 0; i < perSector; ++i)
                fatSectors << u32(s.constData() + 4 * i);
            next = u32(s.constData() + 4 * perSector);
        }
        QByteArray fat;
        for (quint32 n : std::as_const(fatSectors))
            if (n < EndOfChain)
                fat += sector()(n);
        m_fat = entriesOf(fat);
        return !m_fat.isEmpty();
    }

    qsizetype sectorCount() const { return m_file.size() / m_sectorSize; }

    std::function<QByteArray(quint32)> sector() const {
        // The first sector-sized block holds the header, so sector n starts at (n + 1) × size:
        // with 512-byte sectors, sector 0 is at byte 512. Past the end, mid returns short or empty
        // data.
        return [this](quint32 n) { return m_file.mid((qsizetype(n) + 1) * m_sectorSize, m_sectorSize); };
    }

    static QVector<quint32> entriesOf(const QByteArray& table) {
        QVector<quint32> entries(table.size() / 4);
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i] = u32(table.constData() + 4 * i);
        return entries;
    }

    // The sectors of a chain in order; a chain that loops or leaves the table ends there.
    static QByteArray chain(quint32 start, const QVector<quint32>& table, int size,
                            const std::function<QByteArray(quint32)>& read) {
        QByteArray data;
        quint32 n = start;
        // A chain ends at a next value outside the table, which covers the end marker. It also
        // ends after table.size() steps, so a loop cannot run on, or at a short read.
        for (qsizetype guard = 0; n < quint32(table.size()) && guard < table.size(); ++guard) {
            const QByteArray s = read(n);
            if (s.size() != size)
                break;
            data += s;
            n = table[n];
        }
        return data;
    }

    const QByteArray& m_file;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = EndOfChain;
    QVector<quint32> m_fat;
};

// The BIFF8 records of the workbook stream.
class Records {
public:
    explicit Records(const QByteArray& stream) : m_stream(stream) {}

    // Each record is a 2-byte id, a 2-byte size and that many data bytes; a header or body that
    // runs past the stream ends the walk with false.
    bool next() {
        m_at = m_nextAt;
        if (m_at + 4 > m_stream.size())
            return false;
        m_id = u16(m_stream.constData() + m_at);
        m_size = u16(m_stream.constData() + m_at + 2);
        if (m_at + 4 + m_size > m_stream.size())
            return false;
        m_nextAt = m_at + 4 + m_size;
        return true;
    }
    void seek(qsizetype at) { m_nextAt = at; }
    quint16 id() const { return m_id; }
    int size() const { return m_size; }
    const char* data() const { return m_stream.constData() + m_at + 4; }
    // The id of the record after this one, 0 at the end.
    quint16 peek() const {
        return m_nextAt + 4 <= m_stream.size() ? u16(m_stream.constData() + m_nextAt) : 0;
    }

private:
    const QByteArray& m_stream;
    qsizetype m_at = 0, m_nextAt = 0;
    quint16 m_id = 0;
    int m_size = 0;
};

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Format = 0x041E,
    Xf = 0x00E0,
    BoundSheet = 0x0085,
    FormulaRecord = 0x0006,
    StringRecord = 0x0207,
    Continue = 0x003C,
    MergedCells = 0x00E5,
};

// An XLUnicodeString that starts at `p` (character count of `countBytes` bytes, then the flags) and may
// go on in CONTINUE records, each of which starts again with a flags byte.
QString unicodeString(const QList<QByteArray>& pieces, int countBytes) {
    if (pieces.isEmpty() || pieces[0].size() < countBytes + 1)
        return {};
    const QByteArray& first = pieces[0];
    qsizetype left = countBytes == 1 ? quint8(first[0]) : u16(first.constData());
    QString text;
    for (qsizetype i = 0, at = countBytes; i < pieces.size() && left > 0; ++i, at = 0) {
        const QByteArray& piece = pieces[i];
        if (at >= piece.size())
            break;
        // Bit 0 of each flags byte picks 16-bit or 8-bit characters, so a string may change width
        // at a CONTINUE boundary. For example, a count of 5 can take 3 wide characters from the
        // first piece and 2 narrow ones from the next.
        const bool wide = piece[at] & 1;
        ++at;
        const qsizetype available = (piece.size() - at) / (wide ? 2 : 1);
        const qsizetype take = std::min(left, available);
        for (qsizetype c = 0; c < take; ++c)
            text += wide ? QChar(u16(piece.constData() + at + 2 * c)) : QChar(quint8(piece[at + c]));
        left -= take;
    }
    return text;
}

// Whether a number format shows a date, a time, or both (built-in ones by their index).
struct Shown {
    bool date = false, time = false;
};
Shown shownBy(int index, const QString& format) {
    // Built-in format indices are decided by number alone, before the format string is looked at.
    if ((index >= 14 && index <= 17) || (index >= 27 && index <= 31) || (index >= 34 && index <= 36) ||
        (index >= 50 && index <= 58))
        return {true, false};
    if ((index >= 18 && index <= 21) || (index >= 32 && index <= 33) || (index >= 45 && index <= 47))
        return {false, true};
    if (index == 22)
        return {true, true};
    Shown shown;
    bool quoted = false, bracket = false, minutesMayBeMonth = false;
    // Quoted text, and the character after a backslash, underscore or asterisk, are skipped;
    // inside brackets only h and s count, as time.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
            if (c == QLatin1Char('h') || c == QLatin1Char('s'))
                shown.time = true;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QChar(u'年') || c == QChar(u'日')) {
            shown.date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            shown.time = true;
        } else if (c == QLatin1Char('m')) {
            minutesMayBeMonth = true;
        }
    }
    // An m counts as minutes only beside h or s; otherwise it is a month. So mm:ss shows a time
    // and mmm a date.
    if (minutesMayBeMonth && !shown.time)
        shown.date = true;
    return shown;
}

// A day number with its fraction of a day as the reader shows date and time cells.
QString serialText(double serial, bool base1904, Shown shown) {
    // Rounding to whole seconds first lets a fraction just under a day roll into the next day.
    // Example: 45000.5 gives day 45000 and 43200 seconds, which is 12:00:00.
    qint64 seconds = qRound64(serial * 86400.0);
    qint64 days = seconds / 86400;
    seconds %= 86400;
    // The 1900 system counts a 29 February 1900 that never was.
    QDate date = base1904
                     ? QDate(1904, 1, 1).addDays(days)
                     : (days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (!shown.date)
        return time.toString(QStringLiteral("HH:mm:ss"));
    return Convert::dateText(date) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QString errorName(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERROR");
    }
}

class Reader {
public:
    explicit Reader(const QByteArray& stream) : m_records(stream) {}

    WorkbookStream::Contents read() {
        if (!m_records.next() || m_records.id() != Bof || m_records.size() < 2)
            return m_contents;
        // Formula results and merged areas are read from BIFF8 only; an encrypted older workbook is
        // still reported as such.
        const bool biff8 = u16(m_records.data()) == 0x0600;
        std::optional<quint32> firstSheet;
        while (m_records.next() && m_records.id() != Eof) {
            // Outside BIFF8, every record but FILEPASS maps to 0 and falls to default.
            switch (biff8 || m_records.id() == FilePass ? m_records.id() : 0) {
            case FilePass:
                m_contents.encrypted = true;
                return m_contents;
            case DateMode:
                m_base1904 = m_records.size() >= 2 && u16(m_records.data()) == 1;
                break;
            case Format:
                // A FORMAT record is a 2-byte format index followed by a string with a 2-byte
                // count; 5 bytes hold the index, the count and the flags.
                if (m_records.size() >= 5)
                    m_formats.insert(
                        u16(m_records.data()),
                        unicodeString({QByteArray(m_records.data() + 2, m_records.size() - 2)}, 2));
                break;
            case Xf:
                // XF formats are kept in record order, so a cell's XF index is a position in this
                // list.
                if (m_records.size() >= 4)
                    m_xfFormats << u16(m_records.data() + 2);
                break;
            case BoundSheet:
                // Only the first BOUNDSHEET counts; its first four bytes are the stream offset of
                // that sheet's BOF.
                if (!firstSheet && m_records.size() >= 4)
                    firstSheet = u32(m_records.data());
                break;
            default:
                break;
            }
        }
        if (firstSheet)
            readSheet(*firstSheet);
        return m_contents;
    }

private:
    void readSheet(quint32 at) {
        m_records.seek(at);
        if (!m_records.next() || m_records.id() != Bof)
            return;
        while (m_records.next() && m_records.id() != Eof) {
            if (m_records.id() == FormulaRecord && m_records.size() >= 16)
                readFormula();
            else if (m_records.id() == MergedCells)
                readMerged();
        }
    }

    void readFormula() {
        const char* d = m_records.data();
        const int row = u16(d), column = u16(d + 2), xf = u16(d + 4);
        const char* result = d + 6;
        WorkbookStream::FormulaResult value;
        // The 8-byte result at offset 6 is a double unless its last two bytes are 0xFFFF; in that
        // case byte 0 holds the result type and byte 2 its value.
        if (u16(result + 6) != 0xFFFF) {
            double number;
            std::memcpy(&number, result, sizeof number);
            number = qFromLittleEndian(number);
            // An XF index beyond the list uses format 0, which shownBy reads as neither date nor
            // time, so the number shows as general text.
            const int format = xf < m_xfFormats.size() ? m_xfFormats[xf] : 0;
            const Shown shown = shownBy(format, m_formats.value(format));
            value.text = shown.date || shown.time ? serialText(number, m_base1904, shown)
                                                  : Convert::generalText(number);
        } else {
            switch (quint8(result[0])) {
            case 0: // the text follows in a STRING record
                value = textResult();
                break;
            case 1:
                value.text = QString::number(quint8(result[2]) != 0 ? 1 : 0);
                break;
            case 2:
                value = {false, errorName(quint8(result[2]))};
                break;
            default: // an empty text
                break;
            }
        }
        m_contents.formulas.insert(WorkbookStream::cellKey(row, column), value);
    }

    // The STRING record after a formula (shared and array formula records may stand between them).
    WorkbookStream::FormulaResult textResult() {
        // textResult moves the record cursor past the records it consumes, so readSheet carries on
        // after the STRING record and its CONTINUE records.
        while (m_records.peek() == 0x04BC || m_records.peek() == 0x0221 || m_records.peek() == 0x0236)
            m_records.next();
        if (m_records.peek() != StringRecord || !m_records.next())
            return {false, QString()};
        QList<QByteArray> pieces{QByteArray(m_records.data(), m_records.size())};
        while (m_records.peek() == Continue && m_records.next())
            pieces << QByteArray(m_records.data(), m_records.size());
        return {true, unicodeString(pieces, 2).trimmed()};
    }

    void readMerged() {
        const char* d = m_records.data();
        if (m_records.size() < 2)
            return;
        // The count is capped by the bytes present: an 18-byte record holds (18 - 2) / 8 = 2
        // areas, whatever its count says.
        const int count = std::min<int>(u16(d), (m_records.size() - 2) / 8);
        for (int i = 0; i < count; ++i) {
            const char* area = d + 2 + 8 * i;
            // Each 8-byte area is two rows, then two columns; the rect runs from the first column
            // and row to the last, with x as the column.
            m_contents.merged << QRect(QPoint(u16(area + 4), u16(area)),
                                       QPoint(u16(area + 6), u16(area + 2)));
        }
    }

    Records m_records;
    WorkbookStream::Contents m_contents;
    QHash<int, QString> m_formats;
    QVector<int> m_xfFormats;
    bool m_base1904 = false;
};

} // namespace

namespace WorkbookStream {

Contents read(const QByteArray& file) {
    // CompoundFile keeps a reference to file, and Records one to the stream, so both buffers must
    // outlive their readers, as they do here.
    CompoundFile compound(file);
    std::optional<QByteArray> stream = compound.stream(QStringLiteral("Workbook"));
    if (!stream)
        stream = compound.stream(QStringLiteral("Book"));
    if (!stream)
        return {};
    return Reader(*stream).read();
}

} // namespace WorkbookStream
