// Grid export to .xls against a real database; the written files are read back with xlrd.
#include "TestDb.h"
#include "XlsSheet.h"
#include "app/rules/DataMod.h"
#include "app/xls.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDataSet.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

using XlsSheet::cell;
using XlsSheet::number;
using XlsSheet::text;
const QJsonValue Empty = XlsSheet::empty();
QJsonArray readSheet(const QString& fileName) {
    return XlsSheet::read(fileName);
}

// The columns of the test grids: a row-number column, text, integer and floating-point fields, a
// hidden column and one whose field the query does not have.
QList<GridColumn> testColumns() {
    return {GridColumn::rowNumbers(57),
            {QStringLiteral("内容"), QStringLiteral("xm")},
            {QStringLiteral("议题"), QStringLiteral("dqyt"), 64, false},
            {QStringLiteral("排序"), QStringLiteral("pxid")},
            {QStringLiteral("一半"), QStringLiteral("half")},
            {QStringLiteral("没有"), QStringLiteral("nosuchfield")}};
}

} // namespace

class TestXls : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<SqlDataSet> data;
    QStringList boxes;
    QStringList openedFolders;
    int questions = 0;
    QString answer;

    QString path(const QString& name) const { return db->folder() + QLatin1Char('/') + name; }

    void addEntry(const QVariant& xm, const QVariant& dqyt, const QVariant& pxid) {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral("insert into x_waitb(xm,dqyt,pxid) values(:xm,:dqyt,:pxid)"));
        q.bind(QStringLiteral("xm"), xm);
        q.bind(QStringLiteral("dqyt"), dqyt);
        q.bind(QStringLiteral("pxid"), pxid);
        q.exec();
    }

    void openEntries() {
        data->setSql(
            QStringLiteral("select iid, xm, dqyt, pxid, pxid*0.5 as half from x_waitb order by iid"));
        data->open();
    }

