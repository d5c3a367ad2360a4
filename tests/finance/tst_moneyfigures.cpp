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
    // Precondition: a plain decimal text with an optional leading minus and at most one point; an
    // exponent such as "1e17" is not handled. Example: "-1.005" gives digits "1.005", whole part
    // 1, fraction "005000", so v = 1005000 and the result is -1005000.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const QStringList parts = digits.split(QLatin1Char('.'));
    const QString fraction =
        parts.size() > 1 ? parts[1].leftJustified(6, QLatin1Char('0')) : QStringLiteral("000000");
    // left(6) cuts any seventh or later decimal, so such digits are dropped rather than rounded.
    const __int128 v = __int128(parts[0].toLongLong()) * 1000000 + fraction.left(6).toLongLong();
    return negative ? -v : v;
}

// Whole cents of `units` in steps of 1/scale by the one rule of money: half up, a negative value cut
// toward zero.
qint64 centsOf(__int128 units, __int128 scale) {
    // One cent is scale/100 units: 10000 for millionths and 10^10 for the 10^-12 steps of a
    // product.
    const __int128 perCent = scale / 100;
    const bool negative = units < 0;
    const __int128 magnitude = negative ? -units : units;
    __int128 cents = magnitude / perCent;
    // Only a non-negative remainder of half a cent or more adds a cent. Example at scale 10^6:
    // 1.005 is 1005000, giving 100 cents with remainder 5000, and 5000*2 >= 10000 makes it 101.
    // -1.005 stops at -100.
    if (!negative && (magnitude % perCent) * 2 >= perCent)
        ++cents;
    return qint64(negative ? -cents : cents);
}

// A line's amount to 2 decimals: price × quantity in 10^-12 steps.
qint64 lineCents(const QString& price, const QString& quantity) {
    // The product of two millionth values is in 10^-12 steps and can pass the qint64 range
    // (9999999999.99 × 1 is about 10^22), so it stays in __int128 until centsOf divides it.
    // Example: 2.5 × -3 is -7.5×10^12, which is -750 cents.
    return centsOf(millionths(price) * millionths(quantity), __int128(1000000) * 1000000);
}
// A receipt amount has a single decimal text, so it is rounded at millionth scale. Example:
// "10.125" is 10125000 units, which is 1012 cents with remainder 5000, rounded up to 1013.
qint64 receiptCents(const QString& amount) {
    return centsOf(millionths(amount), 1000000);
}

