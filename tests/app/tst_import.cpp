// Importing goods and call lists from .xls workbooks: the column rules, whole-or-nothing writing, and the
// import window driven by keys.
#include "../queue/QueueFixture.h"
#include "CompletionList.h"
#include "Controls.h"
#include "SortKeys.h"
#include "Watchdog.h"
#include "XlsFixture.h"
#include "app/dyzl.h"
#include "app/rules/Import.h"
#include "app/rules/temp.h"
#include "app/xls.h"
#include "platform/data/AppError.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/CallListImport.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The statement runs on the demo connection without opening it, and any failure ends the whole run
// through qFatal, so a broken setup step can never pass as a test result.
void run(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Goods as "name/spec/unit/price/initials" in iid order.
QStringList goods() {
    QStringList out;
    // Each goods row is joined with '/', so an empty spec shows as two slashes, for example
    // 茶叶//斤/80/cy.
    for (const QStringList& r :
         QueueFixture::rows(QStringLiteral("select spmc, xhgg, dw, dj, pyzjh from x_spmcb order by iid")))
        out << r.join(QLatin1Char('/'));
    return out;
}

QStringList topics() {
    QStringList out;
    for (const QStringList& r : QueueFixture::rows(QStringLiteral("select dqyt from x_dqytb order by iid")))
        out << r.first();
    return out;
}

// Entries of every day as "day/time/topic/text/number/position".
QStringList allEntries() {
    QStringList out;
    // Entries are ordered by day, then position, then id, so rows of the same group keep their
    // insertion order.
    for (const QStringList& r : QueueFixture::rows(
             QStringLiteral("select drq, sj, dqyt, xm, zdhm, pxid from x_waitb order by drq, pxid, iid")))
        out << r.join(QLatin1Char('/'));
    return out;
}

// A trigger that refuses the insert of one goods name or one topic group.
void failOn(Dialect::Kind kind, const QString& table, const QString& column, const QString& value) {
    // On SQLite a BEFORE INSERT trigger aborts the statement when the column holds the value. The
    // value is pasted into the SQL text, so it must not contain a quote.
    if (kind == Dialect::Kind::Sqlite) {
        run(QStringLiteral("create trigger fail_row before insert on %1 when new.%2='%3' "
                           "begin select raise(abort, 'refused'); end")
                .arg(table, column, value));
        return;
    }
    // The other dialect needs a plpgsql function to raise the error, with the condition moved into
    // the trigger's WHEN clause.
    run(QStringLiteral("create function fail_row() returns trigger language plpgsql as "
                       "$$ begin raise exception 'refused'; end $$"));
    run(QStringLiteral("create trigger fail_row before insert on %1 for each row when (new.%2 = '%3') "
                       "execute function fail_row()")
            .arg(table, column, value));
}

// The call list written row by row, each row's six statements in turn, as the import wrote it before it
// wrote all rows at once: the reference its tables are compared with.
void writeCallRowsOneByOne(TDemoDM& dm, const QList<CallRow>& rows) {
    const QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn, false);
    // Values are bound by position in list order; the query is returned so that the select below
    // can be read.
    const auto statement = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    };
    // groups caches the number and position given to each topic and day; newestOfDay holds the
    // last new number and position handed out on each day.
    QHash<QString, QPair<QString, int>> groups, newestOfDay;
    for (const CallRow& row : rows) {
        // The NUL separator keeps distinct topic and day pairs from joining into the same key.
        const QString key = row.topic + QChar(0) + row.day;
        if (!groups.contains(key)) {
            // A group already stored for the topic and day is reused, taking its first row by id.
            QSqlQuery stored = statement(
                QStringLiteral("select zdhm, pxid from x_waitbhz where drq=? and dqyt=? order by iid"),
                {row.day, row.topic});
            // The first new group of a day takes the number and position from GetTopicNumber and
            // GetTopicPosition; each later new group adds one to both, so 00008 at position 5 is
            // followed by 00009 at position 6, padded back to five digits.
            if (stored.next())
                groups[key] = {stored.value(0).toString(), stored.value(1).toInt()};
            else if (!newestOfDay.contains(row.day))
                groups[key] = newestOfDay[row.day] = {GetTopicNumber(dm, row.topic, row.day),
                                                      GetTopicPosition(dm, row.topic, row.day)};
            else
                groups[key] = newestOfDay[row.day] = {QString::number(newestOfDay[row.day].first.toInt() + 1)
                                                          .rightJustified(5, QLatin1Char('0')),
                                                      newestOfDay[row.day].second + 1};
        }
        // The references point into the hash and stay valid because nothing is inserted into
        // groups before they are used.
        const auto& [number, position] = groups[key];
        const QString waiting = QStringLiteral("否");
        // Each row deletes and reinserts its group, its entry and its topic. The last row of a
        // topic therefore decides where that topic sits in id order, and a repeated entry on the
        // same topic and day leaves only one row.
        statement(QStringLiteral("delete from x_waitbhz where dqyt=? and drq=?"), {row.topic, row.day});
        statement(QStringLiteral("insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values(?,?,?,?,?)"),
                  {row.day, row.topic, number, waiting, position});
        statement(QStringLiteral("delete from x_waitb where xm=? and drq=? and dqyt=?"),
                  {row.entry, row.day, row.topic});
        statement(QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(?,?,?,?,?,?,?)"),
                  {row.entry, row.day, row.moment, waiting, row.topic, number, position});
        statement(QStringLiteral("delete from x_dqytb where dqyt=?"), {row.topic});
        statement(QStringLiteral("insert into x_dqytb(dqyt) values(?)"), {row.topic});
    }
}

