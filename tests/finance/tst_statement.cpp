// The receivables statement: its build, saved statements and statement printing.
#include "StatementFixture.h"
#include "finance/rules/SavedStatements.h"
#include "finance/rules/Statement.h"
#include "finance/rules/StatementPrint.h"
#include "platform/data/AppError.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace {

// Builds a statement for one customer over the start to end days under the fixture's operator name
// and returns the id that BuildStatement hands back. The customer defaults to 甲, the customer
// whose rows the build tests read back.
qint64 buildFor(TDemoDM& dm, const QString& start, const QString& end,
                const QString& customer = QStringLiteral("甲")) {
    // The braced request fills StatementRequest's customer, start and end in that order, the same
    // order refusals_data uses.
    return BuildStatement(dm, {customer, start, end}, StatementFixture::OperatorName);
}

using Fixture = std::function<void()>;

// Label of the first row in every expected statement below; its three amounts sum up what happened
// before the period.
const QString Opening = QStringLiteral("上期余额(欠款)");

// Joins date or label, name, sales, received and balance with '|', the shape
// StatementFixture::statement returns rows in. Balance defaults to "-" because in these lists only
// the opening and total rows carry one.
QString row(const QString& date, const QString& name, const QString& sales, const QString& received,
            const QString& balance = QStringLiteral("-")) {
    return QStringList{date, name, sales, received, balance}.join(QLatin1Char('|'));
}

} // namespace

// Registering both types lets QTest data columns hold a StatementRequest or a Fixture lambda,
// which QFETCH then copies out.
Q_DECLARE_METATYPE(StatementRequest)
Q_DECLARE_METATYPE(Fixture)

class TestStatement : public QObject {
    Q_OBJECT
    std::unique_ptr<StatementFixture> f;

private slots:
    // Runs once before all tests and adds the fonts under MR_PROGRAM_DIR, so a report rendered
    // later can find them.
    void initTestCase() { report::addPrintingFonts(qEnvironmentVariable("MR_PROGRAM_DIR") + "/fonts"); }
    // A new StatementFixture is made for every test function and data row, and cleanup drops it,
    // so no test starts from another's rows.
    void init() { f = std::make_unique<StatementFixture>(); }
    void cleanup() { f.reset(); }

    // Each empty field gets its own message. A complete request gets the empty string, which is
    // how StatementRefusal reports that nothing is wrong.
    void refusals_data() {
        QTest::addColumn<StatementRequest>("request");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << StatementRequest{"", "2024-01-01", "2024-01-31"} << "客户名称不能为空！";
        QTest::newRow("start") << StatementRequest{"甲", "", "2024-01-31"} << "账期开始日期不能为空！";
        QTest::newRow("end") << StatementRequest{"甲", "2024-01-01", ""} << "账期截止日期不能为空！";
        QTest::newRow("complete") << StatementRequest{"甲", "2024-01-01", "2024-01-31"} << "";
    }
    // StatementRefusal only checks the request; it builds nothing.
    void refusals() {
        QFETCH(StatementRequest, request);
        QFETCH(QString, message);
        QCOMPARE(StatementRefusal(request), message);
    }

