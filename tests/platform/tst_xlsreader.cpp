// The .xls reader: every kind of cell as text, and the files it cannot read.
#include "XlsFixture.h"
#include "platform/data/AppError.h"
#include "platform/sheet/XlsReader.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestXlsReader : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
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
        QTest::newRow("formula without a stored result")
            << QJsonValue(QJsonObject{{"formula", "A1&\"x\""}}) << "";
        QTest::newRow("no cell") << QJsonValue() << "";
    }
    void cells() {
        QFETCH(QJsonValue, cell);
        QFETCH(QString, text);
        const QString file = dir.filePath(QStringLiteral("cells.xls"));
        QVERIFY(XlsFixture::write(file, QJsonArray{QJsonArray{"标题", "值"}, QJsonArray{"行", cell}}));
        const XlsReader sheet(file);
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("标题"));
        QCOMPARE(sheet.cell(1, 1), text);
        QCOMPARE(sheet.cell(1, 7), QString());
        QCOMPARE(sheet.cell(9, 0), QString());
    }

    void unreadable_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "文件是空的";
        QTest::newRow("text renamed .xls")
            << QByteArray("议题,内容\n甲,乙\n") << "不是Excel 97-2003工作簿(.xls)";
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a') << "不是Excel 97-2003工作簿(.xls)";
        QTest::newRow("zip (.xlsx)") << QByteArray("PK\x03\x04") + QByteArray(2000, '\0')
                                     << "不是Excel 97-2003工作簿(.xls)";
        QTest::newRow("truncated") << QByteArray("<truncated>") << "";
        QTest::newRow("missing") << QByteArray("<missing>") << "文件不存在";
    }
    void unreadable() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = dir.filePath(QStringLiteral("bad.xls"));
        QFile::remove(file);
        if (content == "<truncated>") {
            QJsonArray rows{QJsonArray{"商品名称", "型号规格"},
                            QJsonObject{{"repeat", 3000}, {"cells", QJsonArray{"商品#", "规格#"}}}};
            QVERIFY(XlsFixture::write(file, rows));
            QFile f(file);
            QVERIFY(f.resize(f.size() / 2));
        } else if (content != "<missing>") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            XlsReader sheet(file);
            QFAIL("the file was read");
        } catch (const AppError& e) {
            QVERIFY(!e.text().isEmpty());
            if (!reason.isEmpty())
                QCOMPARE(e.text(), reason);
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
