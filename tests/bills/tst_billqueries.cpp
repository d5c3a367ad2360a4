// The detail query's rule: each condition alone and combined, both days counted, typed text taken
// literally, pinyin order, exact totals, and a bad day that leaves the last result standing.
#include "BillsFixture.h"
#include "bills/rules/BillQueries.h"
#include "bills/rules/SalesAnalysis.h"
#include "platform/data/AppError.h"
#include "platform/data/Money.h"
#include "platform/data/Statement.h"

#include <QTest>

namespace {

// One saved line: bill, customer, initials, day, queue number, payment, goods, code, model, quantity,
// amount, discounted amount.
void line(const QString& djh, const QString& khmc, const QString& khzjh, const QString& drq,
          const QString& sgdh, const QString& skfs, const QString& spmc, const QString& spzjh,
          const QString& xhgg, double sl, double je, double zkhje) {
    // Uses the already registered demo connection without opening it. Each call saves one detail
    // row whose columns take the arguments in the order they are written.
    QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
    // The twelve placeholders are positional, so the column list and the order of the bound values
    // below must stay in step.
    q.prepare(QStringLiteral("insert into x_djmxb(djh,khmc,khzjh,drq,sgdh,skfs,spmc,spzjh,xhgg,sl,je,zkhje) "
                             "values(?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The list mixes texts and doubles. Each value is bound in list order, so the numbers reach
    // sl, je and zkhje as numbers, not text.
    for (const QVariant& v :
         QVariantList{djh, khmc, khzjh, drq, sgdh, skfs, spmc, spzjh, xhgg, sl, je, zkhje})
        q.addBindValue(v);
    // A failed insert stops the whole test program. Every expected list and total below assumes
    // all rows went in.
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// Five bills whose numbers start with their day. E (2024-05-31) and D (2024-07-01) sit just
// outside June, so the June rows test both day limits. Each bill's number ends in its own digit,
// which is what the expected lists show.
void fillLines() {
    const QString A = QStringLiteral("20240601000001"), B = QStringLiteral("20240615000002"),
                  C = QStringLiteral("20240630000003"), D = QStringLiteral("20240701000004"),
                  E = QStringLiteral("20240531000005");
    line(A, "张三", "zs", "2024-06-01", "007", "现金", "可乐", "KL01", "500ml", 1, 3, 3);
    line(A, "张三", "zs", "2024-06-01", "007", "现金", "阿胶", "AJ", "", 2, 10, 9);
    line(B, "李四", "ls", "2024-06-15", "012", "微信", "王老吉", "WLJ", "", 1, 4.1, 4);
    line(B, "李四", "ls", "2024-06-15", "012", "微信", "张飞牛肉", "ZFNR", "", 1, 20, 20);
    // The name and initials hold LIKE wildcards. Together with the next line, whose name also fits
    // them as a pattern, the rows below can show whether typed text is taken literally.
    line(C, "A_1%店", "a_1%d", "2024-06-30", "013", "", "雪碧", "XB", "", 0.5, 1.25, 1.25);
    line(D, "AB1x店", "ab1xd", "2024-07-01", "014", "现金", "可乐", "KL02", "330ml", 1, 3, 3);
    line(E, "张三", "zs", "2024-05-31", "015", "现金", "雪碧", "XB", "", 1, 2.5, 2.5);
    // A line without customer name and initials: the customer condition never finds it.
    BillsFixture::exec(QStringLiteral("insert into x_djmxb(djh,drq,spmc,sl,je,zkhje) "
                                      "values('20240610000009','2024-06-10','无名',1,1,1)"));
    BillsFixture::fillSortKeys();
}

// Turns each row of the result into "last digit of the bill number:goods name", in the order the
// data set holds the rows. A line without a goods name shows as "3:".
QStringList shown(SqlDataSet& lines) {
    QStringList out;
    for (int row = 0; row < lines.recordCount(); ++row)
        out << lines.valueAt(row, QStringLiteral("djh")).toString().right(1) + QLatin1Char(':') +
                   lines.valueAt(row, QStringLiteral("spmc")).toString();
    return out;
}

} // namespace

// Each test function, and each data row, gets a new fixture and the same seeded lines. Nothing
// carries over from one case to the next.
class TestBillQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;

private Q_SLOTS:
    void init() {
        // The fixture is made before the lines are inserted, since the line helper writes through
        // the connection the fixture leaves in place.
        f = std::make_unique<BillsFixture>();
        fillLines();
    }
    // Drops the fixture after every case, so the next init starts from scratch.
    void cleanup() { f.reset(); }

    void conditions_data() {
        QTest::addColumn<QueryConditions>("conditions");
        QTest::addColumn<bool>("byGoods");
        QTest::addColumn<QStringList>("lines"); // last digit of the bill number : goods
        QTest::addColumn<QStringList>("totals");

        // Bill 9, the nameless line, is missing even with no conditions. Bill 5 comes first
        // because its number, 20240531…, is the smallest.
        const QStringList all{"5:雪碧", "1:可乐", "1:阿胶", "2:王老吉", "2:张飞牛肉", "3:雪碧", "4:可乐"};
        // The June totals are 1+2+1+1+0.5 = 5.5 pieces, 3+10+4.1+20+1.25 = 38.35 and 3+9+4+20+1.25
        // = 37.25.
        const QStringList june{"1:可乐", "1:阿胶", "2:王老吉", "2:张飞牛肉", "3:雪碧"};
        // An empty result still gives totals, as "0" for each of the three.
        const QStringList none{"0", "0", "0"};
        auto days = [](QString from, QString to) {
            QueryConditions c;
            c.from = from;
            c.to = to;
            return c;
        };
        // Sets one text field through a pointer to member. It starts from empty conditions unless
        // conditions are passed in.
        auto with = [](QString QueryConditions::*field, QString text, QueryConditions c = {}) {
            c.*field = text;
            return c;
        };
        // Totals over all seven lines: 7.5 pieces, 43.85 and 42.75.
        QTest::newRow("nothing, 所有") << with(&QueryConditions::payMethod, "所有") << false << all
                                       << QStringList{"7.5", "43.85", "42.75"};
        QTest::newRow("empty payment is 所有")
            << QueryConditions{} << false << all << QStringList{"7.5", "43.85", "42.75"};
        // Initials "zs" and the name start "张" pick the same two bills, 5 and 1.
        QTest::newRow("initials") << with(&QueryConditions::customer, "zs") << false
                                  << QStringList{"5:雪碧", "1:可乐", "1:阿胶"}
                                  << QStringList{"4", "15.5", "14.5"};
        QTest::newRow("name start") << with(&QueryConditions::customer, "张") << false
                                    << QStringList{"5:雪碧", "1:可乐", "1:阿胶"}
                                    << QStringList{"4", "15.5", "14.5"};
        // "三" sits inside "张三" but not at its start. An empty result shows that the customer text
        // only matches from the beginning.
        QTest::newRow("middle of the name")
            << with(&QueryConditions::customer, "三") << false << QStringList{} << none;
        // Bill numbers start with the day, so the day's digits select bill 1: 3 pieces, 10+3 = 13
        // and 9+3 = 12.
        QTest::newRow("a day's bill numbers")
            << with(&QueryConditions::number, "20240601") << false << QStringList{"1:可乐", "1:阿胶"}
            << QStringList{"3", "13", "12"};
        // "012" is bill B's queue number, not part of any bill number, so the number condition
        // also searches queue numbers.
        QTest::newRow("queue number")
            << with(&QueryConditions::number, "012") << false << QStringList{"2:王老吉", "2:张飞牛肉"}
            << QStringList{"2", "24.1", "24"};
        // Lower-case "kl" finds the codes KL01 and KL02, so the goods code is compared without
        // regard to case.
        QTest::newRow("goods code") << with(&QueryConditions::goods, "kl") << false
                                    << QStringList{"1:可乐", "4:可乐"} << QStringList{"2", "6", "6"};
        QTest::newRow("goods model") << with(&QueryConditions::goods, "500") << false << QStringList{"1:可乐"}
                                     << QStringList{"1", "3", "3"};
        QTest::newRow("goods name") << with(&QueryConditions::goods, "王老") << false
                                    << QStringList{"2:王老吉"} << QStringList{"1", "4.1", "4"};
        // Both rows dated on the limits, 06-01 and 06-30, are in the result, so both ends of the
        // range are counted.
        QTest::newRow("first and last day count")
            << days("2024-06-01", "2024-06-30") << false << june << QStringList{"5.5", "38.35", "37.25"};
        // Unpadded month and day give the same rows as padded ones.
        QTest::newRow("days without leading zeros")
            << days("2024-6-1", "2024-6-30") << false << june << QStringList{"5.5", "38.35", "37.25"};
        // An empty last day leaves the range open upward. Only bill 4, dated 07-01, remains.
        QTest::newRow("only a first day")
            << days("2024-07-01", "") << false << QStringList{"4:可乐"} << QStringList{"1", "3", "3"};
        // The cash bills are 5, 1 and 4. Quantity 1+1+2+1 = 5, amount 2.5+3+10+3 = 18.5,
        // discounted 2.5+3+9+3 = 17.5.
        QTest::newRow("cash") << with(&QueryConditions::payMethod, "现金") << false
                              << QStringList{"5:雪碧", "1:可乐", "1:阿胶", "4:可乐"}
                              << QStringList{"5", "18.5", "17.5"};
        // Read as a pattern, "A_" would also match "AB1x店". Only bill 3 is found, so the
        // underscore is taken as a plain character.
        QTest::newRow("underscore is literal") << with(&QueryConditions::customer, "A_") << false
                                               << QStringList{"3:雪碧"} << QStringList{"0.5", "1.25", "1.25"};
        // Read as a pattern, "A%" would match both A… customers. No name starts with the
        // characters "A%", so nothing is found.
        QTest::newRow("percent is literal")
            << with(&QueryConditions::customer, "A%") << false << QStringList{} << none;
        // Read as a pattern, "a_1%" would also fit the initials "ab1xd". Only "a_1%d" is found.
        QTest::newRow("percent inside") << with(&QueryConditions::customer, "a_1%") << false
                                        << QStringList{"3:雪碧"} << QStringList{"0.5", "1.25", "1.25"};
        // Every condition set at once. The first day leaves out bill 5, "zs" and cash leave bill
        // 1, and "阿" leaves its 阿胶 line.
        QueryConditions combined = days("2024-06-01", "");
        combined.customer = "zs";
        combined.payMethod = "现金";
        combined.goods = "阿";
        QTest::newRow("combined") << combined << false << QStringList{"1:阿胶"}
                                  << QStringList{"2", "10", "9"};
        // Ordered by the pinyin of the goods names: a(阿胶), ke(可乐), wang(王老吉), xue(雪碧),
        // zhang(张飞牛肉). The June totals stay the same as in number order.
        QTest::newRow("goods in pinyin")
            << days("2024-06-01", "2024-06-30") << true
            << QStringList{"1:阿胶", "1:可乐", "2:王老吉", "3:雪碧", "2:张飞牛肉"}
            << QStringList{"5.5", "38.35", "37.25"};
    }

    void conditions() {
        QFETCH(QueryConditions, conditions);
        QFETCH(bool, byGoods);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, totals);
        const QueryTotals t =
            RunDetailQuery(*f->dm, conditions, byGoods ? DetailOrder::ByGoods : DetailOrder::ByNumber);
        // Even an empty result leaves the data set open.
        QVERIFY(f->dm->qdjcx.isOpen());
        QCOMPARE(shown(f->dm->qdjcx), lines);
        // The cursor is on the first row, or at -1 when there are no rows.
        QCOMPARE(f->dm->qdjcx.currentRow(), lines.isEmpty() ? -1 : 0);
        // Totals are compared as text, so the formatting counts too: 7.5 rather than 7.50, and 0
        // for an empty sum.
        QCOMPARE((QStringList{t.quantity, t.amount, t.discounted}), totals);
    }

    // Lines of one goods name in bill order, then line order, on both databases.
    void goodsOrderBreaksTiesByBillThenLine() {
        // Starts from an empty table, so only the four lines below are ordered.
        BillsFixture::exec(QStringLiteral("delete from x_djmxb"));
        // Bill …001 appears twice. Its two lines share the goods name and the bill, so only the
        // line order can separate them.
        for (const char* djh : {"20240601000003", "20240601000001", "20240601000002", "20240601000001"})
            line(QString::fromLatin1(djh), "张三", "zs", "2024-06-01", "", "", "可乐", "", "", 1, 1, 1);
        RunDetailQuery(*f->dm, {}, DetailOrder::ByGoods);
        QStringList order;
        for (int row = 0; row < f->dm->qdjcx.recordCount(); ++row)
            order << f->dm->qdjcx.valueAt(row, QStringLiteral("djh")).toString().right(1);
        QCOMPARE(order, (QStringList{"1", "1", "2", "3"}));
        const QStringList ids = BillsFixture::rows(
            QStringLiteral("select iid from x_djmxb where djh='20240601000001' order by iid"));
        // The first row must be the earlier-inserted line of bill 1, the one with the smallest
        // iid.
        QCOMPARE(f->dm->qdjcx.valueAt(0, QStringLiteral("iid")).toString(), ids[0]);
    }

    // Lines without a goods name come first, those whose name is missing before those whose name is
    // empty, on both databases.
    void missingGoodsNamesComeFirst() {
        BillsFixture::exec(QStringLiteral("delete from x_djmxb"));
        // Each text fills djh and spmc. Two names are null and one is empty.
        for (const char* values : {"'20240601000001','可乐'", "'20240601000002','阿胶'",
                                   "'20240601000003',null", "'20240601000004',''", "'20240601000005',null"})
            BillsFixture::exec(
                QStringLiteral(
                    "insert into x_djmxb(djh,spmc,khmc,drq,sl,je,zkhje) values(%1,'张三','2024-06-01',1,1,1)")
                    .arg(QString::fromUtf8(values)));
        BillsFixture::fillSortKeys();
        RunDetailQuery(*f->dm, {}, DetailOrder::ByGoods);
        // Null names come first (3, then 5, in bill order), then the empty name (4), then the
        // named goods in pinyin order.
        QCOMPARE(shown(f->dm->qdjcx), (QStringList{"3:", "5:", "4:", "2:阿胶", "1:可乐"}));
    }

    // The list of a range over every stored day shows its first rows from the goods key index; one day
    // of a year is found through the day index. Only SQLite needs the range's share to plan so.
    void dayRangePlansByItsShare_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("index");
        QTest::newRow("every stored day") << "2023-01-01"
                                          << "2024-12-31"
                                          << "x_djmxb_goods";
        QTest::newRow("from the first day on") << "2023-07-01"
                                               << ""
                                               << "x_djmxb_goods";
        QTest::newRow("a month of a year") << "2024-06-01"
                                           << "2024-06-30"
                                           << "x_djmxb_day";
    }
    void dayRangePlansByItsShare() {
        // This test reads the SQLite plan text, so it runs only on SQLite.
        if (f->kind() != Dialect::Kind::Sqlite)
            QSKIP("the server plans from its own statistics");
        // Adds a line dated 2023-07-01, so the stored days span from then to 2024-07-01. A June
        // range is then a small share of them.
        line("20230701000010", "张三", "zs", "2023-07-01", "", "现金", "可乐", "", "", 1, 1, 1);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, index);
        QueryConditions c;
        c.from = from;
        c.to = to;
        // Building the conditions and opening the lines are called separately here, so the bound
        // values stay at hand for the explain statement.
        const ConditionLines lines = BuildConditions(*f->dm, c);
        OpenDetailLines(*f->dm, lines, DetailOrder::ByGoods);
        QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
        QVERIFY(q.prepare(QStringLiteral("explain query plan ") + f->dm->qdjcx.sql()));
        // The value keys carry no colon. Adding one turns each key into the named placeholder in
        // the data set's SQL.
        for (auto it = lines.values.cbegin(); it != lines.values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan << q.value(QStringLiteral("detail")).toString();
        const QString text = plan.join(QLatin1Char('|'));
        QVERIFY2(text.contains(QStringLiteral("USING INDEX ") + index), qPrintable(text));
        // A temporary B-tree would mean a separate sort. Without one, the goods order comes
        // straight from the index.
        if (index == QLatin1String("x_djmxb_goods"))
            QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
    }