    // Each row carries a lambda that seeds bills and receipts after init, a start and an end day,
    // and the statement rows expected in their exact order.
    void build_data() {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");
        const QString sub = QStringLiteral("小计"), total = QStringLiteral("总计"),
                      paid = QStringLiteral("客户付款");

        // With nothing to show, the statement still has an opening row, one subtotal and a total,
        // all zero.
        QTest::newRow("no bills") << Fixture([] {}) << "2024-01-01"
                                  << "2024-03-31"
                                  << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                                                 row(sub, "", "0.00", "0.00"),
                                                 row(total, "", "0.00", "0.00", "0.00")};
        // January and March each get a block that closes with a subtotal. February has no sales,
        // so its receipt R2 is moved after the last block and its label gains a trailing dot.
        // Closing is 0 + 150 − (30 + 10 + 20) = 90.
        QTest::newRow("months with and without sales")
            << Fixture([] {
                   StatementFixture::line("2024-01-10", "B1", 100);
                   StatementFixture::line("2024-03-05", "B2", 50);
                   StatementFixture::receipt("2024-01-15", "R1", 30);
                   StatementFixture::receipt("2024-02-10", "R2", 20);
                   StatementFixture::receipt("2024-03-20", "R3", 10);
               })
            << "2024-01-01"
            << "2024-03-31"
            << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                           row("2024-01-10", "商品B1", "100.00", "-"),
                           row("2024-01-15", paid, "-", "30.00"),
                           row(sub, "", "100.00", "30.00"),
                           row("2024-03-05", "商品B2", "50.00", "-"),
                           row("2024-03-20", paid, "-", "10.00"),
                           row(sub, "", "50.00", "10.00"),
                           row("2024-02-10", "客户付款.", "-", "20.00"),
                           row(total, "", "150.00", "60.00", "90.00")};
        // April has no sales but comes after the last sales month, so its receipt follows
        // January's subtotal with the plain label. January's subtotal shows 0.00 received, and
        // closing is 100 − 40 = 60.
        QTest::newRow("receipt after the last sales month")
            << Fixture([] {
                   StatementFixture::line("2024-01-10", "B1", 100);
                   StatementFixture::receipt("2024-04-05", "R1", 40);
               })
            << "2024-01-01"
            << "2024-04-30"
            << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                           row("2024-01-10", "商品B1", "100.00", "-"), row(sub, "", "100.00", "0.00"),
                           row("2024-04-05", paid, "-", "40.00"), row(total, "", "100.00", "40.00", "60.00")};
        // Receipts are added in reverse date order, yet on each day the sales rows come first and
        // that day's receipt follows. The receipt dated on the 31st stays inside January's block,
        // so the subtotal is 35 sales and 10 received.
        QTest::newRow("receipts on a sales day and on the month's last day")
            << Fixture([] {
                   StatementFixture::line("2024-01-10", "B1", 10);
                   StatementFixture::line("2024-01-10", "B2", 20);
                   StatementFixture::line("2024-01-31", "B3", 5);
                   StatementFixture::receipt("2024-01-31", "R2", 3);
                   StatementFixture::receipt("2024-01-10", "R1", 7);
               })
            << "2024-01-01"
            << "2024-01-31"
            << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                           row("2024-01-10", "商品B1", "10.00", "-"),
                           row("2024-01-10", "商品B2", "20.00", "-"),
                           row("2024-01-10", paid, "-", "7.00"),
                           row("2024-01-31", "商品B3", "5.00", "-"),
                           row("2024-01-31", paid, "-", "3.00"),
                           row(sub, "", "35.00", "10.00"),
                           row(total, "", "35.00", "10.00", "25.00")};
        // Activity before the 15th (B0 100, R0 40) folds into the opening 100/40/60. R2 on Feb 18
        // comes after the last month with sales inside the period, so it follows January's
        // subtotal with the plain label. B2 and R3 fall after the end. Closing is 60 + 10 − 8 =
        // 62.
        QTest::newRow("start and end mid-month")
            << Fixture([] {
                   StatementFixture::line("2024-01-10", "B0", 100);
                   StatementFixture::receipt("2024-01-12", "R0", 40);
                   StatementFixture::receipt("2024-01-16", "R1", 5);
                   StatementFixture::line("2024-01-20", "B1", 10);
                   StatementFixture::receipt("2024-02-18", "R2", 3);
                   StatementFixture::line("2024-02-25", "B2", 70);
                   StatementFixture::receipt("2024-02-25", "R3", 9);
               })
            << "2024-01-15"
            << "2024-02-20"
            << QStringList{
                   row(Opening, "", "100.00", "40.00", "60.00"), row("2024-01-16", paid, "-", "5.00"),
                   row("2024-01-20", "商品B1", "10.00", "-"),    row(sub, "", "10.00", "5.00"),
                   row("2024-02-18", paid, "-", "3.00"),         row(total, "", "10.00", "8.00", "62.00")};
        // With the end before the start, both February entries land in the opening (50/20/30). The
        // period is empty, yet the subtotal and total rows still appear, and the total carries 30.
        QTest::newRow("end before start") << Fixture([] {
            StatementFixture::line("2024-02-10", "B1", 50);
            StatementFixture::receipt("2024-02-15", "R1", 20);
        }) << "2024-03-01"
                                          << "2024-01-31"
                                          << QStringList{row(Opening, "", "50.00", "20.00", "30.00"),
                                                         row(sub, "", "0.00", "0.00"),
                                                         row(total, "", "0.00", "0.00", "30.00")};
        // Receipts given the kind 其他 count nowhere: R2 is missing from January, and R0 from
        // December adds nothing to the opening.
        QTest::newRow("receipts of other kinds")
            << Fixture([] {
                   StatementFixture::line("2024-01-10", "B1", 100);
                   StatementFixture::receipt("2024-01-12", "R1", 30);
                   StatementFixture::receipt("2024-01-13", "R2", 99, "其他");
                   StatementFixture::receipt("2023-12-13", "R0", 99, "其他");
               })
            << "2024-01-01"
            << "2024-01-31"
            << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                           row("2024-01-10", "商品B1", "100.00", "-"), row("2024-01-12", paid, "-", "30.00"),
                           row(sub, "", "100.00", "30.00"), row(total, "", "100.00", "30.00", "70.00")};
        // Written straight into the bill tables with je and zje at 100 but zkhje and zhdj × sl at
        // 90. The opening sales come to 90.00, not 100.
        QTest::newRow("discount before the start") << Fixture([] {
            StatementFixture::exec("insert into x_djmxb(djh,khmc,drq,spmc,je,zkhje,sl,zhdj) "
                                   "values('B1','甲','2024-01-10','商品',100,90,1,90)");
            StatementFixture::exec(
                "insert into x_djhzb(djh,khmc,drq,zje) values('B1','甲','2024-01-10',100)");
        }) << "2024-02-01"
                                                   << "2024-02-29"
                                                   << QStringList{row(Opening, "", "90.00", "0.00", "90.00"),
                                                                  row(sub, "", "0.00", "0.00"),
                                                                  row(total, "", "0.00", "0.00", "90.00")};
        // Negative cents must add up exactly. The opening is −0.29 − 19.99 = −20.28, and the
        // closing is −20.28 + (−0.29) − (−19.99) = −0.58.
        QTest::newRow("cents of credits and refunds")
            << Fixture([] {
                   StatementFixture::line("2023-12-20", "B0", -0.29);
                   StatementFixture::receipt("2023-12-21", "R0", 19.99);
                   StatementFixture::line("2024-01-10", "B1", -0.29);
                   StatementFixture::receipt("2024-01-11", "R1", -19.99);
               })
            << "2024-01-01"
            << "2024-01-31"
            << QStringList{row(Opening, "", "-0.29", "19.99", "-20.28"),
                           row("2024-01-10", "商品B1", "-0.29", "-"), row("2024-01-11", paid, "-", "-19.99"),
                           row(sub, "", "-0.29", "-19.99"), row(total, "", "-0.29", "-19.99", "-0.58")};
        // A 2013 period is laid out like a recent one: a January block, then the March receipt
        // after the last sales month with the plain label.
        QTest::newRow("eleven years back")
            << Fixture([] {
                   StatementFixture::line("2013-01-10", "B1", 100);
                   StatementFixture::receipt("2013-03-05", "R1", 40);
               })
            << "2013-01-01"
            << "2013-03-31"
            << QStringList{row(Opening, "", "0.00", "0.00", "0.00"),
                           row("2013-01-10", "商品B1", "100.00", "-"), row(sub, "", "100.00", "0.00"),
                           row("2013-03-05", paid, "-", "40.00"), row(total, "", "100.00", "40.00", "60.00")};
    }
    // Runs the row's seeding, builds, then checks the rows, that the returned id is now the
    // current statement, and that x_cwhzb holds exactly one matching header.
    void build() {
        QFETCH(Fixture, fixture);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        fixture();
        const qint64 id = buildFor(*f->dm, start, end);
        QCOMPARE(StatementFixture::statement(), expected);
        QCOMPARE(CurrentStatementId(*f->dm), id);
        // The header repeats the total row: opening + sales - received = closing.
        const QStringList total = expected.last().split('|');
        const QString opening = expected.first().split('|').last();
        // dzrq is expected as 2024-06-01, the same date the print buffers carry below, and zdr as
        // the operator name 管理员.
        const QString header =
            QStringList{"甲", start, end, opening, total[2], total[3], total[4], "2024-06-01", "管理员"}.join(
                '|');
        QCOMPARE(
            StatementFixture::rows("select khmc,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr from x_cwhzb"),
            QStringList{header});
    }

    // lines / 1000 + 1 asks for at least 1, 3 and 6 reports in each phase for these rows.
    void progressIsReportedAsTheBuildGoes_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("2,500 lines") << 2500;
        QTest::newRow("5,000 lines") << 5000;
    }
    // Each report repaints the statement window: a large customer's build reports while it reads the
    // lines as well as while it writes the rows, a report at least every thousand of either.
    void progressIsReportedAsTheBuildGoes() {
        QFETCH(int, lines);
        StatementFixture::manyLines(lines);
        // Adds one receipt inside the May period next to the seeded lines.
        StatementFixture::receipt("2024-05-20", "R1", 30);
        QList<int> reports;
        BuildStatement(*f->dm,
                       {QStringLiteral("甲"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")},
                       StatementFixture::OperatorName, [&reports](int percent) { reports << percent; });
        // Percents must never go down, and the last one must be 95.
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
        QCOMPARE(reports.last(), 95);
        // Counts the reports in the half-open band (above, upTo].
        const auto between = [&reports](int above, int upTo) {
            return std::count_if(reports.begin(), reports.end(),
                                 [&](int percent) { return percent > above && percent <= upTo; });
        };
        // Lists every reported percent, separated by spaces, for the failure message.
        const QString seen = QStringLiteral("reports: %1")
                                 .arg(std::accumulate(reports.begin(), reports.end(), QString(),
                                                      [](const QString& all, int p) {
                                                          return all + QString::number(p) + ' ';
                                                      }));
        // Reading reports fall in 16 to 45 and writing reports in 51 to 95. With 5,000 lines each
        // band needs at least 6.
        QVERIFY2(between(15, 45) >= lines / 1000 + 1, qPrintable(seen)); // reading the period
        QVERIFY2(between(50, 95) >= lines / 1000 + 1, qPrintable(seen)); // writing its rows
    }

    // A February receipt before the only sales month (March) is also moved and dotted. Its bzsm
    // joins 摘要, the receipt number and a fixed suffix, while a sales row takes djh, xhgg, dw and
    // bzsm from its seeded line.
    void movedReceiptCarriesTheSuffix() {
        StatementFixture::line("2024-03-05", "B1", 50);
        StatementFixture::receipt("2024-02-10", "R1", 20);
        buildFor(*f->dm, "2024-01-01", "2024-03-31");
        QCOMPARE(StatementFixture::scalar("select bzsm from x_cwmxb where spmc='客户付款.'"),
                 QString("摘要R1(所在月份没有销售明细记录,财务对账放到最后了)"));
        QCOMPARE(
            StatementFixture::scalar("select djh||'|'||xhgg||'|'||dw||'|'||bzsm from x_cwmxb where djh='B1'"),
            QString("B1|SP|个|备注B1"));
    }

    // The select leaves out iid, so rows from two builds can match while their ids differ. Only
    // the newer id grows, the header table keeps one row, and the receipts in x_hkb come back
    // unchanged.
    void buildTwiceGivesTheSameStatementAndLeavesReceiptsAlone() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::receipt("2024-01-15", "R1", 30);
        StatementFixture::receipt("2024-02-10", "R2", 20);
        const QString select =
            "select khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq,pxdrq "
            "from x_cwmxb order by pxdrq, iid";
        const QStringList receipts = StatementFixture::rows("select * from x_hkb order by iid");
        const qint64 first = buildFor(*f->dm, "2024-01-01", "2024-02-29");
        const QStringList rows = StatementFixture::rows(select);
        const qint64 second = buildFor(*f->dm, "2024-01-01", "2024-02-29");
        QCOMPARE(StatementFixture::rows(select), rows);
        QVERIFY(second > first);
        QCOMPARE(StatementFixture::rows("select count(*) from x_cwhzb"), QStringList{"1"});
        QCOMPARE(StatementFixture::rows("select * from x_hkb order by iid"), receipts);
    }

    // Month 13 in the start day throws ConversionError, and the rows from the earlier build are
    // still there afterwards.
    void badDateChangesNothing() {
        StatementFixture::line("2024-01-10", "B1", 100);
        buildFor(*f->dm, "2024-01-01", "2024-01-31");
        const QStringList before = StatementFixture::statement();
        QVERIFY_THROWS_EXCEPTION(ConversionError, buildFor(*f->dm, "2024-13-01", "2024-01-31"));
        QCOMPARE(StatementFixture::statement(), before);
    }

    // The January build writes 4 rows (opening, B1, subtotal, total), so a trigger that fires once
    // x_cwmxb already holds 4 rows stops the eight-row January–March rebuild. The old rows and the
    // current id survive, so a failed build changes nothing.
    void failureAtTheFifthInsertKeepsThePreviousStatement() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::line("2024-02-10", "B2", 100);
        StatementFixture::line("2024-03-10", "B3", 100);
        const qint64 id = buildFor(*f->dm, "2024-01-01", "2024-01-31");
        const QStringList before = StatementFixture::statement();
        // SQLite can abort from a trigger with raise(). The other branch needs a plpgsql function,
        // which is PostgreSQL's trigger language.
        if (f->db->kind() == Dialect::Kind::Sqlite) {
            StatementFixture::exec(
                "create trigger fifth before insert on x_cwmxb when (select count(*) from x_cwmxb) >= 4 "
                "begin select raise(abort, 'fifth insert'); end");
        } else {
            StatementFixture::exec(
                "create function fifth() returns trigger as $$ begin if (select count(*) from x_cwmxb) "
                ">= 4 then raise exception 'fifth insert'; end if; return new; end $$ language plpgsql");
            StatementFixture::exec(
                "create trigger fifth before insert on x_cwmxb for each row execute function fifth()");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, buildFor(*f->dm, "2024-01-01", "2024-03-31"));
        QCOMPARE(StatementFixture::statement(), before);
        QCOMPARE(CurrentStatementId(*f->dm), id);
    }

    // A second connection acts as another desk and builds for 乙 after this desk built for 甲.
    void anotherDeskRebuildingRefusesSaveAndPrint() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::line("2024-01-12", "B2", 5, "乙");
        f->db->openConnection(QStringLiteral("deskB"));
        TDemoDM deskB(QStringLiteral("deskB"), nullptr);
        const qint64 mine = buildFor(*f->dm, "2024-01-01", "2024-01-31");
        const qint64 theirs = BuildStatement(deskB, {"乙", "2024-01-01", "2024-01-31"}, "乙方");
        // The last build wins whole.
        QCOMPARE(StatementFixture::rows("select distinct khmc from x_cwmxb"), QStringList{"乙"});
        // The older id is refused by both save and print.
        QVERIFY(!SaveStatement(*f->dm, mine));
        QVERIFY(!FillCurrentStatementBuffers(*f->dm, *f->settings, mine, StatementFixture::OperatorName));
        // The statement grid's select reads nothing of the other desk's statement for this one.
        SqlDataSet rows(TDemoDM::democnn);
        rows.setSql(StatementRowsSql());
        rows.bind(QStringLiteral("iid"), mine);
        rows.open();
        QVERIFY(rows.isEmpty());
        rows.bind(QStringLiteral("iid"), theirs);
        rows.reopen();
        QCOMPARE(rows.recordCount(), StatementFixture::statement().size());
        // The refused save and print wrote no backup header and no print lines.
        QCOMPARE(StatementFixture::rows("select count(*) from x_cwhzb_bak"), QStringList{"0"});
        QCOMPARE(StatementFixture::rows("select count(*) from tb_mxb"), QStringList{"0"});
        // The newer desk can save its own id. After ClearStatement, the same id is refused.
        QVERIFY(SaveStatement(deskB, theirs));
        ClearStatement(deskB);
        QVERIFY(!SaveStatement(deskB, theirs));
    }

    // Saving the same statement twice leaves one copy whose rows follow statement order. The
    // header's balance is 0 + 150 − 20 = 130, and zdjh stays empty until a print stamps it.
    void saveReplacesTheSameCustomerAndPeriodInStatementOrder() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::line("2024-03-05", "B2", 50);
        StatementFixture::receipt("2024-02-10", "R1", 20);
        const qint64 id = buildFor(*f->dm, "2024-01-01", "2024-03-31");
        QVERIFY(SaveStatement(*f->dm, id));
        QVERIFY(SaveStatement(*f->dm, id));
        QCOMPARE(StatementFixture::rows("select strdrq,spmc,je,yfkje,qkje from x_cwmxb_bak order by iid"),
                 StatementFixture::statement());
        QCOMPARE(
            StatementFixture::rows("select khbh,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,zdjh from x_cwhzb_bak"),
            QStringList{"甲|2024-01-01|2024-03-31|0.00|150.00|20.00|130.00|"});
        // The same customer with another period adds a second saved header instead of replacing
        // the first.
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-02-01", "2024-03-31")));
        QCOMPARE(StatementFixture::rows("select count(*) from x_cwhzb_bak"), QStringList{"2"});
    }

    void nestedSavedStatementsKeepTheirOwnRows() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::line("2024-02-10", "B2", 50);
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-01-01", "2024-03-31")));
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-02-01", "2024-02-29")));
        // Each empty date has its own message, and the end-date message differs in wording from
        // the build's.
        QCOMPARE(HistoryRefusal("", "2024-12-31"), QString("账期开始日期不能为空！"));
        QCOMPARE(HistoryRefusal("2024-01-01", ""), QString("截止日期不能为空！"));
        // An empty customer still lists the saved header. Headers are chosen by start day, so the
        // February statement is left out of a January range even though its period overlaps it.
        OpenSavedHeaders(*f->dm, "", "2024-01-01", "2024-01-31");
        QCOMPARE(f->dm->qckhzcx.recordCount(), 1); // listed by its start day only
        OpenSavedHeaders(*f->dm, "甲", "2024-01-01", "2024-02-15");
        QCOMPARE(f->dm->qckhzcx.recordCount(), 2);
        // Opening the headers also fills qckmxcx for the first header, here the January–March
        // statement.
        QCOMPARE(f->dm->qckmxcx.recordCount(), 6); // Jan–Mar: opening, 2 × (line, subtotal), total
        f->dm->qckhzcx.setCurrentRow(1);
        // Row 1 is the February statement: opening, B2, subtotal, total.
        OpenSavedRows(*f->dm);
        QCOMPARE(f->dm->qckmxcx.recordCount(), 4);
        OpenSavedHeaders(*f->dm, "%", "2024-01-01", "2024-12-31");
        // The % sign is taken as text, not as a pattern, so nothing matches.
        QCOMPARE(f->dm->qckhzcx.recordCount(), 0); // typed text matches literally

        OpenSavedHeaders(*f->dm, "甲", "2024-01-01", "2024-12-31");
        f->dm->qckhzcx.setCurrentRow(1);
        // Deletes the February statement, row 1 again. Only its header and its 4 rows go, and the
        // 6 January–March rows stay.
        DeleteSavedStatement(*f->dm, f->dm->qckhzcx.value("iid"));
        QCOMPARE(StatementFixture::rows("select ksrq, count(*) from x_cwmxb_bak group by ksrq"),
                 QStringList{"2024-01-01|6"});
        QCOMPARE(StatementFixture::rows("select ksrq from x_cwhzb_bak"), QStringList{"2024-01-01"});
    }

    void editorKeepsNullsAndRefusesText() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::receipt("2024-01-11", "R1", 30);
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-01-01", "2024-01-31")));
        const QString receiptRow =
            StatementFixture::scalar("select iid from x_cwmxb_bak where spmc='客户付款'");
        // A null amount gives empty text, and 30.5 keeps no trailing zero.
        QCOMPARE(AmountText(QVariant(QMetaType::fromType<double>())), QString());
        QCOMPARE(AmountText(30.5), QString("30.5"));
        // The fields are je, yfkje, qkje and bzsm. Empty text is stored as null, which the fixture
        // shows as "-", and 31.2 reads back as 31.20.
        UpdateSavedRow(*f->dm, receiptRow, {"", "31.2", "", "改过"});
        QCOMPARE(
            StatementFixture::scalar("select je,yfkje,qkje,bzsm from x_cwmxb_bak where iid=" + receiptRow),
            QString("-|31.20|-|改过"));
        // Text that is not a number throws ConversionError, and the row keeps its earlier values.
        QVERIFY_THROWS_EXCEPTION(ConversionError, UpdateSavedRow(*f->dm, receiptRow, {"abc", "1", "", "x"}));
        QCOMPARE(
            StatementFixture::scalar("select je,yfkje,qkje,bzsm from x_cwmxb_bak where iid=" + receiptRow),
            QString("-|31.20|-|改过"));
        // Totals are not recomputed.
        QCOMPARE(StatementFixture::scalar("select yfkje from x_cwmxb_bak where strdrq='总计'"),
                 QString("30.00"));
    }

    // Fills the print buffers from the current statement: a line table in statement order plus one
    // header carrying company name, phone, operator and period.
    void currentPrintFillsTheBuffersInStatementOrder() {
        f->settings->setCompanyName("测试商贸公司");
        StatementFixture::exec("insert into x_khmcb(khmc,khdh) values('甲','13900000000')");
        StatementFixture::line("2024-01-10", "B1", 12.5);
        StatementFixture::line("2024-03-05", "B2", -0.29);
        StatementFixture::receipt("2024-02-10", "R1", -19.99);
        const qint64 id = buildFor(*f->dm, "2024-01-01", "2024-03-31");
        QVERIFY(FillCurrentStatementBuffers(*f->dm, *f->settings, id, StatementFixture::OperatorName));
        // The page id B1_1 is built from the bill number B1 and _1, and it is stamped on every
        // statement row.
        QCOMPARE(StatementFixture::rows("select distinct zdjh from x_cwmxb"), QStringList{"B1_1"});
        // ixh numbers the rows 1 to 7 in statement order, with the moved receipt at 6. The total
        // is 12.5 − 0.29 = 12.21 sales, −19.99 received and a closing of 0 + 12.21 + 19.99 =
        // 32.20.
        QCOMPARE(StatementFixture::rows(
                     "select ixh,strdrq,ddbh,dj,ddsl,ddje,yfkje,qkje,zdjh,drq from tb_mxb order by ixh"),
                 (QStringList{"1|上期余额(欠款)|||-|0.00|0.00|0.00|B1_1|2024-06-01",
                              "2|2024-01-10|B1|12.50|1.00|12.50|-|-|B1_1|2024-06-01",
                              "3|小计|||-|12.50|0.00|-|B1_1|2024-06-01",
                              "4|2024-03-05|B2|-0.29|1.00|-0.29|-|-|B1_1|2024-06-01",
                              "5|小计|||-|-0.29|0.00|-|B1_1|2024-06-01",
                              "6|2024-02-10|||-|-|-19.99|-|B1_1|2024-06-01",
                              "7|总计|||-|12.21|-19.99|32.20|B1_1|2024-06-01"}));
        // lxdh comes from the customer table, bzsm is the period text and gsmc is the company name
        // set above.
        QCOMPARE(StatementFixture::rows("select ddbh,khbh,khmc,lxdh,czy,bzsm,zdjh,gsmc from tb_khb"),
                 QStringList{"|甲|甲|13900000000|管理员|账期：2024-01-01 到 2024-03-31|B1_1|测试商贸公司"});
    }

    void statementWithoutSalesGetsTheBarePageId() {
        const qint64 id = buildFor(*f->dm, "2024-01-01", "2024-01-31");
        QVERIFY(FillCurrentStatementBuffers(*f->dm, *f->settings, id, StatementFixture::OperatorName));
        // With no sales rows, the page id is the bare _1.
        QCOMPARE(StatementFixture::rows("select distinct zdjh from tb_mxb"), QStringList{"_1"});
    }

    // Printing a saved statement stamps B2_1 only on the February statement's 4 rows, while the
    // January–March rows keep a null zdjh.
    void savedPrintStampsOnlyItsOwnRows() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::line("2024-02-10", "B2", 50);
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-01-01", "2024-03-31")));
        QVERIFY(SaveStatement(*f->dm, buildFor(*f->dm, "2024-02-01", "2024-02-29")));
        OpenSavedHeaders(*f->dm, "甲", "2024-01-01", "2024-12-31");
        f->dm->qckhzcx.setCurrentRow(1);
        const QList<report::BufferGroup> printed = FillSavedStatementBuffers(
            *f->dm, *f->settings, f->dm->qckhzcx.value("iid"), StatementFixture::OperatorName);
        QCOMPARE(StatementFixture::rows(
                     "select ksrq, zdjh, count(*) from x_cwmxb_bak group by ksrq, zdjh order by ksrq"),
                 (QStringList{"2024-01-01|-|6", "2024-02-01|B2_1|4"}));
        // The buffers hold just this print: 4 lines and one header.
        QCOMPARE(StatementFixture::rows("select count(*) from tb_mxb"), QStringList{"4"});
        QCOMPARE(StatementFixture::rows("select bzsm,zdjh from tb_khb"),
                 QStringList{"账期：2024-02-01 到 2024-02-29|B2_1"});

        // The preview shows what this print wrote, though another print has since refilled the buffers.
        QVERIFY(FillCurrentStatementBuffers(*f->dm, *f->settings,
                                            buildFor(*f->dm, "2024-01-01", "2024-03-31"),
                                            StatementFixture::OperatorName));
        // A later current print overwrites the buffer tables, yet the returned group still holds
        // the February header and its 4 lines.
        QCOMPARE(StatementFixture::rows("select bzsm from tb_khb"),
                 QStringList{"账期：2024-01-01 到 2024-03-31"});
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().header.value("bzsm").toString(), QString("账期：2024-02-01 到 2024-02-29"));
        QCOMPARE(printed.first().lines.size(), 4);
    }

    // Renders the report template over the buffers, writes a PDF and reads its text back with
    // pdftotext, which must be installed.
    void printedStatementReadsBack() {
        StatementFixture::line("2024-01-10", "B1", 100);
        StatementFixture::receipt("2024-02-10", "R1", -19.99);
        for (int i = 0; i < 60; ++i)
            StatementFixture::line("2024-03-05", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 1);
        const qint64 id = buildFor(*f->dm, "2024-01-01", "2024-03-31");
        QVERIFY(FillCurrentStatementBuffers(*f->dm, *f->settings, id, StatementFixture::OperatorName));
        report::Report r(StatementFixture::database());
        // The template is loaded from the source tree named by MR_SOURCE_DIR.
        QVERIFY(r.loadFromFile(qEnvironmentVariable("MR_SOURCE_DIR") + "/report/sdgck2w_dz.rmf"));
        r.prepare();
        QVERIFY(r.pages().size() >= 2);
        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("MR_KEEP_PDF");
        // Setting MR_KEEP_PDF writes the PDF into that directory so it outlives the test.
        // Otherwise it goes in the temporary directory, which is removed on exit.
        const QString pdf = keep.isEmpty() ? dir.filePath("statement.pdf") : keep + "/statement.pdf";
        QVERIFY(report::writePdf(pdf, r.pages()));
        QProcess p;
        // -layout keeps each printed row on one text line, and "-" sends the text to standard
        // output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Checks the title, customer, period, first and last lines, the moved receipt's dotted
        // label, a negative amount, and the opening and total labels.
        for (const char* word : {"应收账款对账单", "客户:甲", "账期：2024-01-01 到 2024-03-31", "商品B1",
                                 "商品C59", "客户付款.", "-19.99", "上期余额(欠款)", "总计"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), word);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
