// The .xls reader: every kind of cell as text, and the files it cannot read.
#include "XlsFixture.h"
#include "platform/data/AppError.h"
#include "platform/sheet/XlsReader.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Each test either builds a workbook in the temporary folder dir or opens a fixture, then reads it
// through XlsReader. The folder lives as long as the test object, so cells.xls and bad.xls are
// written again into the same place by every data row.
class TestXlsReader : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The workbooks a spreadsheet program wrote (tests/fixtures/xls/make-fixtures.sh).
    static QString fixture(const QString& name) {
        // Fixture paths are built from the MR_SOURCE_DIR environment variable. If it is unset, the
        // path becomes /tests/fixtures/xls/<name> from the root, so the tests that open fixtures
        // need it set.
        return qEnvironmentVariable("MR_SOURCE_DIR") + QStringLiteral("/tests/fixtures/xls/") + name;
    }

private Q_SLOTS:
    // Each row puts one value into cell B2 and names the text the reader must return. Whole
    // doubles lose their fraction, so 1001.0 reads "1001" and 123456789012.0 reads "123456789012".
    // Texts are trimmed at both ends, and a date alone gains the time 00:00:00.
    void cells_data() {
        QTest::addColumn<QJsonValue>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QJsonValue(1001) << "1001";
        QTest::newRow("whole double") << QJsonValue(1001.0) << "1001";
        QTest::newRow("fraction") << QJsonValue(12.5) << "12.5";
        QTest::newRow("large integer") << QJsonValue(123456789012.0) << "123456789012";
        QTest::newRow("negative") << QJsonValue(-0.29) << "-0.29";
        QTest::newRow("text trimmed") << QJsonValue(" 矿泉水  ") << "矿泉水";
        QTest::newRow("date-time cell")
            << QJsonValue(QJsonObject{{"datetime", "2024-05-08 10:00:00"}}) << "2024-05-08 10:00:00";
        QTest::newRow("date cell") << QJsonValue(QJsonObject{{"date", "2024-05-08"}})
                                   << "2024-05-08 00:00:00";
        // xlwt stores an empty text as every formula's result.
        QTest::newRow("formula stored as an empty text")
            << QJsonValue(QJsonObject{{"formula", "A1&\"x\""}}) << "";
        QTest::newRow("no cell") << QJsonValue() << "";
    }
    void cells() {
        QFETCH(QJsonValue, cell);
        QFETCH(QString, text);
        const QString file = dir.filePath(QStringLiteral("cells.xls"));
        // Row 0 is a header of two texts and row 1 holds a label and the tested value, so the
        // sheet has two rows whatever the cell is.
        QVERIFY(XlsFixture::write(file, QJsonArray{QJsonArray{"标题", "值"}, QJsonArray{"行", cell}}));
        const XlsReader sheet(file);
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("标题"));
        QCOMPARE(sheet.cell(1, 1), text);
        // Reads outside the written area return an empty text rather than throwing: column 7 of a
        // present row, and row 9 past the last.
        QCOMPARE(sheet.cell(1, 7), QString());
        QCOMPARE(sheet.cell(9, 0), QString());
    }

    // The results that a spreadsheet program stored with its formulas, read as plain cells of their kind.
    void formulaResults_data() {
        // Each row names a column of row 2 of formulas.xls and the text of its stored result. A
        // boolean reads as "1" or "0", a time alone as hh:mm:ss, and column 9 comes back as all
        // 300 characters. Column 8 is skipped here because reading it throws.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << 0 << "0.3";
        QTest::newRow("text") << 1 << "议题一";
        QTest::newRow("date") << 2 << "2024-05-08 00:00:00";
        QTest::newRow("date-time") << 3 << "2024-05-08 10:00:00";
        QTest::newRow("time") << 4 << "09:05:00";
        QTest::newRow("true") << 5 << "1";
        QTest::newRow("false") << 6 << "0";
        QTest::newRow("empty text") << 7 << "";
        QTest::newRow("long text") << 9 << QString(300, QChar(u'长'));
    }
    void formulaResults() {
        QFETCH(int, column);
        QFETCH(QString, text);
        // formulas.xls holds a header row and one row of results, hence two rows.
        const XlsReader sheet(fixture(QStringLiteral("formulas.xls")));
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.cell(1, column), text);
    }

    // A formula whose result is an error has no value to import: reading it names the cell.
    void formulaWithoutResult() {
        const XlsReader sheet(fixture(QStringLiteral("formulas.xls")));
        // The header above the failing formula still reads as plain text, so only row 1 throws.
        QCOMPARE(sheet.cell(0, 8), QStringLiteral("错误"));
        try {
            sheet.cell(1, 8);
            QFAIL("the cell was read");
        } catch (const AppError& e) {
            // I2 is row 1, column 8. startsWith lets more text follow the cell name and error
            // value, and QVERIFY2 prints the whole message when the check fails.
            QVERIFY2(e.text().startsWith(QStringLiteral("单元格I2的公式没有可用的计算结果(#DIV/0!)")),
                     qPrintable(e.text()));
        }
    }

    // Only the first cell of a merged area holds its value; the cells it covers say so.
    void mergedAreas() {
        // In calls.xls a merged area starts at A2 (row 1, column 0) and covers A3. A2 holds the
        // value and is not reported as covered. A3 reads empty and is covered. B3 beside it and A4
        // below it lie outside the area.
        const XlsReader sheet(fixture(QStringLiteral("calls.xls")));
        QCOMPARE(sheet.cell(1, 0), QStringLiteral("议题一"));
        QCOMPARE(sheet.cell(2, 0), QString());
        QVERIFY(!sheet.inMergedArea(1, 0));
        QVERIFY(sheet.inMergedArea(2, 0));
        QVERIFY(!sheet.inMergedArea(2, 1));
        QVERIFY(!sheet.inMergedArea(3, 0));
    }

    void cellNames_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        // Rows and columns count from zero: column 25 is Z, column 26 wraps to AA, and row 65535
        // with column 255 gives IV65536.
        QTest::newRow("A1") << 0 << 0 << "A1";
        QTest::newRow("Z9") << 8 << 25 << "Z9";
        QTest::newRow("AA10") << 9 << 26 << "AA10";
        QTest::newRow("IV65536") << 65535 << 255 << "IV65536";
    }
    void cellNames() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        QCOMPARE(XlsReader::cellName(row, column), name);
    }

    // content holds either the bytes written as bad.xls or one of three markers. <protected> opens
    // the password fixture, <truncated> writes a real workbook and halves it, and <missing> leaves
    // no file at all. An empty reason accepts any non-empty message.
    void unreadable_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "文件是空的";
        QTest::newRow("text renamed .xls")
            << QByteArray("议题,内容\n甲,乙\n") << "不是Excel 97-2003工作簿(.xls)";
        // 4096 equal bytes and a zip header padded with zeros must fail the same check as a text
        // file.
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a') << "不是Excel 97-2003工作簿(.xls)";
        QTest::newRow("zip (.xlsx)") << QByteArray("PK\x03\x04") + QByteArray(2000, '\0')
                                     << "不是Excel 97-2003工作簿(.xls)";
        QTest::newRow("truncated") << QByteArray("<truncated>") << "";
        QTest::newRow("missing") << QByteArray("<missing>") << "文件不存在";
        QTest::newRow("password") << QByteArray("<protected>")
                                  << "文件有密码保护，请在表格程序中取消密码后再导入";
    }
    void unreadable() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QString file = dir.filePath(QStringLiteral("bad.xls"));
        // dir outlives each data row, so the previous row's bad.xls is removed first. Without
        // this, the missing row would find a file.
        QFile::remove(file);
        if (content == "<protected>") {
            file = fixture(QStringLiteral("protected.xls"));
        } else if (content == "<truncated>") {
            QJsonArray rows{QJsonArray{"商品名称", "型号规格"},
                            QJsonObject{{"repeat", 3000}, {"cells", QJsonArray{"商品#", "规格#"}}}};
            // The rows ask for a header and 3000 repeated rows, so cutting the written file to
            // half its size with resize leaves it broken midway.
            QVERIFY(XlsFixture::write(file, rows));
            QFile f(file);
            QVERIFY(f.resize(f.size() / 2));
        } else if (content != "<missing>") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            // Constructing the reader must throw; reaching QFAIL means the bad file was accepted.
            XlsReader sheet(file);
            QFAIL("the file was read");
        } catch (const AppError& e) {
            QVERIFY(!e.text().isEmpty());
            if (!reason.isEmpty())
                QCOMPARE(e.text(), reason);
        }
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication only, which is enough for tests that read files.
QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
