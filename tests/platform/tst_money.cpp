// Whole cents in the database (CentsSql) against the cents the program shows (ToCents), over the whole
// bound of an amount, on both databases.
#include "TestDb.h"
#include "platform/data/Money.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Connection name that initTestCase opens through TestDb and that disagreements uses.
const QString kConnection = QStringLiteral("money");

// Amounts with three or four decimals spread from 4.5 billion to the bound, many of them on a half
// cent, both signs; and doubles of any digits over the whole bound.
QList<double> sweep() {
    QList<double> amounts;
    for (qint64 k = 0; k < 20007; ++k) {
        // k = 0 gives 4500000000000 thousandths, which is 4500000000.000. k = 20006 gives
        // 9999649460018, which is 9999649460.018, below the 9999999999.99 bound. Each amount is
        // added with both signs.
        const qint64 thousandths = 4500000000000 + k * 274900003;
        amounts << double(thousandths) / 1000 << -double(thousandths) / 1000;
    }
    // A fixed seed gives the same amounts on each run, so a failure repeats.
    QRandomGenerator random(20240507);
    for (int k = 0; k < 20000; ++k) {
        // Amounts with four decimals, from 0 up to just under 10^10.
        const qint64 tenThousandths = qint64(random.bounded(99999999999999.0));
        // generateDouble is in [0, 1), so this value falls anywhere in [-MaxAmount, MaxAmount)
        // with full binary digits.
        amounts << double(tenThousandths) / 10000 << (random.generateDouble() * 2 - 1) * MaxAmount;
    }
    return amounts;
}

} // namespace

class TestMoney : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

    // Each amount with the cents the database adds up for it, as "amount: sql cents / shown cents" where
    // they differ.
    QStringList disagreements(const QList<double>& amounts) {
        QSqlDatabase db = QSqlDatabase::database(kConnection);
        QSqlQuery q(db);
        // QVERIFY2 returns with no value, which a function returning QStringList cannot do, so it
        // runs inside a void lambda.
        [&] { QVERIFY2(q.exec(QStringLiteral("delete from amounts")), qPrintable(q.lastError().text())); }();
        db.transaction();
        constexpr int perInsert = 500;
        // Rows go in 500 per statement, with two bound values each. The sweep's 80014 amounts make
        // 160 full statements and one of 14 rows.
        for (qsizetype first = 0; first < amounts.size(); first += perInsert) {
            const qsizetype count = std::min<qsizetype>(perInsert, amounts.size() - first);
            QStringList tuples(count, QStringLiteral("(?,?)"));
            q.prepare(QStringLiteral("insert into amounts(id,v) values ") + tuples.join(QLatin1Char(',')));
            for (qsizetype i = first; i < first + count; ++i) {
                q.addBindValue(i);
                q.addBindValue(amounts[i]);
            }
            // Uses qFatal because QFAIL cannot return from this function.
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        db.commit();
        // CentsSql builds the database's cents expression for column v. Ordering by id brings the
        // rows back in the list's order.
        if (!q.exec(QStringLiteral("select id, v, %1 from amounts order by id")
                        .arg(CentsSql(QStringLiteral("v")))))
            qFatal("%s", qPrintable(q.lastError().text()));
        QStringList differ;
        int read = 0;
        while (q.next()) {
            const double stored = q.value(1).toDouble();
            // First checks that the database kept the double exactly, so a cents mismatch cannot
            // come from storage.
            if (stored != amounts[q.value(0).toInt()])
                differ << QStringLiteral("%1 stored as %2")
                              .arg(amounts[q.value(0).toInt()], 0, 'g', 17)
                              .arg(stored, 0, 'g', 17);
            // The SQL result is read as a double and truncated to an integer before it is compared
            // with ToCents.
            const qint64 inDatabase = qint64(q.value(2).toDouble());
            if (inDatabase != ToCents(stored))
                differ << QStringLiteral("%1: %2 / %3")
                              .arg(stored, 0, 'f', 6)
                              .arg(inDatabase)
                              .arg(ToCents(stored));
            ++read;
        }
        // Catches rows lost in the insert or the select.
        if (read != amounts.size())
            differ << QStringLiteral("%1 rows read of %2").arg(read).arg(amounts.size());
        return differ;
    }

private slots:
    void initTestCase() {
        m_db = std::make_unique<TestDb>();
        // The temporary table belongs to this connection only.
        QSqlQuery q(m_db->openConnection(kConnection));
        QVERIFY2(q.exec(QStringLiteral("create temporary table amounts(id integer, v double precision)")),
                 qPrintable(q.lastError().text()));
    }
    void cleanupTestCase() { m_db.reset(); }

    void nearTheBound_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("the bound") << 9999999999.99 << qint64(999999999999);
        QTest::newRow("the bound, negative") << -9999999999.99 << qint64(-999999999999);
        // A half cent goes up: .985 becomes .99, one cent more, while .9849 stays at .98.
        QTest::newRow("half a cent below the bound") << 9999999999.985 << qint64(999999999999);
        QTest::newRow("just under that half") << 9999999999.9849 << qint64(999999999998);
        // A negative half goes toward zero: -9999999999.985 gives -999999999998, not
        // -999999999999.
        QTest::newRow("negative half, cut") << -9999999999.985 << qint64(-999999999998);
        QTest::newRow("4.5 billion and a half cent") << 4500000000.005 << qint64(450000000001);
        QTest::newRow("4.5 billion and just under") << 4500000000.0049 << qint64(450000000000);
        QTest::newRow("around 2^52 millionths") << 4503599627.375 << qint64(450359962738);
        QTest::newRow("below 2^33") << 8589934591.995 << qint64(858993459200);
        QTest::newRow("above 2^33") << 8589934592.005 << qint64(858993459201);
        QTest::newRow("four decimals") << 7777777777.445 << qint64(777777777745);
        QTest::newRow("negative four decimals") << -7777777777.4459 << qint64(-777777777744);
        QTest::newRow("1.005") << 1.005 << qint64(101);
        QTest::newRow("2.675") << 2.675 << qint64(268);
        QTest::newRow("-0.125") << -0.125 << qint64(-12);
        QTest::newRow("zero") << 0.0 << qint64(0);
    }
    void nearTheBound() {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QCOMPARE(ToCents(amount), cents);
        // The same amount must also agree when the cents come from the database.
        QCOMPARE(disagreements({amount}), QStringList());
    }

    void sweepOfTheBound() {
        const QStringList differ = disagreements(sweep());
        // Reports the count and the first five disagreements, since the list can be long.
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 differ, first: %2")
                                                  .arg(differ.size())
                                                  .arg(differ.mid(0, 5).join(QStringLiteral("; ")))));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
