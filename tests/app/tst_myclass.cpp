// Tests of the .xls writer: record bytes, a new file's layout, a real reader's view of a sheet, failures.
#include "app/rules/MyClass.h"
#include "platform/data/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using Writer = std::function<void(QIODevice&)>;
// Lets a std::function writer be stored in a QTest data column, so each row of cellRecords_data
// carries the call under test next to the bytes it must produce.
Q_DECLARE_METATYPE(Writer)

namespace {

// Hex digits with blanks between them, as records are usually shown.
QByteArray hex(const char* spaced) {
    // Blanks are removed before decoding, so "04 00" gives the two bytes 0x04 and 0x00.
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// Runs one writer call against an in-memory buffer and returns all it wrote, so record bytes are
// checked without XlsCreate or a file on disk.
QByteArray writtenBy(const Writer& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

// One record as recordsOf splits it: the 16-bit id from the head and the body whose length the
// head gave.
struct Record {
    quint16 id;
    QByteArray body;
};

// Walks 4-byte heads (id, then body length, both 16-bit little-endian) and takes that many body
// bytes after each. Example: "1E 00 14 00" followed by text gives id 0x001E with a 20-byte body,
// and `at` moves on by 24. A tail shorter than a head is dropped; a body cut off by the end of the
// data is kept as far as mid reaches.
QList<Record> recordsOf(const QByteArray& bytes) {
    QList<Record> records;
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        // Low byte ORed with the high byte shifted by 8: "0A 00" gives 10, "07 01" gives 263. Each
        // char goes through quint8 first so a byte above 0x7F is not sign-extended into the other
        // byte.
        const auto word = [&](qsizetype i) {
            return static_cast<quint16>(static_cast<quint8>(bytes[i]) | static_cast<quint8>(bytes[i + 1])
                                                                            << 8);
        };
        const quint16 length = word(at + 2);
        records.append({word(at), bytes.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

// The text of the AppError a call throws, or an empty text when it throws none.
QString errorOf(const std::function<void()>& call) {
    // Only AppError is caught; any other exception leaves errorOf and fails the calling test.
    try {
        call();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// Reads the first sheet of an .xls file with xlrd: its encoding and every cell as [type, value].
const char* const kReadSheet = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
cells = [[[sheet.cell_type(r, c), sheet.cell_value(r, c)] for c in range(sheet.ncols)] for r in range(sheet.nrows)]
print(json.dumps({"encoding": book.encoding, "cells": cells}))
)";

// Runs kReadSheet on the file and returns its JSON object. A failed start, no finish within 30
// seconds or a nonzero exit gives an object with just "error", holding stderr plus the process
// error string, which sheetReadBackByXlrd prints on failure. Output that is not a JSON object
// gives an empty object.
QJsonObject readWithXlrd(const QString& fileName) {
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReadSheet, fileName});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{"error", QString::fromUtf8(python.readAllStandardError()) + python.errorString()}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// The slots call the writer functions directly; writer output goes either to QBuffer or to files
// under m_dir.
class TestMyClass : public QObject {
    Q_OBJECT

private slots:
    void cellRecords_data();
    void cellRecords();
    void attributesAreWrittenAndResetByCreate();
    void newFileLayout();
    void sheetReadBackByXlrd();
    void cellOutsideTheSheet_data();
    void cellOutsideTheSheet();
    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void fileThatCannotBeWritten();

private:
    // Shared by all slots; each slot uses its own file name, and fileThatCannotBeCreated uses the
    // folder's own path as a name that is a folder.
    QTemporaryDir m_dir;
};

// The attribute bytes are zero in these rows because QTest runs slots in declaration order, so no
// attribute setter has run yet; the later attribute test also ends with XlsCreate, which zeroes
// them again.
void TestMyClass::cellRecords_data() {
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("expected");

    // In each row the head length counts the body only: here 4 position bytes, 3 attribute bytes,
    // 1 length byte and 2 text bytes make 10 (0x0A), and the two position arguments appear as
    // words 01 00 and 02 00 in call order.
    QTest::newRow("label ab at B3") << Writer([](QIODevice& h) { XlsWriteLabel(h, 1, 2, "ab"); })
                                    << hex("04 00 0A 00 01 00 02 00 00 00 00 02 61 62");
    // With no text the length byte is 00 and the body shrinks to 8 bytes.
    QTest::newRow("empty label") << Writer([](QIODevice& h) { XlsWriteLabel(h, 3, 4, ""); })
                                 << hex("04 00 08 00 03 00 04 00 00 00 00 00");
    // The length byte counts encoded bytes, not characters: three characters give 06 and a 14-byte
    // (0x0E) body.
    QTest::newRow("three Chinese characters are six GBK bytes")
        << Writer([](QIODevice& h) { XlsWriteLabel(h, 0, 0, "张三丰"); })
        << hex("04 00 0E 00 00 00 00 00 00 00 00 06 D5 C5 C8 FD B7 E1");
    // Only the first 255 characters are kept, the most a one-byte length can count; the body is 8
    // + 255 = 263 bytes, hence the head length 07 01.
    QTest::newRow("long text cut to 255 bytes")
        << Writer([](QIODevice& h) { XlsWriteLabel(h, 0, 0, QString(300, 'a')); })
        << hex("04 00 07 01 00 00 00 00 00 00 00 FF") + QByteArray(255, 'a');
    // 127 characters fill 254 bytes; the 128th would be split by the 255-byte limit.
    QTest::newRow("long Chinese text cut after a whole character")
        << Writer([](QIODevice& h) { XlsWriteLabel(h, 0, 0, QString(200, QChar(0x5F20))); })
        << hex("04 00 06 01 00 00 00 00 00 00 00 FE") + hex("D5 C5").repeated(127);
    // Small integers use a record whose value is two bytes, giving a 9-byte body.
    QTest::newRow("integer 5 at A2") << Writer([](QIODevice& h) { XlsWriteInteger(h, 1, 0, 5); })
                                     << hex("02 00 09 00 01 00 00 00 00 00 00 05 00");
    // 65535 is the largest value two bytes hold, so it still stays in the integer record as FF FF.
    QTest::newRow("integer 65535 stays an integer")
        << Writer([](QIODevice& h) { XlsWriteInteger(h, 0, 0, 65535); })
        << hex("02 00 09 00 00 00 00 00 00 00 00 FF FF");
    // 70000 does not fit two bytes, so the record changes to id 3 with an 8-byte value and a
    // 15-byte (0x0F) body.
    QTest::newRow("integer 70000 becomes a number")
        << Writer([](QIODevice& h) { XlsWriteInteger(h, 0, 0, 70000); })
        << hex("03 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 17 F1 40");
    // A negative value also leaves the integer record, although -1 is small.
    QTest::newRow("integer -1 becomes a number")
        << Writer([](QIODevice& h) { XlsWriteInteger(h, 0, 0, -1); })
        << hex("03 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 BF");
    QTest::newRow("number 1.5 at D2") << Writer([](QIODevice& h) { XlsWriteNumber(h, 1, 3, 1.5); })
                                      << hex("03 00 0F 00 01 00 03 00 00 00 00 00 00 00 00 00 00 F8 3F");
    // Both positions are written as 16-bit words low byte first: 258 is 0x0102, written 02 01.
    QTest::newRow("position in 16 bits") << Writer([](QIODevice& h) { XlsWriteInteger(h, 65535, 258, 0); })
                                         << hex("02 00 09 00 FF FF 02 01 00 00 00 00 00");
    // A format record has no position or attribute bytes: a length byte 0x13 (19) and the text, 20
    // bytes in all.
    QTest::newRow("added format") << Writer([](QIODevice& h) { XlsWriteFormat(h, "yyyy-mm-dd hh:mm:ss"); })
                                  << hex("1E 00 14 00 13") + QByteArray("yyyy-mm-dd hh:mm:ss");
}

// Hex text with blanks is compared instead of raw bytes so a failure prints both sides byte by
// byte.
void TestMyClass::cellRecords() {
    QFETCH(Writer, write);
    QFETCH(QByteArray, expected);
    QCOMPARE(writtenBy(write).toHex(' '), expected.toHex(' '));
}

// The attribute setters change state that every later label uses, whatever device it is written
// to; two different settings give two different attribute bytes, so each argument is seen to reach
// the output.
void TestMyClass::attributesAreWrittenAndResetByCreate() {
    const Writer emptyLabel = [](QIODevice& h) { XlsWriteLabel(h, 0, 0, ""); };

    XlsSetProtection(true, false);
    XlsSetFontFormat(1, 2);
    XlsSetAlignBorders(true, false, true, false, true, 3);
    QCOMPARE(writtenBy(emptyLabel).toHex(' '), hex("04 00 08 00 00 00 00 00 80 42 AB 00").toHex(' '));

    XlsSetProtection(false, true);
    XlsSetFontFormat(3, 63);
    XlsSetAlignBorders(false, true, false, true, false, 0);
    QCOMPARE(writtenBy(emptyLabel).toHex(' '), hex("04 00 08 00 00 00 00 00 40 FF 50 00").toHex(' '));

    // Creating and closing a file is enough to reset that state: the label written afterwards to a
    // plain buffer carries zero attribute bytes again.
    const XlsHandle file = XlsCreate(m_dir.filePath("attributes.xls"));
    XlsClose(*file);
    QCOMPARE(writtenBy(emptyLabel).toHex(' '), hex("04 00 08 00 00 00 00 00 00 00 00 00").toHex(' '));
}

// The old file is filled with 1000 bytes first, so an exact size of 391 shows that XlsCreate
// truncates instead of overwriting in place.
void TestMyClass::newFileLayout() {
    const QString fileName = m_dir.filePath("empty.xls");
    {
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'x'));
    }

    const XlsHandle file = XlsCreate(fileName);
    XlsClose(*file);

    QFile written(fileName);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // BOF 8, CODEPAGE 6, FORMATCOUNT 6, 21 FORMAT records 367 (21 heads of 4, 21 length bytes, 262 text
    // bytes), EOF 4: 391 bytes, 385 of them without the code page record.
    QCOMPARE(bytes.size(), 391);

    // 25 records: 3 leading ones, 21 format records and the closing one; the format-count body 15
    // 00 is 21, the number of format records that follow.
    const QList<Record> records = recordsOf(bytes);
    QCOMPARE(records.size(), 25);
    QCOMPARE(records[0].id, quint16(0x0009));
    QCOMPARE(records[0].body, hex("05 00 10 00"));
    QCOMPARE(records[1].id, quint16(0x0042));
    QCOMPARE(records[1].body, hex("A8 03"));
    QCOMPARE(records[2].id, quint16(0x001F));
    QCOMPARE(records[2].body, hex("15 00"));
    // Text length of each built-in format in record order; they add up to the 262 text bytes
    // counted in the comment above.
    const int formatBytes[21] = {7, 1, 4, 5, 8, 29, 34, 35, 40, 2, 5, 8, 6, 12, 7, 8, 12, 15, 4, 7, 13};
    for (int i = 0; i < 21; ++i) {
        const Record& format = records[3 + i];
        QCOMPARE(format.id, quint16(0x001E));
        QCOMPARE(format.body.size(), qsizetype(formatBytes[i] + 1));
        QCOMPARE(int(static_cast<quint8>(format.body[0])), formatBytes[i]);
    }
    QCOMPARE(records[3].body.mid(1), QByteArray("General"));
    QCOMPARE(records[23].body.mid(1), QByteArray("m/d/yy// h:mm"));
    QCOMPARE(records[24].id, quint16(0x000A));
    QVERIFY(records[24].body.isEmpty());
}

// The sheet mixes header labels, integers inside and outside 16 bits, a negative number, an empty
// label and an over-long label, then xlrd reads it back. The test needs /usr/bin/python3 with
// xlrd; without them readWithXlrd returns an error and QVERIFY2 shows it.
void TestMyClass::sheetReadBackByXlrd() {
    const QString fileName = m_dir.filePath("sheet.xls");
    const QString longText(200, QChar(0x5F20));
    const XlsHandle file = XlsCreate(fileName);
    XlsWriteFormat(*file, "yyyy-mm-dd hh:mm:ss");
    XlsWriteLabel(*file, 0, 0, "姓名");
    XlsWriteLabel(*file, 0, 1, "数量");
    XlsWriteLabel(*file, 0, 2, "金额");
    XlsWriteLabel(*file, 0, 3, "备注");
    XlsWriteLabel(*file, 1, 0, "张三");
    XlsWriteInteger(*file, 1, 1, 5);
    XlsWriteNumber(*file, 1, 2, 12.5);
    XlsWriteLabel(*file, 1, 3, "");
    XlsWriteLabel(*file, 2, 0, "李四");
    XlsWriteInteger(*file, 2, 1, 70000);
    XlsWriteNumber(*file, 2, 2, -0.25);
    XlsWriteInteger(*file, 2, 3, -1);
    XlsWriteLabel(*file, 3, 0, longText);
    XlsWriteInteger(*file, 3, 4, 65535);
    XlsClose(*file);

    const QJsonObject sheet = readWithXlrd(fileName);
    QVERIFY2(!sheet.contains("error"), qPrintable(sheet.value("error").toString()));
    // xlrd takes the encoding from the code page record that XlsCreate writes, and decodes the
    // labels with it.
    QCOMPARE(sheet.value("encoding").toString(), "cp936");

    // xlrd's own cell type numbers for empty, text and number cells.
    enum CellType { Empty = 0, Text = 1, Number = 2 };
    const auto text = [](const QString& t) { return QJsonArray{Text, t}; };
    const auto number = [](double v) { return QJsonArray{Number, v}; };
    const QJsonArray empty{Empty, ""};
    // xlrd pads every row to five columns because row 3 uses column 4; integers come back as
    // numbers, the empty label stays a text cell, and the 200-character label comes back as 127
    // characters, the 254 bytes the writer kept.
    const QJsonArray expected{
        QJsonArray{text("姓名"), text("数量"), text("金额"), text("备注"), empty},
        QJsonArray{text("张三"), number(5), number(12.5), text(""), empty},
        QJsonArray{text("李四"), number(70000), number(-0.25), number(-1), empty},
        QJsonArray{text(longText.left(127)), empty, empty, empty, number(65535)},
    };
    QCOMPARE(sheet.value("cells").toArray(), expected);
}

// Rows just past the 16-bit maximum and just below zero, for row and for column.
void TestMyClass::cellOutsideTheSheet_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row 65536") << 65536 << 0;
    QTest::newRow("column 65536") << 0 << 65536;
    QTest::newRow("row -1") << -1 << 0;
    QTest::newRow("column -1") << 0 << -1;
}

// Every writer, the integer one in both record forms, must throw an AppError for the position, and
// the buffer must stay empty: the position is checked before any byte is written.
void TestMyClass::cellOutsideTheSheet() {
    QFETCH(int, row);
    QFETCH(int, column);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { XlsWriteLabel(buffer, row, column, "a"); },
             [&] { XlsWriteInteger(buffer, row, column, 5); },
             [&] { XlsWriteInteger(buffer, row, column, 70000); },
             [&] { XlsWriteNumber(buffer, row, column, 1.5); },
         }) {
        // errorOf gives empty text when nothing is thrown, and empty text does not contain the
        // marker, so a call that does not throw also fails here.
        QVERIFY(errorOf(write).contains("超出"));
    }
    QVERIFY(buffer.data().isEmpty());
}

// A file inside a folder that does not exist, and a name that is itself a folder.
void TestMyClass::fileThatCannotBeCreated_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("missing folder") << m_dir.filePath("missing/sheet.xls");
    QTest::newRow("a folder") << m_dir.path();
}

void TestMyClass::fileThatCannotBeCreated() {
    QFETCH(QString, fileName);
    const QString error = errorOf([&] { XlsCreate(fileName); });
    // Only the start of the message is compared; what follows the quoted name is not checked.
    QVERIFY2(error.startsWith("无法创建文件“" + fileName + "”"), qPrintable(error));
    // XlsCreate must not create the missing folder on the way.
    QVERIFY(!QFile::exists(m_dir.filePath("missing")));
}

// Writes to /dev/full fail for lack of space, yet opening it works; the test expects XlsCreate and
// the label write to pass and XlsClose to report the unfinished write.
void TestMyClass::fileThatCannotBeWritten() {
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    const XlsHandle file = XlsCreate("/dev/full");
    XlsWriteLabel(*file, 0, 0, "数据");
    const QString error = errorOf([&] { XlsClose(*file); });
    QVERIFY2(error.startsWith("文件“/dev/full”没有写完整"), qPrintable(error));
    // The handle ends up closed even though XlsClose threw.
    QVERIFY(!file->isOpen());
}

QTEST_GUILESS_MAIN(TestMyClass)
#include "tst_myclass.moc"
