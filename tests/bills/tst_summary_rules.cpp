// The bill summary and sales analysis rules: conditions alone and combined, both days included, exact
// sums, the lines of one bill, and the analysis per customer and per goods in pinyin order.
#include "SummaryFixture.h"
#include "bills/rules/BillSummaries.h"
#include "bills/rules/SalesAnalysis.h"
#include "platform/data/AppError.h"
#include "platform/data/Transaction.h"

#include <QTest>
#include <memory>

namespace {

// Reads one field of every record as text, in record order; an empty data set gives an empty list.
QStringList column(SqlDataSet& ds, const QString& field) {
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, field).toString();
    return out;
}

// Joins the totals' texts with '/', giving strings such as "10/71.5/66.5" in the same order as the
// expected strings in the test data.
QString joined(const SumTotals& totals) {
    return totals.texts().join(QLatin1Char('/'));
}

} // namespace

// Each test gets a new fixture with an empty database; sample bills or single rows are added
// inside each test, and no widgets are built.
class TestSummaryRules : public QObject {
    Q_OBJECT
    std::unique_ptr<SummaryFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<SummaryFixture>(); }
    void cleanup() { f.reset(); }

    void summaryConditions_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("pay");
        // Each row gives the five condition texts as entered, the djh list expected and the joined
        // totals.
        QTest::addColumn<QStringList>("bills"); // the serials of the listed bills, in bill-number order
        QTest::addColumn<QString>("totals");

        // All seven sample bills, 30 April to 8 May.
        const QStringList all{"20240430000001", "20240501000001", "20240506000001", "20240506000002",
                              "20240507000001", "20240507000002", "20240508000001"};
        QTest::newRow("nothing, 所有") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "所有" << all << "10/71.5/66.5";
        // An empty payment text lists the same seven bills as "所有".
        QTest::newRow("empty payment box is 所有") << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "" << all << "10/71.5/66.5";
        // The initials "zs" and the name start "张" select the same two bills. "三", found only
        // inside a name, selects none, so the text must start the name or initials.
        QTest::newRow("initials") << "zs"
                                  << ""
                                  << ""
                                  << ""
                                  << "所有" << QStringList{"20240501000001", "20240508000001"} << "3/25/23";
        QTest::newRow("name start") << "张"
                                    << ""
                                    << ""
                                    << ""
                                    << "所有" << QStringList{"20240501000001", "20240508000001"} << "3/25/23";
        QTest::newRow("middle of a name") << "三"
                                          << ""
                                          << ""
                                          << ""
                                          << "所有" << QStringList{} << "0/0/0";
        // "20240507" selects the two bills of 7 May, whose totals sum to 4/40.5/37.5.
        QTest::newRow("a day's bill numbers")
            << ""
            << "20240507"
            << ""
            << ""
            << "所有" << QStringList{"20240507000001", "20240507000002"} << "4/40.5/37.5";
        QTest::newRow("queue number") << ""
                                      << "007"
                                      << ""
                                      << ""
                                      << "所有" << QStringList{"20240507000001"} << "1/10.5/10.5";
        // Both end days count: 1 May and 7 May are in, while 30 April and 8 May are out.
        QTest::newRow("first and last day count")
            << ""
            << ""
            << "2024-05-01"
            << "2024-05-07"
            << "所有"
            << QStringList{"20240501000001", "20240506000001", "20240506000002", "20240507000001",
                           "20240507000002"}
            << "8/65.5/60.5";
        // Days written without leading zeros are accepted.
        QTest::newRow("one-digit month and day") << ""
                                                 << ""
                                                 << "2024-5-1"
                                                 << "2024-5-1"
                                                 << "所有" << QStringList{"20240501000001"} << "2/20/18";
        // With only a from-day, there is no upper bound, so 8 May is listed.
        QTest::newRow("from only") << ""
                                   << ""
                                   << "2024-05-07"
                                   << ""
                                   << "所有"
                                   << QStringList{"20240507000001", "20240507000002", "20240508000001"}
                                   << "5/45.5/42.5";
        QTest::newRow("payment") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "现金"
                                 << QStringList{"20240430000001", "20240501000001", "20240506000001",
                                                "20240507000002"}
                                 << "7/53/48";
        // "A_" lists a single bill and "%" alone lists none, so both characters are matched as
        // written, not as any character.
        QTest::newRow("underscore is literal") << "A_"
                                               << ""
                                               << ""
                                               << ""
                                               << "所有" << QStringList{"20240430000001"} << "1/1/1";
        QTest::newRow("percent is literal") << "9%"
                                            << ""
                                            << ""
                                            << ""
                                            << "所有" << QStringList{"20240506000002"} << "1/3/3";
        QTest::newRow("percent alone") << "%"
                                       << ""
                                       << ""
                                       << ""
                                       << "所有" << QStringList{} << "0/0/0";
        // Conditions combine: each must hold. Moving the from-day to 2 May drops the only bill
        // that matched.
        QTest::newRow("combined") << "zs"
                                  << "2024"
                                  << "2024-05-01"
                                  << "2024-05-07"
                                  << "现金" << QStringList{"20240501000001"} << "2/20/18";
        QTest::newRow("combined, no match") << "zs"
                                            << ""
                                            << "2024-05-02"
                                            << "2024-05-07"
                                            << "现金" << QStringList{} << "0/0/0";
    }

    // Headers are listed by bill number with the totals of the headers, and the first one's lines open.
    void summaryConditions() {
        QFETCH(QString, customer);
        QFETCH(QString, number);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, pay);
        QFETCH(QStringList, bills);
        QFETCH(QString, totals);
        f->addSampleBills();
        // The condition order is customer, number, an empty third member, from, to and payment.
        const SumTotals result = OpenBillSummary(*f->dm, {customer, number, {}, from, to, pay});
        QCOMPARE(column(f->dm->qdjhz, QStringLiteral("djh")), bills);
        QCOMPARE(joined(result), totals);
        // The lines below are those of the first listed bill.
        const QString first = bills.value(0);
        // The line count must equal that bill's count in x_djmxb, and every line must carry the
        // first bill's djh.
        QCOMPARE(f->dm->qhzmx.recordCount(), SummaryFixture::count("x_djmxb", "djh='" + first + "'"));
        for (const QString& djh : column(f->dm->qhzmx, QStringLiteral("djh")))
            QCOMPARE(djh, first);
    }

    // Without a customer text, a bill is listed when it has a customer name or initials.
    void summaryWithoutCustomer() {
        // Three headers: one with name and initials both null, one with only initials, and one
        // with both empty strings. Only the all-null header is left out, so the totals are 2 + 4 =
        // 6 on each sum.
        f->exec("insert into x_djhzb(djh,khmc,khzjh,drq,zsl,zje,zkhje) values('20240507000001',null,null,"
                "'2024-05-07',1,1,1),('20240507000002',null,'zs','2024-05-07',2,2,2),"
                "('20240507000003','','','2024-05-07',4,4,4)");
        const SumTotals result = OpenBillSummary(*f->dm, {"", "", {}, "", "", "所有"});
        QCOMPARE(column(f->dm->qdjhz, QStringLiteral("djh")),
                 (QStringList{"20240507000002", "20240507000003"}));
        QCOMPARE(joined(result), QStringLiteral("6/6/6"));
    }

    // The lines below the list are those of the first bill, in line order; the totals are the headers'.
    void summaryLinesAndHeaderTotals() {
        f->addSampleBills();
        const SumTotals result = OpenBillSummary(*f->dm, {"zs", "", {}, "", "", "所有"});
        QCOMPARE(joined(result),
                 QStringLiteral("3/25/23")); // the lines of bill 1 say 20/18: the header rules
        QCOMPARE(column(f->dm->qhzmx, QStringLiteral("spmc")), (QStringList{"可乐", "啤酒"}));
        // Lines can be reopened for any bill; an empty bill text gives no lines.
        OpenSummaryLines(*f->dm, QStringLiteral("20240507000001"));
        QCOMPARE(column(f->dm->qhzmx, QStringLiteral("xhgg")), QStringList{"2L"});
        OpenSummaryLines(*f->dm, QString());
        QCOMPARE(f->dm->qhzmx.recordCount(), 0);
    }

    // A day that is not a date is refused before the last result is touched.
    void summaryBadDateKeepsResult() {
        f->addSampleBills();
        OpenBillSummary(*f->dm, {"zs", "", {}, "", "", "所有"});
        OpenSummaryLines(*f->dm, QStringLiteral("20240507000001"));
        // The bad day must raise ConversionError with its message. The QFAIL runs only if the call
        // returns normally.
        try {
            OpenBillSummary(*f->dm, {"", "", {}, "2024-13-01", "", "所有"});
            QFAIL("a bad day passed");
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), QStringLiteral("'2024-13-01'不是有效的日期"));
        }
        // The headers of the "zs" query and the lines opened for another bill are both still
        // there.
        QCOMPARE(f->dm->qdjhz.isOpen(), true);
        QCOMPARE(column(f->dm->qdjhz, QStringLiteral("djh")),
                 (QStringList{"20240501000001", "20240508000001"}));
        QCOMPARE(column(f->dm->qhzmx, QStringLiteral("xhgg")), QStringList{"2L"});
    }

    void exactSums_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("totals");
        // Adding binary fractions drifts: a thousand times 0.1 adds up to 99.9999999999986.
        QTest::newRow("1000 x 0.1") << 1000 << 0.1 << 0.1 << "100/100/100";
        // 2.675 is expected to round up to 2.68. The same value negated is expected as -2.67, and
        // quantities keep six decimals, 1.2345674 giving 1.234567.
        QTest::newRow("half a cent up") << 1 << 1.0 << 2.675 << "1/2.68/2.68";
        QTest::newRow("negative, cut toward zero") << 1 << -1.0 << -2.675 << "-1/-2.67/-2.67";
        QTest::newRow("quantity to 6 decimals") << 1 << 1.2345674 << 1.0 << "1.234567/1/1";
    }

    // Money sums are exact to the cent, quantities to six decimals, in both lists and totals.
    void exactSums() {
        QFETCH(int, count);
        QFETCH(double, quantity);
        QFETCH(double, amount);
        QFETCH(QString, totals);
        // Both inserts are prepared once and rebound for each bill. Every bill gets a header and a
        // line with equal values, so the summary (headers) and the analysis (lines) must reach the
        // same totals.
        Query header(TDemoDM::democnn);
        header.setSql(QStringLiteral("insert into x_djhzb(djh,khmc,khzjh,drq,skfs,zsl,zje,zkhje) "
                                     "values(:djh,'张三','zs','2024-05-07','现金',:sl,:je,:zk)"));
        header.prepare();
        Query line(TDemoDM::democnn);
        line.setSql(QStringLiteral("insert into x_djmxb(djh,khmc,drq,spmc,xhgg,sl,je,zkhje) "
                                   "values(:djh,'张三','2024-05-07','可乐','',:sl,:je,:zk)"));
        line.prepare();
        // All inserts, up to 1000 pairs, run in one transaction, committed before any query reads
        // them.
        Transaction writing(TDemoDM::democnn);
        for (int i = 0; i < count; ++i) {
            for (Query* q : {&header, &line}) {
                // The djh is "20240507" plus i padded to six digits, so i = 7 gives
                // "20240507000007", unique for each pair.
                q->bind(QStringLiteral("djh"), QStringLiteral("20240507%1").arg(i, 6, 10, QLatin1Char('0')));
                q->bind(QStringLiteral("sl"), quantity);
                q->bind(QStringLiteral("je"), amount);
                q->bind(QStringLiteral("zk"), amount);
                q->exec();
            }
        }
        writing.commit();
        QCOMPARE(joined(OpenBillSummary(*f->dm, {"", "", {}, "", "", "所有"})), totals);
        // Every line has customer 张三 and goods 可乐 with an empty model, so each grouping gives one
        // row. Its three sums must read the same as the totals.
        for (AnalysisBy by : {AnalysisBy::Customer, AnalysisBy::Goods}) {
            QCOMPARE(joined(OpenSalesAnalysis(*f->dm, f->dm->qfx, by, "2024-05-07", "2024-05-07")), totals);
            QCOMPARE(f->dm->qfx.recordCount(), 1);
            QStringList row;
            // The sums are formatted with Convert::generalText, the same way the expected totals
            // strings are written.
            for (const char* sum : {"expr1001", "expr1002", "expr1003"})
                row << Convert::generalText(f->dm->qfx.valueAt(0, QLatin1String(sum)).toDouble());
            QCOMPARE(row.join(QLatin1Char('/')), totals);
        }
    }

    void analysisDates_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("problem");
        QTest::newRow("both dates") << "2024-05-01"
                                    << "2024-05-07"
                                    << "";
        QTest::newRow("one-digit month") << "2024-6-1"
                                         << "2024-6-30"
                                         << "";
        // Either day empty gives one message. An impossible day such as 30 February, or text that
        // is no date, gives the other.
        QTest::newRow("first empty") << ""
                                     << "2024-05-07"
                                     << "日期不能为空！";
        QTest::newRow("last empty") << "2024-05-01"
                                    << ""
                                    << "日期不能为空！";
        QTest::newRow("no such day") << "2024-02-30"
                                     << "2024-05-07"
                                     << "日期格式不对！";
        QTest::newRow("not a date") << "2024-05-01"
                                    << "五月"
                                    << "日期格式不对！";
    }

    void analysisDates() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, problem);
        // An empty problem text means the range is accepted.
        QCOMPARE(AnalysisDateProblem(from, to), problem);
    }

    void analysis_data() {
        QTest::addColumn<bool>("perCustomer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // For the customer grouping a row has no model part, so it reads
        // name/quantity/amount/discounted.
        QTest::addColumn<QStringList>("rows"); // name[/model]/quantity/amount/discounted
        QTest::addColumn<QString>("totals");
        // The walk-in group with its empty name comes first. The rest follow in pinyin order: 阿姨
        // (a), 李四 (li), 王五 (wang), 张三 (zhang).
        QTest::newRow("per customer, pinyin order")
            << true << "2024-05-01"
            << "2024-05-07"
            << QStringList{"/1/4/4", "阿姨/2/6/5", "李四/1/10.5/10.5", "王五/1/3/3", "张三/2/20/18"}
            << "7/43.5/40.5";
        // One name with two models makes two rows, 2L before 500ml. The goods follow pinyin order:
        // 可乐 (ke), 矿泉水 (kuang), 啤酒 (pi).
        QTest::newRow("per goods, two models of one name")
            << false << "2024-05-01"
            << "2024-05-07"
            << QStringList{"可乐/2L/1/10.5/10.5", "可乐/500ml/2/12/11", "矿泉水//1/3/3", "啤酒//3/18/16"}
            << "7/43.5/40.5";
        // From and to on the same day keep only that day's lines.
        QTest::newRow("first and last day only")
            << false << "2024-05-01"
            << "2024-05-01" << QStringList{"可乐/500ml/1/10/9", "啤酒//1/10/9"} << "2/20/18";
        // A from-day after the to-day is no error: no rows and zero totals.
        QTest::newRow("first day after the last") << true << "2024-05-07"
                                                  << "2024-05-01" << QStringList{} << "0/0/0";
    }

    // Lines without a customer, the name empty or missing, are one walk-in group, first on both databases.
    void walkInsAreOneGroupFirst() {
        // The fields of a line are djh, customer, day, goods, model, quantity, amount and
        // discounted amount.
        f->addLines({{"20240507000001", "阿姨", "2024-05-07", "啤酒", "", 1, 4, 4},
                     {"20240507000002", "", "2024-05-07", "啤酒", "", 1, 2, 2}});
        // This insert leaves the customer column out, so that line's customer is null.
        AppGlobals::exec(QStringLiteral("insert into x_djmxb(djh,drq,spmc,sl,je,zkhje) "
                                        "values('20240507000003','2024-05-07','可乐',1,3,3)"));
        OpenSalesAnalysis(*f->dm, f->dm->qfx, AnalysisBy::Customer, "2024-05-07", "2024-05-07");
        // The empty-name line and the null-name line form one group, the first row. Its second sum
        // is 2 + 3 = 5, ahead of 阿姨.
        QCOMPARE(f->dm->qfx.recordCount(), 2);
        QCOMPARE(f->dm->qfx.valueAt(0, "khmc").toString(), QString());
        QCOMPARE(f->dm->qfx.valueAt(0, "expr1002").toDouble(), 5.0);
        QCOMPARE(f->dm->qfx.valueAt(1, "khmc").toString(), QStringLiteral("阿姨"));
    }

    // Goods without a name or model come first, a missing one before an empty one, on both databases.
    void missingGoodsAndModelsComeFirst() {
        // Five lines cover null and empty goods names and models. Each line's quantity, 1 to 5,
        // marks it in the result.
        for (const char* values :
             {"'20240507000001','可乐',null,1", "'20240507000002','可乐','500ml',2",
              "'20240507000003',null,'大',3", "'20240507000004',null,null,4", "'20240507000005','','',5"})
            AppGlobals::exec(QStringLiteral("insert into x_djmxb(djh,spmc,xhgg,sl,drq,je,zkhje) "
                                            "values(%1,'2024-05-07',1,1)")
                                 .arg(QString::fromUtf8(values)));
        OpenSalesAnalysis(*f->dm, f->dm->qfx, AnalysisBy::Goods, "2024-05-07", "2024-05-07");
        QStringList shown;
        for (int row = 0; row < f->dm->qfx.recordCount(); ++row) {
            QStringList fields;
            for (const char* column : {"spmc", "xhgg"}) {
                const QVariant value = f->dm->qfx.valueAt(row, QLatin1String(column));
                // "<null>" marks a null so that it can be told apart from an empty string in the
                // text compared.
                fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            }
            fields << Convert::generalText(f->dm->qfx.valueAt(row, "expr1001").toDouble());
            shown << fields.join(QLatin1Char('/'));
        }
        // Nulls sort before empty strings, and a null model comes before 500ml under the same
        // name.
        QCOMPARE(shown,
                 (QStringList{"<null>/<null>/4", "<null>/大/3", "//5", "可乐/<null>/1", "可乐/500ml/2"}));
    }

    // Sums per customer or per goods and model of the lines of the range, in pinyin order.
    void analysis() {
        QFETCH(bool, perCustomer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        f->addSampleBills();
        // The empty-name line of 6 May joins the walk-in group. The 30 April and 8 May lines fall
        // outside a 1–7 May range and must not count.
        f->addLines({{"20240507000002", "王五", "2024-05-07", "矿泉水", "", 1, 3, 3},
                     {"20240506000001", "阿姨", "2024-05-06", "啤酒", "", 1, 4, 3},
                     {"20240506000001", "阿姨", "2024-05-06", "可乐", "500ml", 1, 2, 2},
                     {"20240506000003", "", "2024-05-06", "啤酒", "", 1, 4, 4},
                     {"20240430000001", "张三", "2024-04-30", "啤酒", "", 5, 50, 50},
                     {"20240508000001", "张三", "2024-05-08", "啤酒", "", 5, 50, 50}});
        const SumTotals result = OpenSalesAnalysis(
            *f->dm, f->dm->qfx, perCustomer ? AnalysisBy::Customer : AnalysisBy::Goods, from, to);
        QStringList shown;
        for (int row = 0; row < f->dm->qfx.recordCount(); ++row) {
            // The first field is the customer or the goods name, according to the grouping; goods
            // rows add the model after it.
            QStringList fields{f->dm->qfx.valueAt(row, perCustomer ? "khmc" : "spmc").toString()};
            if (!perCustomer)
                fields << f->dm->qfx.valueAt(row, "xhgg").toString();
            for (const char* sum : {"expr1001", "expr1002", "expr1003"})
                fields << Convert::generalText(f->dm->qfx.valueAt(row, QLatin1String(sum)).toDouble());
            shown << fields.join(QLatin1Char('/'));
        }
        QCOMPARE(shown, rows);
        QCOMPARE(joined(result), totals);
    }
};

// Only core objects are used here, so no widget application is created.
QTEST_GUILESS_MAIN(TestSummaryRules)
#include "tst_summary_rules.moc"
