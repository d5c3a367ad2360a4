// Bills, receipts and a statement written through the rules, read back and compared to the cent with
// figures this test computes on its own from the decimal texts, in integers.
#include "StatementFixture.h"
#include "app/rules/temp.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillSave.h"
#include "bills/rules/LineArithmetic.h"
#include "finance/rules/Receipts.h"
#include "finance/rules/Statement.h"
#include "platform/data/AppError.h"
#include "platform/data/Money.h"

#include <QtTest>

using Lines = QList<QPair<QString, QString>>; // price, quantity

namespace {

// A decimal text ("-1.005", "100000") in millionths, exactly.
__int128 millionths(const QString& text) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const QStringList parts = digits.split(QLatin1Char('.'));
    const QString fraction =
        parts.size() > 1 ? parts[1].leftJustified(6, QLatin1Char('0')) : QStringLiteral("000000");
    const __int128 v = __int128(parts[0].toLongLong()) * 1000000 + fraction.left(6).toLongLong();
    return negative ? -v : v;
}

// Whole cents of `units` in steps of 1/scale: half away from zero, or (towardZeroBelow) a negative
// value cut toward zero as the line amounts are.
qint64 centsOf(__int128 units, __int128 scale, bool towardZeroBelow) {
    const __int128 perCent = scale / 100;
    const bool negative = units < 0;
    const __int128 magnitude = negative ? -units : units;
    __int128 cents = magnitude / perCent;
    if (!(negative && towardZeroBelow) && (magnitude % perCent) * 2 >= perCent)
        ++cents;
    return qint64(negative ? -cents : cents);
}

// A line's amount to 2 decimals: price × quantity in 10^-12 steps.
qint64 lineCents(const QString& price, const QString& quantity) {
    return centsOf(millionths(price) * millionths(quantity), __int128(1000000) * 1000000, true);
}
qint64 receiptCents(const QString& amount) {
    return centsOf(millionths(amount), 1000000, false);
}

