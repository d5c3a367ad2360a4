// The grid's dataset on both databases: the first rows come without computing the rest, further rows
// follow the result as it is when they are read (in order, none twice, none left out, whatever changed
// before them), and a dataset opened inside a transaction sees that transaction's rows; a result read
// whole comes at once. A scratch query reads its fields by name as the driver gives them.
#include "TestDb.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDataSet.h"
#include "platform/data/Transaction.h"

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