// Builds the expected text for a cent count, with two decimals and a leading minus for negative
// counts.
QString centsText(qint64 cents) {
    // The sign is written apart from the digits so that -5 cents reads "-0.05": whole/100 is 0 and
    // whole%100 is 5, padded to "05".
    const qint64 whole = (cents < 0 ? -cents : cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// A stored amount is the exact double of its cents, and shows as them.
void compareStored(const QVariant& stored, qint64 cents) {
    // The display text must match, and so must the double itself. A stored 1.0099999 would show
    // "1.01" yet fail the exact comparison with 101/100.
    QCOMPARE(AmountText(stored.toDouble()), centsText(cents));
    QCOMPARE(stored.toDouble(), double(cents) / 100);
}

// Returns the first column of the first row and stops the run if the query fails or finds no row,
// so a caller always gets a value.
QVariant value(const QString& sql) {
    QSqlQuery q(StatementFixture::database());
    if (!q.exec(sql) || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0);
}

} // namespace

// init makes a fresh StatementFixture before each test function and each data row, and cleanup
// destroys it, so every case starts from an empty database, the fixed 2024-06-01 clock and a new
// record of boxes.
class TestMoneyFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementFixture> f;

    // One bill of customer 甲 with the lines (price, quantity), amounts to 2 decimals as the line box
    // computes them.
    void saveBill(const Lines& lines) {
        // Two amount decimals and a desk id are set before any line is added, so each AddLine and
        // the save run with them.
        f->settings->setAmountDecimals(QStringLiteral("2"));
        f->settings->setDeskId(QStringLiteral("desk-a"));
        // Every line gets this same number, so together they form one bill under one header.
        const QString number = MakeBillNumber(*f->dm);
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
            AddLine(*f->dm, *f->settings, e);
        }
        BillHeader h;
        h.date = Convert::todayText();
        h.customer = QStringLiteral("甲");
        // The save must report Saved. Otherwise the figures read below would not be the ones this
        // bill wrote.
        QCOMPARE(SaveBill(*f->dm, *f->settings, h).outcome, SaveResult::Saved);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<StatementFixture>(); }
    void cleanup() { f.reset(); }

    void figuresToTheCent_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("receipts");
        // Each line rounds to 101 cents by itself, so the sales total is 202, not the 201 that
        // rounding 2.01 once would give.
        QTest::newRow("1.005 twice") << Lines{{"1.005", "1"}, {"1.005", "1"}}
                                     << QStringList{"1.005", "1.005"};
        // The line is 268 cents. The second receipt is 1012.5 cents, rounded up to 1013.
        QTest::newRow("2.675") << Lines{{"2.675", "1"}} << QStringList{"2.675", "10.125"};
        // 0.1 × 1000000 is exactly 100000.00, or 10000000 cents.
        QTest::newRow("0.1 x 1,000,000") << Lines{{"0.1", "1000000"}} << QStringList{"0.1", "0.2"};
        QTest::newRow("ten lines of 0.1")
            << Lines(10, {"0.1", "1"}) << QStringList{"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"};
        // Sales: -750 - 100 + 4126 = 3276 cents. The -1.005 line is cut to -100, and the -50.125
        // receipt to -5012.
        QTest::newRow("negative lines")
            << Lines{{"2.5", "-3"}, {"1.005", "-1"}, {"41.26", "1"}} << QStringList{"-50.125", "5673.03"};
        // The largest amount the bound allows: 999999999999 cents.
        QTest::newRow("the bound") << Lines{{"9999999999.99", "1"}} << QStringList{"9999999999.99"};
    }

    void figuresToTheCent() {
        QFETCH(Lines, lines);
        QFETCH(QStringList, receipts);

        saveBill(lines);
        for (const QString& amount : receipts)
            SaveReceipt(*f->dm,
                        {QStringLiteral("货款"), amount, Convert::todayText(), QStringLiteral("甲"), {}, {}},
                        QStringLiteral("005"));

        // Sales add up the rounded cents of each line, the same sum the bill and statement totals
        // must show.
        qint64 sales = 0;
        QSqlQuery stored(StatementFixture::database());
        // Lines come back in insertion order by iid, so they pair up with the data rows in order.
        QVERIFY(stored.exec(QStringLiteral("select je, zkhje from x_djmxb order by iid")));
        for (const auto& [price, quantity] : lines) {
            QVERIFY(stored.next());
            const qint64 cents = lineCents(price, quantity);
            compareStored(stored.value(0), cents);
            compareStored(stored.value(1), cents);
            sales += cents;
        }
        // The bill's header row must carry the sum of its rounded lines in both total columns.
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
        QCOMPARE(AmountText(OpenReceipts(*f->dm, {QStringLiteral("甲"), {}, {}})), centsText(received));

        // The fixed clock dates the bill and the receipts today, on 2024-06-01, which is inside
        // the June period.
        BuildStatement(*f->dm,
                       {QStringLiteral("甲"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")},
                       StatementFixture::OperatorName);
        QSqlQuery total(StatementFixture::database());
        // The total row is picked out by the label in its date column.
        QVERIFY(total.exec(QStringLiteral("select je, yfkje, qkje from x_cwmxb where strdrq='总计'")));
        QVERIFY(total.next());
        compareStored(total.value(0), sales);
        compareStored(total.value(1), received);
        compareStored(total.value(2), sales - received);
        // Every sales row shows the cents its subtotal adds.
        QSqlQuery rows(StatementFixture::database());
        // Rows that carry a bill number are the sales rows. Each one's shown text is turned back
        // into cents, and the sum must equal the sales, so the shown rows never drift a cent from
        // the total.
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
        // An exponent text that reads as 10^17.
        QTest::newRow("1e17") << "1e17"
                              << "1"
                              << "1e17";
        QTest::newRow("30 digits") << "123456789012345678901234567890"
                                   << "1"
                                   << "123456789012345678901234567890";
        // One cent above 9999999999.99.
        QTest::newRow("a cent above") << "10000000000"
                                      << "1"
                                      << "10000000000.00";
        QTest::newRow("negative") << "-10000000000"
                                  << "1"
                                  << "-10000000000";
        // The product is 1.5×10^10, over the bound. The receipt of 9999999999.995 rounds half up
        // to 10000000000.00, also over it.
        QTest::newRow("price x quantity") << "5000000000"
                                          << "3"
                                          << "9999999999.995";
    }

    void beyondTheBoundIsRefused() {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, receipt);
        // Only the desk id is set here. The amount is the raw product, unrounded, so only the
        // bound check can refuse it.
        f->settings->setDeskId(QStringLiteral("desk-a"));
        LineEntry e;
        e.date = Convert::todayText();
        e.number = QStringLiteral("20240601000001");
        e.goods = QStringLiteral("商品");
        e.price = price;
        e.quantity = quantity;
        e.amount = Convert::generalText(Convert::toFloat(price) * Convert::toFloat(quantity));
        // AddLine must throw a ConversionError with the range text. If it returns, the case fails.
        try {
            AddLine(*f->dm, *f->settings, e);
            QFAIL("line written");
        } catch (const ConversionError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("超出范围")), qPrintable(error.text()));
        }
        try {
            SaveReceipt(*f->dm, {{}, receipt, Convert::todayText(), QStringLiteral("甲"), {}, {}},
                        QStringLiteral("005"));
            QFAIL("receipt written");
        } catch (const ConversionError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("超出范围")), qPrintable(error.text()));
        }
        // Neither refused entry may leave a row behind: none in x_djmxlsb and none in x_hkb.
        QCOMPARE(value(QStringLiteral("select count(*) from x_djmxlsb")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select count(*) from x_hkb")).toInt(), 0);
    }

    // The rounding examples of the rule, on both sides: a bill line's amount at the desk's decimals,
    // and the same digits at the cent in a receipt box, a saved receipt and the statement's rows of
    // amounts stored with more decimals.
    void oneRoundingRule_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("line");
        QTest::addColumn<QString>("atTheCent");
        QTest::addColumn<QString>("shown");
        // Half at zero decimals rounds up to 3. The cent value is the same digits moved two places
        // left, so it shows "0.03".
        QTest::newRow("2.5 at 0 decimals") << 0 << "2.5" << 3.0 << "0.025"
                                           << "0.03";
        QTest::newRow("2.4999 at 0 decimals") << 0 << "2.4999" << 2.0 << "0.024999"
                                              << "0.02";
        // A negative half is cut toward zero, giving -2 and not -3.
        QTest::newRow("-2.5 at 0 decimals") << 0 << "-2.5" << -2.0 << "-0.025"
                                            << "-0.02";
        QTest::newRow("0.25 at 1 decimal") << 1 << "0.25" << 0.3 << "0.025"
                                           << "0.03";
        // Below zero the extra digits are cut, giving -1.23 rather than the nearer -1.24.
        QTest::newRow("-1.239 at 2 decimals") << 2 << "-1.239" << -1.23 << "-1.239"
                                              << "-1.23";
        QTest::newRow("-0.125 at 2 decimals") << 2 << "-0.125" << -0.12 << "-0.125"
                                              << "-0.12";
    }
    void oneRoundingRule() {
        QFETCH(int, digits);
        QFETCH(QString, typed);
        QFETCH(double, line);
        QFETCH(QString, atTheCent);
        QFETCH(QString, shown);
        // Rounding alone and a line of quantity 1 must give the same amount.
        QCOMPARE(RoundTo(digits, Convert::toFloat(typed)), line);
        QCOMPARE(ComputeLineAmounts(digits, Convert::toFloat(typed), 1, false, 10).amount, line);

        QCOMPARE(AmountText(Convert::toFloat(atTheCent)), shown);
        // A fresh database per row means this saved receipt is the only row x_hkb holds when it is
        // read back.
        SaveReceipt(
            *f->dm,
            {QStringLiteral("货款"), atTheCent, QStringLiteral("2024-06-02"), QStringLiteral("甲"), {}, {}},
            QStringLiteral("005"));
        QCOMPARE(AmountText(value(QStringLiteral("select hkje from x_hkb")).toDouble()), shown);
        // The fixture writes the raw value straight to the tables, skipping the receipt and line
        // rules. This leaves amounts with extra decimals for the statement to round.
        StatementFixture::receipt(QStringLiteral("2024-06-03"), QStringLiteral("HK9"),
                                  Convert::toFloat(atTheCent));
        StatementFixture::line(QStringLiteral("2024-06-03"), QStringLiteral("L1"),
                               Convert::toFloat(atTheCent));
        BuildStatement(*f->dm,
                       {QStringLiteral("甲"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")},
                       StatementFixture::OperatorName);
        QCOMPARE(StatementFixture::rows(QStringLiteral("select je from x_cwmxb where djh='L1'")),
                 QStringList{shown});
        // Both payment rows must show the same text: the receipt saved by the rule and the raw
        // one.
        QCOMPARE(StatementFixture::rows(
                     QStringLiteral("select yfkje from x_cwmxb where spmc='客户付款' order by iid")),
                 (QStringList{shown, shown}));
    }

    // Amounts written with more decimals (by an earlier version or another tool): each month opens
    // where the previous one closed, its sales and receipts carried over, the rows rounded alike.
    void openingIsThePreviousClosing() {
        // July has two lines at 101 cents each, so 2.02. Receipts are 0.015, rounded up to 0.02,
        // and -0.125, cut to -0.12, for -0.10. The August opening is 2.02 - (-0.10) = 2.12.
        StatementFixture::line(QStringLiteral("2024-07-05"), QStringLiteral("B1"), 1.005);
        StatementFixture::line(QStringLiteral("2024-07-06"), QStringLiteral("B2"), 1.005);
        StatementFixture::receipt(QStringLiteral("2024-07-07"), QStringLiteral("HK1"), 0.015);
        StatementFixture::receipt(QStringLiteral("2024-07-08"), QStringLiteral("HK2"), -0.125);
        // Three lines of bill B3 on three days: 3.03. Receipt HK3, 1.125, rounds to 1.13, so
        // August closes at 2.12 + 3.03 - 1.13 = 4.02.
        for (const QString day : {"2024-08-05", "2024-08-10", "2024-08-20"})
            StatementFixture::line(day, QStringLiteral("B3"), 1.005);
        StatementFixture::receipt(QStringLiteral("2024-08-22"), QStringLiteral("HK3"), 1.125);
        StatementFixture::line(QStringLiteral("2024-09-02"), QStringLiteral("B4"), 10);
        // Builds the statement for the period, then returns just the opening row and the total
        // row, ordered by pxdrq.
        const auto figures = [this](const QString& start, const QString& end) {
            BuildStatement(*f->dm, {QStringLiteral("甲"), start, end}, StatementFixture::OperatorName);
            return StatementFixture::rows(
                QStringLiteral("select strdrq, je, yfkje, qkje from x_cwmxb where "
                               "strdrq in ('上期余额(欠款)','总计') order by pxdrq"));
        };
        // Opening: sales, receipts, balance; total: the period's sales, receipts and the closing.
        QCOMPARE(figures(QStringLiteral("2024-08-01"), QStringLiteral("2024-08-31")),
                 (QStringList{"上期余额(欠款)|2.02|-0.10|2.12", "总计|3.03|1.13|4.02"}));
        // September opens with July and August carried together: sales 5.05, receipts 1.03,
        // balance 4.02, which is August's closing. Adding 10.00 of sales gives 14.02.
        QCOMPARE(figures(QStringLiteral("2024-09-01"), QStringLiteral("2024-09-30")),
                 (QStringList{"上期余额(欠款)|5.05|1.03|4.02", "总计|10.00|0.00|14.02"}));
    }

    // Stored before amounts were bounded: the statement stops and names the row to mend, in the period
    // or before it.
    void storedAmountBeyondTheBoundStopsTheStatement_data() {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("named");
        QTest::newRow("a receipt in the period") << true << "2024-06-01"
                                                 << "客户“甲”的收款单 HK1（2024-06-01）";
        QTest::newRow("a receipt before it") << true << "2024-05-20"
                                             << "客户“甲”的收款单 HK1（2024-05-20）";
        QTest::newRow("a sales line in the period") << false << "2024-06-11"
                                                    << "客户“甲”的销售单 B1（2024-06-11）";
        QTest::newRow("a sales line before it") << false << "2024-05-11"
                                                << "客户“甲”的销售单 B1（2024-05-11）";
    }
    void storedAmountBeyondTheBoundStopsTheStatement() {
        QFETCH(bool, receipt);
        QFETCH(QString, day);
        QFETCH(QString, named);
        // 1e17 is written raw through the fixture, going around the bound that the rules enforce.
        if (receipt)
            StatementFixture::receipt(day, QStringLiteral("HK1"), 1e17);
        else
            StatementFixture::line(day, QStringLiteral("B1"), 1e17);
        // A valid line inside the period, so the statement has other rows to build besides the bad
        // one.
        StatementFixture::line(QStringLiteral("2024-06-02"), QStringLiteral("B2"), 5);
        try {
            BuildStatement(*f->dm,
                           {QStringLiteral("甲"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")},
                           StatementFixture::OperatorName);
            QFAIL("statement built");
        } catch (const ConversionError& error) {
            // The message must begin by naming the customer, kind, number and date of the
            // offending row, and must quote the value written out in full digits.
            QVERIFY2(error.text().startsWith(named) &&
                         error.text().contains(QStringLiteral("'100000000000000000'超出范围")),
                     qPrintable(error.text()));
        }
    }
};

// A test main with no GUI. The fixture's handler answers every message box.
QTEST_GUILESS_MAIN(TestMoneyFigures)
#include "tst_moneyfigures.moc"
