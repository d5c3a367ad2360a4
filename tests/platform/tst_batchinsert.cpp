// Many rows written at once on both databases: every row arrives, in the order added, and each value
// as it was given: texts with quotes, backslashes, braces and commas, the text "NULL", empty texts and
// nulls, numbers to their last digit.
#include "TestDb.h"
#include "platform/data/AppError.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// All writes and reads in these tests go through this one named connection.
const QString kConnection = QStringLiteral("batch");

// A null QVariant that still carries the text type, so the insert gets a typed null rather than an
// invalid value.
QVariant nullText() {
    return QVariant(QMetaType::fromType<QString>());
}
QVariant nullNumber() {
    return QVariant(QMetaType::fromType<double>());
}

} // namespace

// Each test gets its own database from init, which is dropped in cleanup.
class TestBatchInsert : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesArriveAsGiven_data();
    void valuesArriveAsGiven();
    void rowsKeepTheirOrder();
    void nulCharacterIsRefused();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestBatchInsert::init() {
    m_db = std::make_unique<TestDb>();
    m_db->openConnection(kConnection);
}

void TestBatchInsert::cleanup() {
    m_db.reset();
}

// Each row pairs a tricky text with a number that must survive to its last digit, for example
// 1.0/3 or 9999999999.99.
void TestBatchInsert::valuesArriveAsGiven_data() {
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("number");

    QTest::newRow("plain") << QVariant("abc") << QVariant(2.5);
    QTest::newRow("empty text, zero") << QVariant("") << QVariant(0.0);
    QTest::newRow("nulls") << nullText() << nullNumber();
    QTest::newRow("the word NULL") << QVariant("NULL") << QVariant(-1.0);
    QTest::newRow("double quotes") << QVariant("a\"b\"") << QVariant(0.1);
    QTest::newRow("backslashes") << QVariant("c:\\d\\\\") << QVariant(1.0 / 3);
    QTest::newRow("braces and commas") << QVariant("{x,y}") << QVariant(1e-7);
    QTest::newRow("quote and spaces") << QVariant(" it's ") << QVariant(9999999999.99);
    QTest::newRow("line break") << QVariant("a\nb") << QVariant(-123456.789);
    QTest::newRow("chinese") << QVariant("上期余额(欠款)") << QVariant(1.005);
}

void TestBatchInsert::valuesArriveAsGiven() {
    QFETCH(QVariant, text);
    QFETCH(QVariant, number);
    {
        Transaction t(kConnection);
        BatchInsert ins(kConnection, QStringLiteral("x_cwmxb"),
                        {QStringLiteral("strdrq"), QStringLiteral("je"), QStringLiteral("khmc")});
        // The text goes first in one row and last in the other, so it is checked at both ends of a
        // row.
        ins.add({text, number, QStringLiteral("next")});
        ins.add({QStringLiteral("after"), 7.0, text});
        ins.finish();
        t.commit();
    }
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    // Ordering by iid returns the rows in the order they were added.
    QVERIFY2(q.exec(QStringLiteral("select strdrq, je, khmc from x_cwmxb order by iid")),
             qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).isNull(), text.isNull());
    QCOMPARE(q.value(0).toString(), text.toString());
    QCOMPARE(q.value(1).isNull(), number.isNull());
    // Exact equality, so a number rounded on its way to the database fails the test.
    QVERIFY2(q.value(1).toDouble() == number.toDouble(), qPrintable(q.value(1).toString()));
    QCOMPARE(q.value(2).toString(), QStringLiteral("next"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("after"));
    QCOMPARE(q.value(2).isNull(), text.isNull());
    QCOMPARE(q.value(2).toString(), text.toString());
    QVERIFY(!q.next());
}

void TestBatchInsert::rowsKeepTheirOrder() {
    // 12345 rows span several full batches and a partial one.
    constexpr int Rows = 12345; // several full batches and a part
    {
        Transaction t(kConnection);
        BatchInsert ins(kConnection, QStringLiteral("x_cwmxb"),
                        {QStringLiteral("djh"), QStringLiteral("sl")});
        for (int i = 0; i < Rows; ++i) {
            ins.add({QString::number(i), double(i) / 8});
            // finish() in mid-run writes what is pending, and later add() calls keep going on the
            // same object.
            if (i == 7000)
                ins.finish(); // a slice written early, the rows after it go on
        }
        ins.finish();
        t.commit();
    }
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    QVERIFY(q.exec(QStringLiteral("select djh, sl from x_cwmxb order by iid")));
    int i = 0;
    for (; q.next(); ++i) {
        QCOMPARE(q.value(0).toString(), QString::number(i));
        // i/8 is exact in binary, so exact comparison is sound here.
        QCOMPARE(q.value(1).toDouble(), double(i) / 8);
    }
    QCOMPARE(i, Rows);
}

void TestBatchInsert::nulCharacterIsRefused() {
    Transaction t(kConnection);
    BatchInsert ins(kConnection, QStringLiteral("x_cwmxb"), {QStringLiteral("djh")});
    // A NUL inside a text is refused by add() with an InputError, before any SQL runs.
    QVERIFY_THROWS_EXCEPTION(InputError, ins.add({QStringLiteral("a") + QChar(0) + QStringLiteral("b")}));
}

QTEST_MAIN(TestBatchInsert)
#include "tst_batchinsert.moc"