// The tables a call list writes, every column but the ids, rows in id order.
QList<QStringList> callTables() {
    // Rows from the three tables are concatenated into one list, so a single comparison covers
    // them all.
    return QueueFixture::rows(
               QStringLiteral("select drq, dqyt, zdhm, zt, pxid from x_waitbhz order by iid")) +
           QueueFixture::rows(
               QStringLiteral("select xm, drq, sj, zt, dqyt, zdhm, pxid from x_waitb order by iid")) +
           QueueFixture::rows(QStringLiteral("select dqyt from x_dqytb order by iid"));
}

const QJsonArray GoodsHeader{"商品名称", "型号规格", "单位", "单价"};

// The workbooks a spreadsheet program wrote (tests/fixtures/xls/make-fixtures.sh).
QString fixture(const QString& name) {
    return qEnvironmentVariable("MR_SOURCE_DIR") + QStringLiteral("/tests/fixtures/xls/") + name;
}
const QJsonArray CallHeader{"议题", "内容", "时间"};

} // namespace

// init and cleanup give each test function, and each data row, a new fixture and a new temporary
// directory.
class TestImport : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;
    std::unique_ptr<QTemporaryDir> dir;

    // The first JSON row is the header. A row given as an object with repeat n writes its cells n
    // times, replacing # with 1 to n, so with the header on sheet row 1, 商品3 lands on sheet row 4.
    QString sheet(const QJsonArray& rows, const QString& name = QStringLiteral("sheet.xls")) {
        const QString file = dir->filePath(name);
        if (!XlsFixture::write(file, rows))
            qFatal("cannot write the fixture %s", qPrintable(file));
        return file;
    }

    // Answers the open dialog that the import shows next: types the file name and presses Enter, or
    // presses Esc for an empty name.
    void answerFileDialog(const QString& file) {
        // The zero-delay timer fires once the click has entered the modal dialog's loop; until the
        // dialog is the active modal widget, the timer schedules itself again with no bound.
        QTimer::singleShot(0, this, [this, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                answerFileDialog(file);
                return;
            }
            if (file.isEmpty()) {
                // Esc closes the dialog without a file, which the cancelled window row relies on.
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // The full path typed into the name field and accepted with Return picks the file
            // without browsing.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<QueueFixture>();
        dir = std::make_unique<QTemporaryDir>();
        // With a length of 12, call entries come back padded, so A reads as A followed by 11
        // blanks.
        f->settings->setDeptNameLength(QStringLiteral("12"));
    }
    // The directory goes first and the fixture second, the reverse of init.
    void cleanup() {
        dir.reset();
        f.reset();
    }

    // Names and prices as the goods columns are read; a row of the same name and spec replaces the
    // earlier one, in the sheet as in the table.
    void goodsColumns() {
        // Sheet rows 2 to 12 hold ten rows with content and one fully empty row. The row with no
        // name is counted in emptyKey, and the empty row is neither imported nor reported, which
        // leaves 9. Prices such as abc, nan, inf, blank and 1,2,3 become 0, while 1,234.50 and
        // -12,345 read as numbers. 可乐 and 矿泉水 replace the rows that share their name and spec and
        // move to the end. The blanks around 面包 are trimmed.
        run(QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('可乐','330ml','罐',3,'kl')"));
        run(QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('茶叶','','斤',80,'cy')"));
        const QString file =
            sheet({GoodsHeader, QJsonArray{"矿泉水", "550ml", "瓶", 2.5},
                   QJsonArray{" 面包 ", "", "个", "abc"}, QJsonArray{"", "空名", "个", 1},
                   QJsonArray{"饼干", "大", "包", "nan"}, QJsonArray{"饼干", "小", "包", "inf"},
                   QJsonArray{"可乐", "330ml", "罐", 3.5}, QJsonArray{"矿泉水", "550ml", "箱", ""},
                   QJsonArray{"蛋糕", "大", "个", "1,234.50"}, QJsonArray{"蛋糕", "小", "个", "-12,345"},
                   QJsonArray{"蛋糕", "中", "个", "1,2,3"}, QJsonArray{"", "", "", ""}});
        SkippedRows skipped;
        const QList<GoodsRow> rows = ReadGoodsRows(XlsReader(file), &skipped);
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows[1].sheetRow, 3);
        QCOMPARE(skipped.emptyKey, 1);
        QCOMPARE(ImportReport(int(rows.size()), skipped),
                 QStringLiteral("导入9行，跳过1行（商品名称为空1行）。"));
        ImportGoods(*f->dm, rows);
        QCOMPARE(goods(), (QStringList{"茶叶//斤/80/cy", "面包//个/0/mb", "饼干/大/包/0/bg",
                                       "饼干/小/包/0/bg", "可乐/330ml/罐/3.5/kl", "矿泉水/550ml/箱/0/kqs",
                                       "蛋糕/大/个/1234.5/dg", "蛋糕/小/个/-12345/dg", "蛋糕/中/个/0/dg"}));
        // After the import, the goods query is open and holds the 9 rows.
        QVERIFY(f->dm->qsp.isOpen());
        QCOMPARE(f->dm->qsp.recordCount(), 9);
    }

    // Goods as a spreadsheet program saved them: a formula price is its stored result, a price with
    // thousands separators its number. Each row has its pinyin sort key.
    void goodsFromSpreadsheet() {
        ImportGoods(*f->dm, ReadGoodsRows(XlsReader(fixture(QStringLiteral("goods.xls")))));
        QCOMPARE(goods(),
                 (QStringList{"矿泉水/550ml/瓶/0.3/kqs", "面包/大号/个/1234.5/mb", "饼干//包/0/bg"}));
        QCOMPARE(wrongSortKeys(QSqlDatabase::database(TDemoDM::democnn, false)), QStringList());
    }

    // A call list as a spreadsheet program saved it: formula texts and times give their results; the
    // rows a merged topic covers are skipped and reported, like rows without a topic or a text.
    void callListFromSpreadsheet() {
        // Entries come back padded to the configured length, so they are trimmed before comparing.
        SkippedRows skipped;
        const QList<CallRow> rows = ReadCallRows(XlsReader(fixture(QStringLiteral("calls.xls"))),
                                                 f->settings->deptNameLength(), &skipped);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].topic, QStringLiteral("议题一"));
        QCOMPARE(rows[0].entry.trimmed(), QStringLiteral("张三"));
        QCOMPARE(rows[0].moment, QStringLiteral("2024-05-08 10:00:00"));
        QCOMPARE(rows[1].topic, QStringLiteral("议题一"));
        QCOMPARE(rows[1].entry.trimmed(), QStringLiteral("王五"));
        QCOMPARE(rows[1].moment, QStringLiteral("2024-05-09 00:00:00"));
        QCOMPARE(skipped.emptyKey, 2);
        QCOMPARE(skipped.emptyText, 1);
        QCOMPARE(skipped.inMergedArea, QList<int>{3});
    }

    // A refused row writes nothing at all, and the error names the sheet row.
    void goodsWholeOrNothing() {
        // The trigger refuses 商品3 on sheet row 4. The stored row survives, and none of 商品1 to 商品5
        // remain.
        run(QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('旧','','个',1,'j')"));
        failOn(f->db->kind(), QStringLiteral("x_spmcb"), QStringLiteral("spmc"), QStringLiteral("商品3"));
        const QString file =
            sheet({GoodsHeader, QJsonObject{{"repeat", 5}, {"cells", QJsonArray{"商品#", "", "个", 1}}}});
        try {
            ImportGoods(*f->dm, ReadGoodsRows(XlsReader(file)));
            QFAIL("the import went through");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("导入第4行时出错")), qPrintable(e.text()));
        }
        QCOMPARE(goods(), QStringList{"旧//个/1/j"});
    }

    // A price beyond the money bound refuses the sheet, naming its row; nothing is written.
    void goodsPriceBeyondTheBound() {
        // The error names sheet row 3, the 1e17 price, even though row 2 comes first, and the
        // table stays empty.
        const QString file = sheet(
            {GoodsHeader, QJsonArray{"大米", "", "袋", "9999999999.99"}, QJsonArray{"船", "", "条", "1e17"}});
        try {
            ImportGoods(*f->dm, ReadGoodsRows(XlsReader(file)));
            QFAIL("the import went through");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("导入第3行时出错")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("超出范围")), qPrintable(e.text()));
        }
        QCOMPARE(goods(), QStringList{});
    }

    // The most rows a sheet holds, all imported.
    void goodsFullSheet() {
        // The 65535 repeated rows plus the header make 65536 rows, the most an .xls sheet holds.
        // The progress callback reports a total of 65535 each time and ends with 65535 done.
        const QString file = sheet(
            {GoodsHeader, QJsonObject{{"repeat", 65535}, {"cells", QJsonArray{"商品#", "规格", "个", 2}}}});
        const XlsReader reader(file);
        QCOMPARE(reader.rowCount(), 65536);
        int last = 0;
        ImportGoods(*f->dm, ReadGoodsRows(reader), [&last](int done, int total) {
            QCOMPARE(total, 65535);
            last = done;
        });
        QCOMPARE(last, 65535);
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select count(*) from x_spmcb")),
                 QStringLiteral("65535"));
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select spmc from x_spmcb where spmc='商品65535'")),
                 QStringLiteral("商品65535"));
    }

    // The goods list exported to .xls and imported again gives the same goods.
    void goodsExportThenImport() {
        run(QStringLiteral(
            "insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('矿泉水','550ml','瓶',2.5,'kqs')"));
        run(QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('面包','','个',12,'mb')"));
        run(QStringLiteral(
            "insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('茶叶 特级','1斤装','盒',0.29,'cytj')"));
        // WriteGridSheet writes the open query's rows under the header and field pairs that
        // follow.
        f->dm->qsp.setSql(QStringLiteral("select * from x_spmcb order by iid "));
        f->dm->qsp.open();
        const QString file = dir->filePath(QStringLiteral("goods.xls"));
        WriteGridSheet(file, f->dm->qsp,
                       {{QStringLiteral("商品名称"), QStringLiteral("spmc")},
                        {QStringLiteral("型号规格"), QStringLiteral("xhgg")},
                        {QStringLiteral("单位"), QStringLiteral("dw")},
                        {QStringLiteral("单价"), QStringLiteral("dj")}},
                       0);
        const QStringList before = goods();
        run(QStringLiteral("delete from x_spmcb"));
        ImportGoods(*f->dm, ReadGoodsRows(XlsReader(file)));
        QCOMPARE(goods(), before);
    }

    // The time column: a date-time cell or text gives that moment; anything else the current one.
    void callListTimes_data() {
        // The fixture's clock stands at 2024-05-07 09:30:15, so every row that falls back to the
        // current moment expects that value. A bare number is not read as a date, and neither is a
        // time without a date.
        QTest::addColumn<QJsonValue>("time");
        QTest::addColumn<QString>("moment");
        QTest::newRow("date-time cell")
            << QJsonValue(QJsonObject{{"datetime", "2024-05-08 10:00:00"}}) << "2024-05-08 10:00:00";
        QTest::newRow("date cell") << QJsonValue(QJsonObject{{"date", "2024-05-08"}})
                                   << "2024-05-08 00:00:00";
        QTest::newRow("text") << QJsonValue("2024-05-08 10:00:00") << "2024-05-08 10:00:00";
        QTest::newRow("text, short forms") << QJsonValue("2024/5/8 9:05") << "2024-05-08 09:05:00";
        QTest::newRow("empty") << QJsonValue() << "2024-05-07 09:30:15";
        QTest::newRow("not a date") << QJsonValue("abc") << "2024-05-07 09:30:15";
        QTest::newRow("a number") << QJsonValue(45420.5) << "2024-05-07 09:30:15";
        QTest::newRow("a time alone") << QJsonValue("10:00:00") << "2024-05-07 09:30:15";
    }
    void callListTimes() {
        QFETCH(QJsonValue, time);
        QFETCH(QString, moment);
        const QList<CallRow> rows =
            ReadCallRows(XlsReader(sheet({CallHeader, QJsonArray{"议题一", "张三", time}})),
                         f->settings->deptNameLength());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].moment, moment);
        // The day is the first ten characters of the moment.
        QCOMPARE(rows[0].day, moment.left(10));
    }

    // Groups, entries and topics as a call list writes them.
    void callList() {
        // The stored group 旧议题 holds 00007 at position 4 on 05-07, so new groups that day continue
        // with 00008/5 and then 00009/6, while 05-08 starts at 00001/1. The rows without a topic
        // or without a text are skipped, which keeps 议题二 out of the topics. The repeated A leaves
        // one entry. 议题一 moves after 旧议题 because its last row comes later.
        run(QStringLiteral(
            "insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values('2024-05-07','旧议题','00007','否',4)"));
        run(QStringLiteral("insert into x_dqytb(dqyt) values('议题一')"));
        run(QStringLiteral("insert into x_dqytb(dqyt) values('旧议题')"));
        const QString file =
            sheet({CallHeader, QJsonArray{"议题一", "A", ""}, QJsonArray{"议题一", "财务部门工作人员", ""},
                   QJsonArray{"", "无议题", ""}, QJsonArray{"议题二", "", ""}, QJsonArray{"旧议题", "B", ""},
                   QJsonArray{"议题一", "A", ""}, QJsonArray{"议题一", "C", "2024-05-08 10:00:00"},
                   QJsonArray{"议题三", "D", ""}});
        ImportCallList(*f->dm, ReadCallRows(XlsReader(file), f->settings->deptNameLength()));
        const QString now = QStringLiteral("2024-05-07 09:30:15");
        const QString a = QStringLiteral("A") + QString(11, QLatin1Char(' '));
        QCOMPARE(allEntries(),
                 (QStringList{"2024-05-07/" + now + "/旧议题/B" + QString(11, ' ') + "/00007/4",
                              "2024-05-07/" + now + "/议题一/财务部门工作人员/00008/5",
                              "2024-05-07/" + now + "/议题一/" + a + "/00008/5",
                              "2024-05-07/" + now + "/议题三/D" + QString(11, ' ') + "/00009/6",
                              "2024-05-08/2024-05-08 10:00:00/议题一/C" + QString(11, ' ') + "/00001/1"}));
        QCOMPARE(f->groups(), (QStringList{"旧议题/00007/4", "议题一/00008/5", "议题三/00009/6"}));
        QCOMPARE(f->groups(QStringLiteral("2024-05-08")), QStringList{"议题一/00001/1"});
        QCOMPARE(topics(), (QStringList{"旧议题", "议题一", "议题三"}));
        // Four of the entries fall on the fixture's current day, 05-07, and the list query shows
        // that day.
        QCOMPARE(f->dm->qwcx.recordCount(), 4);
    }

    // A long call list over stored groups, entries and topics (a topic stored twice on a day among them)
    // leaves the tables as writing it row by row does: which rows, groups and topics stay, their numbers,
    // positions, times and order.
    void aLongCallListWritesWhatRowByRowWrites() {
        // The stored rows include 议题2 held twice on 05-07 and 议题1 held twice among the topics.
        for (const QString& sql :
             {QStringLiteral(
                  "insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values('2024-05-07','议题1','00003','是',2),"
                  "('2024-05-07','议题2','00005','否',7),('2024-05-07','议题9','00004','否',3),"
                  "('2024-05-07','议题2','00009','否',9),('2024-05-08','议题3','00001','否',1)"),
              QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values"
                             "('代表1','2024-05-07','2024-05-07 08:00:00','是','议题1','00003',2),"
                             "('代表2','2024-05-07','2024-05-07 08:00:00','否','议题9','00004',3),"
                             "('代表3','2024-05-08','2024-05-08 08:00:00','否','议题3','00001',1)"),
              QStringLiteral("insert into x_dqytb(dqyt) values('议题1'),('议题9'),('议题1'),('议题5')")})
            run(sql);
        QList<CallRow> rows;
        // A row's sheet number counts from 2, after the header. Day 0 to 2 maps to 2024-05-07 to
        // 05-09, and minute 0 to 599 maps to 08:00 to 17:59. Entries are padded to 12, like those
        // ReadCallRows gives.
        const auto add = [&](int topic, int entry, int day, int minute) {
            const QString date = QStringLiteral("2024-05-%1").arg(7 + day, 2, 10, QLatin1Char('0'));
            rows << CallRow{int(rows.size()) + 2, QStringLiteral("议题%1").arg(topic),
                            QStringLiteral("代表%1").arg(entry).leftJustified(12),
                            date + QStringLiteral(" %1:%2:00")
                                       .arg(8 + minute / 60, 2, 10, QLatin1Char('0'))
                                       .arg(minute % 60, 2, 10, QLatin1Char('0')),
                            date};
        };
        // The topic stored twice comes first, so the day's first new group follows the groups left then.
        add(2, 1, 0, 0);
        // Topic 40 is not among the stored topics.
        add(40, 1, 0, 1);
        // The fixed seed makes the 3000 rows the same on every run.
        QRandomGenerator random(7);
        for (int i = 0; i < 3000; ++i)
            add(random.bounded(1, 80), random.bounded(1, 400), random.bounded(3), random.bounded(600));

        // Twice: the second time over the rows of the first, with today's long list shown.
        QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn, false);
        // The reference tables are written inside a transaction and rolled back, so the imports
        // below start from the same stored rows.
        QVERIFY(db.transaction());
        writeCallRowsOneByOne(*f->dm, rows);
        const QList<QStringList> once = callTables();
        writeCallRowsOneByOne(*f->dm, rows);
        const QList<QStringList> twice = callTables();
        QVERIFY(db.rollback());
        // Over 3000 rows across the three tables shows that the reference actually wrote the list.
        QVERIFY(once.size() > 3000);

        ImportCallList(*f->dm, rows);
        QCOMPARE(callTables(), once);
        // The current day's list query still has rows left to fetch, so the second import runs
        // while that long list is only partly loaded.
        QVERIFY(f->dm->qwcx.canFetchMore());
        ImportCallList(*f->dm, rows);
        QCOMPARE(callTables(), twice);
    }

    // The four rows carry topics 议题1 to 议题4, and the third is refused. The exception must leave no
    // entry, group or topic at all, including those of the first two rows.
    void callListWholeOrNothing() {
        failOn(f->db->kind(), QStringLiteral("x_waitb"), QStringLiteral("dqyt"), QStringLiteral("议题3"));
        const QString file =
            sheet({CallHeader, QJsonObject{{"repeat", 4}, {"cells", QJsonArray{"议题#", "张三", ""}}}});
        QVERIFY_THROWS_EXCEPTION(
            AppError, ImportCallList(*f->dm, ReadCallRows(XlsReader(file), f->settings->deptNameLength())));
        QVERIFY(allEntries().isEmpty());
        QVERIFY(f->groups().isEmpty());
        QVERIFY(topics().isEmpty());
    }

    // A cell longer than the text limit stops the import before anything is written, naming its row.
    void aLongCellNamesItsRow_data() {
        QTest::addColumn<bool>("goodsSheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::newRow("goods name") << true << 0 << "商品名称";
        QTest::newRow("goods spec") << true << 1 << "规格";
        QTest::newRow("call topic") << false << 0 << "议题";
        QTest::newRow("call entry") << false << 1 << "登记内容";
    }
    void aLongCellNamesItsRow() {
        QFETCH(bool, goodsSheet);
        QFETCH(int, column);
        QFETCH(QString, field);
        // About 900 varied characters: one database stored them, the other refused the index row.
        QString longText;
        for (int i = 0; i < 900; ++i)
            longText += QChar(0x4E00 + i * 37 % 0x5000);
        QJsonArray tooLong =
            goodsSheet ? QJsonArray{"面包", "大", "个", 1} : QJsonArray{"议题一", "张三", ""};
        tooLong[column] = longText;
        const QJsonArray fine =
            goodsSheet ? QJsonArray{"饼干", "", "包", 2} : QJsonArray{"议题一", "李四", ""};
        const QString file = sheet({goodsSheet ? GoodsHeader : CallHeader, fine, tooLong});
        try {
            if (goodsSheet)
                ImportGoods(*f->dm, ReadGoodsRows(XlsReader(file)));
            else
                ImportCallList(*f->dm, ReadCallRows(XlsReader(file), f->settings->deptNameLength()));
            QFAIL("the import went through");
        } catch (const AppError& e) {
            // The acceptable row sits on sheet row 2, so the long cell is reported on row 3, and
            // the message names the field rather than the column.
            QCOMPARE(e.text(), QStringLiteral("导入第3行时出错，没有导入任何数据：") + field +
                                   QStringLiteral("不能超过200个字"));
        }
        QVERIFY(goods().isEmpty());
        QVERIFY(allEntries().isEmpty());
        QVERIFY(topics().isEmpty());
    }

    // The two templates beside the program read back with their headers and a sample row.
    void templates_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("header");
        QTest::newRow("goods") << "商品信息导入格式.xls"
                               << QStringList{"商品名称", "型号规格", "单位", "单价"};
        QTest::newRow("call list") << "呼叫内容导入格式.xls" << QStringList{"议题", "内容", "时间"};
    }
    void templates() {
        QFETCH(QString, name);
        QFETCH(QStringList, header);
        // The templates are looked up under MR_PROGRAM_DIR in the 导入模板 folder.
        const XlsReader reader(qEnvironmentVariable("MR_PROGRAM_DIR") + QStringLiteral("/导入模板/") + name);
        QCOMPARE(reader.rowCount(), 2);
        QStringList read;
        for (int c = 0; c < reader.columnCount(); ++c)
            read << reader.cell(0, c);
        QCOMPARE(read, header);
        // Only the goods header has four columns, which picks the reader for the template.
        QCOMPARE(header.size() == 4 ? ReadGoodsRows(reader).size()
                                    : ReadCallRows(reader, f->settings->deptNameLength()).size(),
                 1);
    }

    // The window, by keys: Enter on "导入内容", the question, the file typed into the open dialog.
    void window_data() {
        QTest::addColumn<QString>("content"); // "rows", "header", "bad", a fixture's name, "" (cancelled)
        // answer is the reply the fixture gives to the 询问 question. boxes lists, in order, every
        // message the window showed; entries counts the rows written to x_waitb.
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("entries");
        const QString question = QStringLiteral("询问|您确定要导入呼叫记录吗");
        QTest::newRow("imported") << "rows" << true << QStringList{question, "导入成功！\n导入2行，跳过0行。"}
                                  << 2;
        QTest::newRow("rows skipped")
            << "calls.xls" << true
            << QStringList{question,
                           "导入成功！\n导入2行，跳过3行（议题为空2行，内容为空1行）。\n第3行在合并单元格内："
                           "合并单元格的值只在合并区域的第一行，其余各行按空值跳过。"}
            << 2;
        QTest::newRow("formula without a result")
            << "calls-error.xls" << true
            << QStringList{question, "无法读取该Excel文件：单元格C2的公式没有可用的计算结果(#DIV/0!)，"
                                     "请在表格程序中改正并保存后再导入"}
            << 0;
        QTest::newRow("password")
            << "protected.xls" << true
            << QStringList{question, "无法读取该Excel文件：文件有密码保护，请在表格程序中取消密码后再导入"}
            << 0;
        QTest::newRow("no") << "rows" << false << QStringList{question} << 0;
        QTest::newRow("cancelled") << "" << true << QStringList{question} << 0;
        QTest::newRow("header only") << "header" << true << QStringList{question, "没有可导入的数据！"} << 0;
        QTest::newRow("not a workbook")
            << "bad" << true << QStringList{question, "无法读取该Excel文件：不是Excel 97-2003工作簿(.xls)"}
            << 0;
    }
    void window() {
        QFETCH(QString, content);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, entries);
        QString file;
        // A file is only made for the rows that need one; the cancelled row leaves it empty, so
        // the dialog is closed with Esc.
        if (content == QLatin1String("rows"))
            file = sheet({CallHeader, QJsonArray{"议题一", "张三", ""}, QJsonArray{"议题一", "李四", ""}});
        else if (content == QLatin1String("header"))
            file = sheet(QJsonArray() << QJsonValue(CallHeader));
        else if (content.endsWith(QLatin1String(".xls")))
            file = fixture(content);
        else if (content == QLatin1String("bad")) {
            // A text file with an .xls name, so the reader must reject its content rather than its
            // name.
            file = dir->filePath(QStringLiteral("bad.xls"));
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("议题,内容\n");
        }
        f->answer = answer;
        TFormdyzl form(*f->dm, *f->settings, CallListSheetImport(*f->dm, f->settings->deptNameLength()));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("导入资料信息"));
        // In this window the goods button and its label are hidden, and focus starts on the
        // call-list button.
        QVERIFY(!control<QPushButton>(&form, QStringLiteral("spSkinButton1"))->isVisible());
        QVERIFY(!control<QLabel>(&form, QStringLiteral("Label1"))->isVisible());
        QVERIFY(control<QLabel>(&form, QStringLiteral("Label2"))->isVisible());
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(&form, QStringLiteral("spSkinButton2")));
        // The file dialog appears only after a yes; on a no, the single box shown is the question.
        if (answer)
            answerFileDialog(file);
        QTest::keyClick(control<QPushButton>(&form, QStringLiteral("spSkinButton2")), Qt::Key_Return);
        QCOMPARE(f->boxes, boxes);
        QCOMPARE(allEntries().size(), entries);
        // Whatever the outcome, the progress bar is back at 0 and the window stays open until Esc.
        QCOMPARE(control<QProgressBar>(&form, QStringLiteral("pg1"))->value(), 0);
        QVERIFY(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // The workbook chosen by Enter in the file dialog's completion list: the import runs with the list
    // still open and ends.
    void workbookChosenInTheCompletionList() {
        // Two workbooks sharing the prefix calls give the completion list more than one name to
        // choose from.
        sheet({CallHeader, QJsonArray{"议题一", "张三", ""}, QJsonArray{"议题一", "李四", ""}},
              QStringLiteral("calls.xls"));
        sheet(QJsonArray() << QJsonValue(CallHeader), QStringLiteral("calls-empty.xls"));
        TFormdyzl form(*f->dm, *f->settings, CallListSheetImport(*f->dm, f->settings->deptNameLength()));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        bool listOpen = false;
        QTimer::singleShot(0, this, [&] {
            // The timer fires inside the dialog's modal loop, and the check waits until the dialog
            // is up before choosing.
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            listOpen = chooseInCompletionList(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()),
                                              dir->path(), QStringLiteral("calls.xls"));
        });
        {
            // The key click returns only after the dialog and the import have ended inside it; the
            // watchdog bounds that wait to 60 seconds.
            const Watchdog watchdog("the import of a workbook chosen in the completion list",
                                    std::chrono::seconds(60));
            QTest::keyClick(control<QPushButton>(&form, QStringLiteral("spSkinButton2")), Qt::Key_Return);
        }
        QVERIFY(listOpen);
        QCOMPARE(f->boxes.last(), QStringLiteral("导入成功！\n导入2行，跳过0行。"));
        QCOMPARE(allEntries().size(), 2);
    }

    // The hidden goods import closes the window when it is done.
    void goodsWindowCloses() {
        // The goods workbook is imported through the hidden goods button, so the test calls
        // click() on it instead of sending keys.
        const QString file = sheet({GoodsHeader, QJsonArray{"矿泉水", "550ml", "瓶", 2.5}});
        TFormdyzl form(*f->dm, *f->settings, CallListSheetImport(*f->dm, f->settings->deptNameLength()));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        answerFileDialog(file);
        control<QPushButton>(&form, QStringLiteral("spSkinButton1"))->click();
        QCOMPARE(f->boxes, (QStringList{"询问|您确定要导入产品信息吗", "导入成功！\n导入1行，跳过0行。"}));
        QCOMPARE(goods(), QStringList{"矿泉水/550ml/瓶/2.5/kqs"});
        // Unlike the call-list import, which leaves the window open, the goods import closes it.
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