    // Bill numbers start with the day. The list by number of a range late among the stored days sorts the
    // lines that match rather than walk the bill index past every earlier bill first (the server guesses
    // that matches lie evenly along it); a range from the first day on is walked. Same rows either way.
    void numberOrderPlansByWhereTheDaysLie_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("walks");
        QTest::newRow("the year") << "2023-06-01"
                                  << "2024-05-31" << true;
        QTest::newRow("from the first day on") << "2023-06-01"
                                               << "" << true;
        QTest::newRow("the last 30 days") << "2024-05-02"
                                          << "2024-05-31" << false;
        QTest::newRow("from a late day on") << "2024-04-01"
                                            << "" << false;
        QTest::newRow("after the last day") << "2024-06-01"
                                            << "" << false;
    }
    void numberOrderPlansByWhereTheDaysLie() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, walks);
        const bool lite = f->kind() == Dialect::Kind::Sqlite;
        // A year of bills, 200 lines a day, each bill's day in its number as the bill entry gives it.
        BillsFixture::exec(QStringLiteral("delete from x_djmxb"));
        // 73,000 rows. At 200 per day that is 365 days from 2023-06-01, ending 2024-05-30.
        const QString series = lite ? QStringLiteral("with recursive n(i) as (select 0 union all select i+1 "
                                                     "from n where i < 72999) select i from n")
                                    : QStringLiteral("select i from generate_series(0, 72999) as i");
        const QString day = lite ? QStringLiteral("date('2023-06-01', '+' || (i / 200) || ' day')")
                                 : QStringLiteral("to_char(date '2023-06-01' + i / 200, 'YYYY-MM-DD')");
        // Ten lines share a bill and the suffix keeps growing, so number order follows day order.
        // For example, i=0 gives 2023060110000 and i=200 gives 2023060210020.
        BillsFixture::exec(QStringLiteral("insert into x_djmxb(djh,khmc,khzjh,drq,spmc,sl,je,zkhje) select "
                                          "replace(d, '-', '') || (10000 + i / 10), '张三', 'zs', d, '可乐', "
                                          "1, 1, 1 from (select i, %1 as d from (%2) as n) as s")
                               .arg(day, series));
        // Gathers statistics so that each database plans from this data. Both SQLite and
        // PostgreSQL accept the bare command.
        BillsFixture::exec(QStringLiteral("analyze"));
        QueryConditions c;
        c.from = from;
        c.to = to;
        const ConditionLines lines = BuildConditions(*f->dm, c);
        OpenDetailLines(*f->dm, lines, DetailOrder::ByNumber);

        // The first rows as the grid asks for them.
        Statement first;
        // Rebuilds the data set's query as a separate statement with the same bindings, so the
        // first page can be explained as literal SQL.
        first.setSql(f->dm->qdjcx.sql());
        lines.bindTo(first);
        const QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn, false);
        const QStringList plan =
            BillsFixture::rows((lite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) +
                               first.page(0, 257).literalSql(db));
        const QString text = plan.join(QLatin1Char('|'));
        // Walking the bill index and sorting are meant to be exclusive. Each check expects exactly
        // one of the two for each row.
        QVERIFY2(text.contains(QStringLiteral("x_djmxb_bill")) == walks, qPrintable(text));
        QVERIFY2(text.contains(lite ? QStringLiteral("TEMP B-TREE FOR ORDER BY") : QStringLiteral("Sort")) ==
                     !walks,
                 qPrintable(text));

        QStringList shown;
        // Compares the rows the data set has fetched with a plain reference query that has the
        // same day limits, order and row count.
        for (int row = 0; row < f->dm->qdjcx.rowCount(); ++row)
            shown << f->dm->qdjcx.valueAt(row, QStringLiteral("iid")).toString();
        QString where = QStringLiteral(" where 1=1 ");
        if (!from.isEmpty())
            where += QStringLiteral(" and drq>='%1' ").arg(from);
        if (!to.isEmpty())
            where += QStringLiteral(" and drq<='%1' ").arg(to);
        QCOMPARE(shown, BillsFixture::rows(QStringLiteral("select iid from x_djmxb") + where +
                                           QStringLiteral(" order by djh,iid limit %1").arg(shown.size())));
        // Only the range that starts after the last stored day gives no rows.
        QCOMPARE(shown.isEmpty(), from == QLatin1String("2024-06-01"));
    }

    void badDayKeepsTheLastResult_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Each row has a day that cannot be read: month 13, 30 February, or words.
        QTest::newRow("month 13") << "2024-13-01"
                                  << "";
        QTest::newRow("no such day") << ""
                                     << "2024-02-30";
        QTest::newRow("words") << "昨天"
                               << "";
    }
    void badDayKeepsTheLastResult() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QueryConditions c;
        c.customer = "zs";
        // A good query first, so there is a result to keep.
        RunDetailQuery(*f->dm, c, DetailOrder::ByNumber);
        c.customer.clear();
        c.from = from;
        c.to = to;
        // The bad day raises a conversion error. The data set stays open and still shows the "zs"
        // rows from the run before.
        QVERIFY_THROWS_EXCEPTION(ConversionError, RunDetailQuery(*f->dm, c, DetailOrder::ByNumber));
        QVERIFY(f->dm->qdjcx.isOpen());
        QCOMPARE(shown(f->dm->qdjcx), (QStringList{"5:雪碧", "1:可乐", "1:阿胶"}));
    }

    void sumsAreExactToTheCent() {
        // Ten thousand lines of 0.1: a floating-point sum shows 1000.00000000016.
        const bool lite = f->kind() == Dialect::Kind::Sqlite;
        // 10,000 lines of the same bill, each 0.1 piece at 0.1 and 0.07 discounted. The totals
        // must come out exactly 1000, 1000 and 700.
        BillsFixture::exec(
            QStringLiteral("insert into x_djmxb(djh,khmc,khzjh,drq,spmc,sl,je,zkhje) select '20240801000001',"
                           "'王五','ww','2024-08-01','糖',0.1,0.1,0.07 from %1")
                .arg(lite ? QStringLiteral("(with recursive n(i) as (select 1 union all select i+1 from n "
                                           "where i < 10000) select i from n) as s")
                          : QStringLiteral("generate_series(1, 10000) as i")));
        QueryConditions c;
        // Only these new lines have the initials "ww", so the seeded rows stay out of the totals.
        c.customer = "ww";
        const QueryTotals t = RunDetailQuery(*f->dm, c, DetailOrder::ByNumber);
        QCOMPARE((QStringList{t.quantity, t.amount, t.discounted}), (QStringList{"1000", "1000", "700"}));
    }

    // Amounts stored with more decimals (earlier versions kept them as typed): every total is the sum of
    // the rows as the grid shows them, on both databases alike.
    void totalsAddTheRowsAsShown_data() {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("a walk-in line of 0.625") << QList<double>{0.625} << "0.63";
        // These amounts add to 3.68 as stored. Added as shown, they must give 3.7.
        QTest::newRow("halves both ways") << QList<double>{0.125, 2.675, -0.125, 1.005} << "3.7";
        // These amounts add to 60.976 as stored, which would round to 60.98. Added as the grid
        // shows each row, they give 60.99.
        QTest::newRow("negatives cut") << QList<double>{-1.239, -0.285, 62.5} << "60.99";
    }
    void totalsAddTheRowsAsShown() {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, total);
        for (const double amount : amounts)
            line(QStringLiteral("20240801000001"), "王五", "ww", "2024-08-01", "", "", "糖", "", "", 1,
                 amount, amount);
        BillsFixture::fillSortKeys();
        QueryConditions c;
        c.customer = "ww";
        const QueryTotals t = RunDetailQuery(*f->dm, c, DetailOrder::ByNumber);
        // The expected total is rebuilt from each row's displayed text converted back to cents.
        // This proves that the expected text really is the sum of the rows as shown.
        Cents shown = 0;
        for (int row = 0; row < f->dm->qdjcx.recordCount(); ++row)
            shown += ToCents(
                Convert::toFloat(AmountText(f->dm->qdjcx.valueAt(row, QStringLiteral("je")).toDouble())));
        QCOMPARE(Convert::generalText(FromCents(shown)), total);
        // je and zkhje are saved with the same value, so both query totals must equal the total as
        // shown.
        QCOMPARE(t.amount, total);
        QCOMPARE(t.discounted, total);

        // The sales analysis for that day has only the ww customer, so it must give one row that
        // agrees with the detail total.
        SqlDataSet analysis(TDemoDM::democnn);
        OpenSalesAnalysis(*f->dm, analysis, AnalysisBy::Customer, QStringLiteral("2024-08-01"),
                          QStringLiteral("2024-08-01"));
        QCOMPARE(analysis.recordCount(), 1);
        QCOMPARE(AmountText(analysis.valueAt(0, QStringLiteral("expr1002")).toDouble()),
                 AmountText(Convert::toFloat(total)));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestBillQueries)
#include "tst_billqueries.moc"