QString centsText(qint64 cents) {
    const qint64 whole = (cents < 0 ? -cents : cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// A stored amount is the exact double of its cents, and shows as them.
void compareStored(const QVariant& stored, qint64 cents) {
    QCOMPARE(AmountText(stored.toDouble()), centsText(cents));
    QCOMPARE(stored.toDouble(), double(cents) / 100);
}

QVariant value(const QString& sql) {
    QSqlQuery q(StatementFixture::database());
    if (!q.exec(sql) || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0);
}

} // namespace

class TestMoneyFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementFixture> f;

    // One bill of customer 甲 with the lines (price, quantity), amounts to 2 decimals as the line box
    // computes them.
    void saveBill(const Lines& lines) {
        f->settings->setAmountDecimals(QStringLiteral("2"));
        f->settings->setDeskId(QStringLiteral("desk-a"));
        const QString number = MakeBillNumber(*DemoDM);
        for (const auto& [price, quantity] : lines) {
            LineEntry e;
            e.date = Convert::todayText();
            e.number = number;
            e.customer = QStringLiteral("甲");
            e.goods = QStringLiteral("商品");
            e.price = price;
            e.quantity = quantity;
            e.amount = Convert::generalText(
                ComputeLineAmounts(2, Convert::toFloat(price), Convert::toFloat(quantity), false, 10).amount);
            AddLine(*DemoDM, *f->settings, e);
        }
        BillHeader h;
        h.date = Convert::todayText();
        h.customer = QStringLiteral("甲");
        QCOMPARE(SaveBill(*DemoDM, *f->settings, h).outcome, SaveResult::Saved);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<StatementFixture>(); }
    void cleanup() { f.reset(); }

    void figuresToTheCent_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("receipts");
        QTest::newRow("1.005 twice") << Lines{{"1.005", "1"}, {"1.005", "1"}}
                                     << QStringList{"1.005", "1.005"};
        QTest::newRow("2.675") << Lines{{"2.675", "1"}} << QStringList{"2.675", "10.125"};
        QTest::newRow("0.1 x 1,000,000") << Lines{{"0.1", "1000000"}} << QStringList{"0.1", "0.2"};
        QTest::newRow("ten lines of 0.1")
            << Lines(10, {"0.1", "1"}) << QStringList{"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"};
        QTest::newRow("negative lines")
            << Lines{{"2.5", "-3"}, {"1.005", "-1"}, {"41.26", "1"}} << QStringList{"-50.125", "5673.03"};
        QTest::newRow("the bound") << Lines{{"9999999999.99", "1"}} << QStringList{"9999999999.99"};
    }

    void figuresToTheCent() {
        QFETCH(Lines, lines);
        QFETCH(QStringList, receipts);

        saveBill(lines);
        for (const QString& amount : receipts)
            SaveReceipt(*DemoDM,
                        {QStringLiteral("货款"), amount, Convert::todayText(), QStringLiteral("甲"), {}, {}},
                        QStringLiteral("005"));

        qint64 sales = 0;
        QSqlQuery stored(StatementFixture::database());
        QVERIFY(stored.exec(QStringLiteral("select je, zkhje from x_djmxb order by iid")));
        for (const auto& [price, quantity] : lines) {
            QVERIFY(stored.next());
            const qint64 cents = lineCents(price, quantity);
            compareStored(stored.value(0), cents);
            compareStored(stored.value(1), cents);
            sales += cents;
        }
        compareStored(value(QStringLiteral("select zje from x_djhzb")), sales);
        compareStored(value(QStringLiteral("select zkhje from x_djhzb")), sales);

        qint64 received = 0;
        QSqlQuery hk(StatementFixture::database());
        QVERIFY(hk.exec(QStringLiteral("select hkje from x_hkb order by iid")));
        for (const QString& amount : receipts) {
            QVERIFY(hk.next());
            compareStored(hk.value(0), receiptCents(amount));
            received += receiptCents(amount);
        }
        // The receipts page counts what the statement counts.
        QCOMPARE(AmountText(OpenReceipts(*DemoDM, {QStringLiteral("甲"), {}, {}})), centsText(received));

        BuildStatement(*DemoDM,
                       {QStringLiteral("甲"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")},
                       StatementFixture::OperatorName);
        QSqlQuery total(StatementFixture::database());
        QVERIFY(total.exec(QStringLiteral("select je, yfkje, qkje from x_cwmxb where strdrq='总计'")));
        QVERIFY(total.next());
        compareStored(total.value(0), sales);
        compareStored(total.value(1), received);
        compareStored(total.value(2), sales - received);
        // Every sales row shows the cents its subtotal adds.
        QSqlQuery rows(StatementFixture::database());
        QVERIFY(rows.exec(
            QStringLiteral("select je from x_cwmxb where djh is not null and djh<>'' order by iid")));
        qint64 shown = 0;
        while (rows.next())
            shown += receiptCents(AmountText(rows.value(0).toDouble()));
        QCOMPARE(shown, sales);
    }

    void beyondTheBoundIsRefused_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("receipt");
        QTest::newRow("1e17") << "1e17"
                              << "1"
                              << "1e17";
        QTest::newRow("30 digits") << "123456789012345678901234567890"
                                   << "1"
                                   << "123456789012345678901234567890";
        QTest::newRow("a cent above") << "10000000000"
                                      << "1"
                                      << "10000000000.00";
        QTest::newRow("negative") << "-10000000000"
                                  << "1"
                                  << "-10000000000";
        QTest::newRow("price x quantity") << "5000000000"
                                          << "3"
                                          << "9999999999.995";
    }

    void beyondTheBoundIsRefused() {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, receipt);
        f->settings->setDeskId(QStringLiteral("desk-a"));
        LineEntry e;
        e.date = Convert::todayText();
        e.number = QStringLiteral("20240601000001");
        e.goods = QStringLiteral("商品");
        e.price = price;
        e.quantity = quantity;
        e.amount = Convert::generalText(Convert::toFloat(price) * Convert::toFloat(quantity));
        try {
            AddLine(*DemoDM, *f->settings, e);
            QFAIL("line written");
        } catch (const ConversionError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("超出范围")), qPrintable(error.text()));
        }
        try {
            SaveReceipt(*DemoDM, {{}, receipt, Convert::todayText(), QStringLiteral("甲"), {}, {}},
                        QStringLiteral("005"));
            QFAIL("receipt written");
        } catch (const ConversionError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("超出范围")), qPrintable(error.text()));
        }
        QCOMPARE(value(QStringLiteral("select count(*) from x_djmxlsb")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select count(*) from x_hkb")).toInt(), 0);
    }

    // Stored before amounts were bounded: the statement says so instead of showing overflowed sums.
    void storedAmountBeyondTheBoundStopsTheStatement() {
        StatementFixture::receipt(QStringLiteral("2024-06-01"), QStringLiteral("HK1"), 1e17);
        try {
            BuildStatement(*DemoDM,
                           {QStringLiteral("甲"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")},
                           StatementFixture::OperatorName);
            QFAIL("statement built");
        } catch (const ConversionError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("超出范围")), qPrintable(error.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMoneyFigures)
#include "tst_moneyfigures.moc"