private Q_SLOTS:
    void init() {
        db = std::make_unique<TestDb>();
        db->openConnection(TDemoDM::democnn);
        data = std::make_unique<SqlDataSet>(TDemoDM::democnn);
        boxes.clear();
        openedFolders.clear();
        questions = 0;
        answer = path(QStringLiteral("out.xls"));
        Msg::setHandler([this](Msg::Kind, const QString&, const QString& t) {
            boxes << t;
            return true;
        });
        SetExportFileChooser([this] {
            ++questions;
            return answer;
        });
        SetExportFolderOpener([this](const QString& folder) { openedFolders << folder; });
    }

    void cleanup() {
        data.reset();
        db.reset();
        SetExportFileChooser({});
        SetExportFolderOpener({});
    }

    // The waiting list's export: column A empty, titles and values from B on, the hidden column empty,
    // the missing field a title only; the grid is back on its first row.
    void skipFirstWritesFromColumnB() {
        addEntry(QStringLiteral("张三丰 \"'%_"), QStringLiteral("工作报告"), 70000);
        addEntry(QStringLiteral("李四"), QStringLiteral("议题二"), 3);
        addEntry(QString(), QStringLiteral("议题三"), QVariant(QMetaType(QMetaType::Int)));
        openEntries();
        ListGrid grid;
        grid.setDataSet(data.get(), testColumns());
        data->setCurrentRow(2);

        ExportGridSkipFirst(*data, &grid);

        QCOMPARE(boxes, QStringList{QStringLiteral("数据导出完毕！")});
        QCOMPARE(openedFolders, QStringList{db->folder()});
        QCOMPARE(data->currentRow(), 0);
        const QJsonArray sheet = readSheet(answer);
        QCOMPARE(sheet.size(), 4); // the titles and three records
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(cell(sheet, r, 0), Empty);
            QCOMPARE(cell(sheet, r, 2), Empty); // the hidden column
        }
        QCOMPARE(cell(sheet, 0, 1), text(QStringLiteral("内容")));
        QCOMPARE(cell(sheet, 0, 3), text(QStringLiteral("排序")));
        QCOMPARE(cell(sheet, 0, 4), text(QStringLiteral("一半")));
        QCOMPARE(cell(sheet, 0, 5), text(QStringLiteral("没有")));
        QCOMPARE(cell(sheet, 1, 1), text(QStringLiteral("张三丰 \"'%_")));
        QCOMPARE(cell(sheet, 1, 3), (number(70000))); // whole, not its low 16 bits
        QCOMPARE(cell(sheet, 1, 4), number(35000));
        QCOMPARE(cell(sheet, 2, 1), text(QStringLiteral("李四")));
        QCOMPARE(cell(sheet, 2, 3), number(3));
        QCOMPARE(cell(sheet, 2, 4), number(1.5));
        QCOMPARE(cell(sheet, 3, 1), (text(QString()))); // an empty text
        QCOMPARE(cell(sheet, 3, 3), Empty);             // an empty number stays empty
        for (int r = 1; r < 4; ++r)
            QCOMPARE(cell(sheet, r, 5), Empty);
    }

    // The other two exports start at column 0; a column hidden in the grid itself is left empty too.
    void exportsFromColumnA_data() {
        QTest::addColumn<bool>("eh");
        QTest::newRow("ExportGrid") << false;
        QTest::newRow("ExportGridEh") << true;
    }
    void exportsFromColumnA() {
        QFETCH(bool, eh);
        addEntry(QStringLiteral("王五"), QStringLiteral("议题"), 7);
        openEntries();
        const QList<GridColumn> columns{{QStringLiteral("内容"), QStringLiteral("xm")},
                                        {QStringLiteral("编号"), QStringLiteral("iid")},
                                        {QStringLiteral("排序"), QStringLiteral("pxid")}};
        ListGrid list;
        EhGrid ehGrid;
        DataGrid* grid = eh ? static_cast<DataGrid*>(&ehGrid) : &list;
        grid->setDataSet(data.get(), columns);
        grid->setColumnHidden(1, true);
        if (eh)
            ExportGridEh(*data, &ehGrid);
        else
            ExportGrid(*data, &list);
        const QJsonArray sheet = readSheet(answer);
        QCOMPARE(sheet.size(), 2);
        QCOMPARE(cell(sheet, 0, 0), text(QStringLiteral("内容")));
        QCOMPARE(cell(sheet, 1, 0), text(QStringLiteral("王五")));
        QCOMPARE(cell(sheet, 0, 1), Empty);
        QCOMPARE(cell(sheet, 1, 1), Empty);
        QCOMPARE(cell(sheet, 1, 2), number(7));
    }

    // Nothing to export or a cancelled question: no file, no message, no folder.
    void silentCases_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("asked");
        QTest::newRow("query closed") << true << false << false << 0;
        QTest::newRow("no rows") << false << true << false << 0;
        QTest::newRow("question cancelled") << true << true << true << 1;
    }
    void silentCases() {
        QFETCH(bool, rows);
        QFETCH(bool, open);
        QFETCH(bool, cancel);
        QFETCH(int, asked);
        if (rows)
            addEntry(QStringLiteral("甲"), QStringLiteral("乙"), 1);
        if (open)
            openEntries();
        if (cancel)
            answer.clear();
        ListGrid grid;
        grid.setDataSet(data.get(), testColumns());
        ExportGridSkipFirst(*data, &grid);
        QCOMPARE(questions, asked);
        QVERIFY(boxes.isEmpty());
        QVERIFY(openedFolders.isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("out.xls"))));
    }

    // A file that cannot be created is an error: neither the done message nor the folder appears.
    void fileThatCannotBeCreated() {
        addEntry(QStringLiteral("甲"), QStringLiteral("乙"), 1);
        openEntries();
        ListGrid grid;
        grid.setDataSet(data.get(), testColumns());
        answer = path(QStringLiteral("no-such-folder/out.xls"));
        QVERIFY_THROWS_EXCEPTION(AppError, ExportGridSkipFirst(*data, &grid));
        QVERIFY(boxes.isEmpty());
        QVERIFY(openedFolders.isEmpty());
    }

    // 65,535 records fit below the title row; one more is refused before anything is asked or written.
    void recordLimit_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("fits");
        QTest::newRow("65535") << MaxExportRecords << true;
        QTest::newRow("65536") << MaxExportRecords + 1 << false;
    }
    void recordLimit() {
        QFETCH(int, records);
        QFETCH(bool, fits);
        data->setSql(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < :last) "
                           "select i from n"));
        data->bind(QStringLiteral("last"), records);
        data->open();
        ListGrid grid;
        grid.setDataSet(data.get(),
                        {GridColumn::rowNumbers(57), {QStringLiteral("号"), QStringLiteral("i")}});
        if (fits) {
            ExportGridSkipFirst(*data, &grid);
            const QJsonArray sheet = readSheet(answer);
            QCOMPARE(sheet.size(), records + 1);
            QCOMPARE(cell(sheet, records, 1), number(records));
        } else {
            QVERIFY_THROWS_EXCEPTION(AppError, ExportGridSkipFirst(*data, &grid));
            QCOMPARE(questions, 0);
            QVERIFY(!QFile::exists(answer));
        }
    }

    // A list whose further rows cannot be read (the server ended the session; on the embedded database
    // the connection closed) is not exported: the error says why, and no file is left that looks whole.
    void aListNotReadWholeIsNotExported() {
        Query fill(TDemoDM::democnn);
        fill.setSql(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 1000) "
                           "insert into x_waitb(xm, dqyt, pxid) select '甲' || i, '乙', i from n"));
        fill.exec();
        openEntries();
        ListGrid grid;
        grid.setDataSet(data.get(), testColumns());
        QSqlDatabase own = QSqlDatabase::database(TDemoDM::democnn, false);
        QString sentence;
        if (db->kind() == Dialect::Kind::Postgres) {
            QSqlQuery pid(own);
            QVERIFY(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
            QSqlQuery end(db->openConnection(QStringLiteral("desk2")));
            QVERIFY(end.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
            sentence = QStringLiteral("无法连接数据库服务器");
        } else {
            own.close();
            sentence = QStringLiteral("无法打开数据库文件");
        }
        try {
            ExportGrid(*data, &grid);
            QFAIL("the export went on");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("数据没有全部读出，导出失败。")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(sentence), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(answer));
        QVERIFY(!boxes.contains(QStringLiteral("数据导出完毕！")));
        QCOMPARE(data->rowCount(), 256); // the rows shown stay
    }
};

QTEST_MAIN(TestXls)
#include "tst_xls.moc"
