// The grid's dataset on both databases: the first rows come without computing the rest, further rows
// follow the result as it is when they are read (in order, none twice, none left out, whatever changed
// before them), and a dataset opened inside a transaction sees that transaction's rows; a result read
// whole comes at once. A scratch query reads its fields by name as the driver gives them.
#include "StatementWatch.h"
#include "TestDb.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDataSet.h"
#include "platform/data/Transaction.h"

#include <QHash>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kConnection = QStringLiteral("dataset");

void exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text()));
}

// Table numbers 1001..1000 + count, in one statement.
void fillTables(int count) {
    exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
                        "insert into x_zbhb(zbh) select '' || (1000 + i) from n")
             .arg(count));
}

// Bill lines of goods g0001..g{count}, one line a bill, ordered as the 30-day list orders them by goods.
const QString kLinesByGoods = QStringLiteral("select iid, djh, spmc from x_djmxb order by spmc, djh, iid");

void fillLines(int count) {
    exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
                        "insert into x_djmxb(djh, spmc) "
                        "select 'D' || (10000 + i), 'g' || (10000 + i) from n")
             .arg(count));
}

// Another desk's change, committed on a connection of its own.
void execOnOtherDesk(const QStringList& statements) {
    QSqlDatabase desk = QSqlDatabase::database(QStringLiteral("desk2"), false);
    QVERIFY(desk.transaction());
    for (const QString& sql : statements) {
        QSqlQuery q(desk);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QVERIFY(desk.commit());
}

// The lines as the database holds them now, in the list's order.
QStringList linesNow() {
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    q.exec(kLinesByGoods);
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString() + QLatin1Char('/') + q.value(2).toString();
    return lines;
}

QStringList linesShown(SqlDataSet& ds) {
    QStringList lines;
    for (int row = 0; row < ds.recordCount(); ++row)
        lines << ds.valueAt(row, QStringLiteral("iid")).toString() + QLatin1Char('/') +
                     ds.valueAt(row, QStringLiteral("spmc")).toString();
    return lines;
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRowsLeaveTheRestUncomputed();
    void furtherRowsFollowTheResultAsItIsNow_data();
    void furtherRowsFollowTheResultAsItIsNow();
    void aSelectLimitingItselfReadsInBatches();
    void seesItsOwnTransactionsRows();
    void aRecordChangedWhilePagingShowsOnce_data();
    void aRecordChangedWhilePagingShowsOnce();
    void theCursorKeepsItsRecord();
    void rowsNearTheViewStayWhileALongListIsReadFurther();
    void aFailedReadSaysSoAndKeepsTheRows();
    void wholeResultIsReadAtOnce();
    void queryReadsFieldsByName_data();
    void queryReadsFieldsByName();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestDataSet::init() {
    m_db = std::make_unique<TestDb>();
    m_db->openConnection(kConnection);
}

void TestDataSet::cleanup() {
    m_db.reset();
}

void TestDataSet::firstRowsLeaveTheRestUncomputed() {
    if (m_db->kind() == Dialect::Kind::Sqlite)
        QSKIP("the embedded database steps its statement row by row anyway");
    // Row 1000 cannot be computed: only a dataset that computes the whole result on opening fails.
    const QString failingAt1000 =
        QStringLiteral("select i, 1 / (1000 - i) as q from generate_series(1, 2000) as i");
    SqlDataSet ds(kConnection);
    ds.setSql(failingAt1000);
    ds.open();
    QCOMPARE(ds.rowCount(), 256);
    QCOMPARE(ds.valueAt(0, QStringLiteral("i")).toInt(), 1);
    QCOMPARE(ds.fetchAtLeast(2000), 256); // what was read before the failure is kept

    // The failure ended that reading; the next dataset reads as usual.
    fillTables(300);
    SqlDataSet next(kConnection);
    next.setSql(QStringLiteral("select zbh from x_zbhb order by zbh"));
    next.open();
    QCOMPARE(next.recordCount(), 300);
}

void TestDataSet::furtherRowsFollowTheResultAsItIsNow_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing changed") << QString() << 600;
    QTest::newRow("rows after those read added")
        << QStringLiteral("insert into x_zbhb(zbh) values('9999')") << 601;
    QTest::newRow("rows before the last read added")
        << QStringLiteral("insert into x_zbhb(zbh) values('0001'),('0002')") << 602;
    QTest::newRow("rows before the last read deleted")
        << QStringLiteral("delete from x_zbhb where zbh > '1100'") << 100;
    QTest::newRow("the last row read deleted")
        << QStringLiteral("delete from x_zbhb where zbh = '1256'") << 599;
}

void TestDataSet::furtherRowsFollowTheResultAsItIsNow() {
    QFETCH(QString, change);
    QFETCH(int, rows);
    fillTables(600);
    const QString sql = QStringLiteral("select zbh from x_zbhb order by zbh");
    SqlDataSet ds(kConnection);
    ds.setSql(sql);
    ds.open();
    QCOMPARE(ds.rowCount(), 256);
    if (!change.isEmpty()) {
        Transaction t(kConnection);
        exec(change);
        t.commit();
    }
    {
        Transaction t(kConnection);
        exec(QStringLiteral("insert into x_zbhb(zbh) values('5555')"));
    } // rolled back
    QCOMPARE(ds.recordCount(), rows);
    Query now(kConnection);
    now.setSql(sql);
    now.open();
    QCOMPARE(now.recordCount(), rows);
    int row = 0;
    for (now.first(); !now.eof(); now.next(), ++row)
        QCOMPARE(ds.valueAt(row, QStringLiteral("zbh")).toString(), now.text(QStringLiteral("zbh")));
}

void TestDataSet::aSelectLimitingItselfReadsInBatches() {
    fillTables(600);
    SqlDataSet ds(kConnection);
    ds.setSql(QStringLiteral("select zbh from x_zbhb order by zbh desc limit 300"));
    ds.open();
    QCOMPARE(ds.rowCount(), 256);
    QCOMPARE(ds.recordCount(), 300);
    QCOMPARE(ds.valueAt(0, QStringLiteral("zbh")).toString(), QStringLiteral("1600"));
    QCOMPARE(ds.valueAt(299, QStringLiteral("zbh")).toString(), QStringLiteral("1301"));
}

void TestDataSet::seesItsOwnTransactionsRows() {
    Transaction t(kConnection);
    fillTables(300);
    SqlDataSet ds(kConnection);
    ds.setSql(QStringLiteral("select zbh from x_zbhb order by zbh"));
    ds.open();
    QCOMPARE(ds.recordCount(), 300);
    t.commit();
}

// Another desk changes lines while this desk pages the list: every line shows once, where it stands.
void TestDataSet::aRecordChangedWhilePagingShowsOnce_data() {
    QTest::addColumn<QStringList>("change");
    // Lines 100 (read) and 500 (not yet read) of a bill swap goods.
    QTest::newRow("two lines swap goods")
        << QStringList{QStringLiteral("update x_djmxb set djh = 'D-swap' where spmc in ('g10100', 'g10500')"),
                       QStringLiteral("update x_djmxb set spmc = case spmc when 'g10100' then 'g10500' "
                                      "else 'g10100' end where djh = 'D-swap'")};
    QTest::newRow("a line added and one deleted before the reading point")
        << QStringList{QStringLiteral("insert into x_djmxb(djh, spmc) values('D-new', 'g10010x')"),
                       QStringLiteral("delete from x_djmxb where spmc = 'g10020'")};
    QTest::newRow("lines deleted at the reading point")
        << QStringList{QStringLiteral("delete from x_djmxb where spmc between 'g10500' and 'g10520'")};
}

void TestDataSet::aRecordChangedWhilePagingShowsOnce() {
    QFETCH(QStringList, change);
    m_db->openConnection(QStringLiteral("desk2"));
    fillLines(1200);
    SqlDataSet ds(kConnection);
    ds.setSql(kLinesByGoods);
    ds.open();
    ds.fetchMore();
    ds.fetchMore();
    QVERIFY(ds.rowCount() >= 512);
    for (int row = 0; row < 512; ++row) // shown as the clerk pages
        QVERIFY(!ds.valueAt(row, QStringLiteral("iid")).isNull());
    execOnOtherDesk(change);
    const QStringList shown = linesShown(ds);
    QCOMPARE(shown, linesNow());
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
}

// The cursor stays on its record when rows come or go before it, through a read of further rows and a
// reopen (a query button, 刷新当日数据).
void TestDataSet::theCursorKeepsItsRecord() {
    m_db->openConnection(QStringLiteral("desk2"));
    fillLines(1200);
    SqlDataSet ds(kConnection);
    ds.setSql(kLinesByGoods);
    ds.open();
    QCOMPARE(ds.fetchAtLeast(700), 1200);
    ds.setCurrentRow(600);
    const QVariant chosen = ds.value(QStringLiteral("iid"));
    execOnOtherDesk({QStringLiteral("insert into x_djmxb(djh, spmc) values('D-a', 'g0'), ('D-b', 'g1')")});
    QCOMPARE(ds.recordCount(), 1202);
    QCOMPARE(ds.value(QStringLiteral("iid")), chosen);
    QCOMPARE(ds.currentRow(), 602);

    execOnOtherDesk({QStringLiteral("delete from x_djmxb where spmc between 'g10001' and 'g10005'")});
    ds.reopen();
    QCOMPARE(ds.value(QStringLiteral("iid")), chosen);
    QCOMPARE(ds.currentRow(), 597);

    // A title-click sort puts it where the new order has it, and reads its rows as they are.
    QVERIFY(ds.sortBy(QStringLiteral("spmc"), Qt::DescendingOrder));
    QCOMPARE(ds.value(QStringLiteral("iid")), chosen);
    QSqlQuery later(QSqlDatabase::database(kConnection, false));
    QVERIFY(later.exec(QStringLiteral("select count(*) from x_djmxb where spmc > "
                                      "(select spmc from x_djmxb where iid = %1)")
                           .arg(chosen.toLongLong())));
    QVERIFY(later.next());
    QCOMPARE(ds.currentRow(), later.value(0).toInt());
    later.finish();
    QCOMPARE(ds.recordCount(), 1197);
    QCOMPARE(ds.valueAt(0, QStringLiteral("spmc")).toString(), QStringLiteral("g11200"));
    QCOMPARE(ds.valueAt(1196, QStringLiteral("spmc")).toString(), QStringLiteral("g0"));

    // A record that went leaves the cursor on a row that is there.
    execOnOtherDesk({QStringLiteral("delete from x_djmxb where iid = %1").arg(chosen.toLongLong())});
    ds.reopen();
    QVERIFY(ds.currentRow() >= 0);
    QVERIFY(ds.value(QStringLiteral("iid")) != chosen);
}

// Past the rows a dataset keeps, paging down drops the rows farthest back, never the ones just viewed:
// going back a page reads nothing.
void TestDataSet::rowsNearTheViewStayWhileALongListIsReadFurther() {
    const int rows = 140000; // more than the 131,072 rows kept
    fillTables(rows);
    const QString select = QStringLiteral("select zbh from x_zbhb order by zbh");
    QStringList inOrder;
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    QVERIFY(q.exec(select));
    while (q.next())
        inOrder << q.value(0).toString();
    q.finish();
    SqlDataSet ds(kConnection);
    ds.setSql(select);
    ds.open();
    QCOMPARE(ds.recordCount(), rows);
    for (int row = 0; row < rows; row += 256) // the clerk pages down to the end
        QVERIFY(!ds.valueAt(row, QStringLiteral("zbh")).isNull());
    const StatementWatch watch(kConnection);
    for (int back = 1; back <= 100; ++back) // and back up a hundred pages
        QCOMPARE(ds.valueAt(rows - back * 256, QStringLiteral("zbh")).toString(), inOrder[rows - back * 256]);
    QCOMPARE(watch.sent(), QStringList());
}

// A further read that fails (the server ended the session; on the embedded database the file's
// connection closed) says why in the fault's sentence and keeps the rows shown.
void TestDataSet::aFailedReadSaysSoAndKeepsTheRows() {
    QSqlDatabase desk2 = m_db->openConnection(QStringLiteral("desk2"));
    fillLines(600);
    SqlDataSet ds(kConnection);
    ds.setSql(kLinesByGoods);
    ds.open();
    QSignalSpy said(&ds, &SqlDataSet::readFailed);
    QString sentence;
    if (m_db->kind() == Dialect::Kind::Postgres) {
        QSqlQuery pid(QSqlDatabase::database(kConnection, false));
        QVERIFY(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        QSqlQuery end(desk2);
        QVERIFY(end.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
        sentence = QStringLiteral("无法连接数据库服务器");
    } else {
        QSqlDatabase::database(kConnection, false).close();
        sentence = QStringLiteral("无法打开数据库文件");
    }
    QCOMPARE(ds.recordCount(), 256);
    QCOMPARE(ds.valueAt(255, QStringLiteral("spmc")).toString(), QStringLiteral("g10256"));
    QCOMPARE(said.count(), 1);
    QVERIFY2(ds.readFault().startsWith(sentence), qPrintable(ds.readFault()));
}

// A result read whole comes at once, opened again the same way; on the server it is computed whole
// (no cursor), so a row that cannot be computed fails the opening.
void TestDataSet::wholeResultIsReadAtOnce() {
    fillTables(600);
    SqlDataSet ds(kConnection);
    ds.setSql(QStringLiteral("select zbh from x_zbhb order by zbh"));
    ds.openWhole();
    QCOMPARE(ds.rowCount(), 600);
    QCOMPARE(ds.valueAt(599, QStringLiteral("zbh")).toString(), QStringLiteral("1600"));
    exec(QStringLiteral("insert into x_zbhb(zbh) values('9999')"));
    ds.reopen();
    QCOMPARE(ds.rowCount(), 601);
    if (m_db->kind() == Dialect::Kind::Postgres) {
        ds.setSql(QStringLiteral("select i, 1 / (1000 - i) as q from generate_series(1, 2000) as i"));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.openWhole());
        QCOMPARE(ds.rowCount(), 0);
    }
}

void TestDataSet::queryReadsFieldsByName_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::addRow("fraction") << QStringLiteral("select cast(2.5 as real) as v") << QStringLiteral("v") << 2.5
                              << QStringLiteral("2.5");
    QTest::addRow("beyond a double's whole numbers")
        << QStringLiteral("select cast(9007199254740993 as bigint) as v") << QStringLiteral("v")
        << 9007199254740992.0 << QStringLiteral("9007199254740993");
    QTest::addRow("number as text") << QStringLiteral("select ' 3.25' as v") << QStringLiteral("v") << 3.25
                                    << QStringLiteral(" 3.25");
    QTest::addRow("NULL") << QStringLiteral("select cast(null as real) as v") << QStringLiteral("v") << 0.0
                          << QString();
    QTest::addRow("name in other case")
        << QStringLiteral("select 7 as qty") << QStringLiteral("QTY") << 7.0 << QStringLiteral("7");
    QTest::addRow("missing field") << QStringLiteral("select 7 as qty") << QStringLiteral("other") << 0.0
                                   << QString();
}

void TestDataSet::queryReadsFieldsByName() {
    QFETCH(QString, select);
    QFETCH(QString, field);
    QFETCH(double, number);
    QFETCH(QString, text);
    Query q(kConnection);
    q.setSql(select);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.number(field), number);
    QCOMPARE(q.text(field), text);
}

QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
