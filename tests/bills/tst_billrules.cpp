// The bill rules on the database MR_TEST_DB names: line arithmetic, adding and changing lines with the
// master data they keep, look-ups, saving, replacing and deleting bills, moves over gaps, remarks, and
// the desks that share one database.
#include "BillsFixture.h"
#include "SortKeys.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillMoves.h"
#include "bills/rules/BillSave.h"
#include "bills/rules/BillSummaries.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/rules/LineArithmetic.h"
#include "bills/rules/Lookups.h"
#include "bills/rules/Remarks.h"
#include "platform/data/AppError.h"
#include "platform/data/TextLimit.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace {

LineEntry line(const QString& goods, const QString& price, const QString& quantity) {
    LineEntry e;
    e.date = BillsFixture::Today;
    e.number = BillsFixture::TodayPrefix + QStringLiteral("000001");
    e.cashier = QStringLiteral("收银甲");
    e.goods = goods;
    e.price = price;
    e.quantity = quantity;
    e.amount = QString::number(price.toDouble() * quantity.toDouble());
    return e;
}

// Default header: queue number "7", which the saved bill stores as "007". It also sets received
// 100 and change 0, and a time that the save joins to the date as "2024-05-07 10:11:12".
BillHeader header(const QString& date = BillsFixture::Today) {
    BillHeader h;
    h.date = date;
    h.customer = QStringLiteral("李四");
    h.cashier = QStringLiteral("收银甲");
    h.queueNumber = QStringLiteral("7");
    h.payMethod = QStringLiteral("现金");
    h.received = QStringLiteral("100");
    h.change = QStringLiteral("0");
    h.timeText = QStringLiteral("10:11:12");
    return h;
}

// Returns one desk's work lines in iid order as "djh/spmc/sl/je", joined by commas. Its default
// "desk-a" is the fixture's own desk, whose lines the tests add through settings().
QString workLines(const QString& desk = QStringLiteral("desk-a")) {
    return BillsFixture::rows(
               QStringLiteral("select djh, spmc, sl, je from x_djmxlsb where desk='%1' order by iid")
                   .arg(desk))
        .join(QLatin1Char(','));
}

} // namespace

class TestBillRules : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;

    TGlobal& settings() { return *f->settings; }

private Q_SLOTS:
    void init() { f = std::make_unique<BillsFixture>(); }
    void cleanup() { f.reset(); }

    void lineAmounts_data() {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("discountOn");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("discounted");
        QTest::addColumn<double>("unitPrice");
        // 2.5 × 3 = 7.5 rounds up to 8 at 0 decimals. The discount 10 means no discount, so the
        // unit price stays 2.5 and, with the discount off, the discounted amount is 0.
        QTest::newRow("whole, half up") << "0" << 2.5 << 3.0 << false << 10.0 << 8.0 << 0.0 << 2.5;
        // 3.333 × 3 = 9.999 rounds to 10.00 at two decimals, and the unit price 3.333 rounds to
        // 3.33.
        QTest::newRow("two decimals") << "2" << 3.333 << 3.0 << false << 10.0 << 10.0 << 0.0 << 3.33;
        // 10 × 9.5/10 = 9.5 rounds half up to 10 at 0 decimals, while the discounted unit price
        // keeps 9.5.
        QTest::newRow("discount 9.5") << "0" << 10.0 << 1.0 << true << 9.5 << 10.0 << 10.0 << 9.5;
        // 2.5 × -3 = -7.5 comes out as -7: the half rounds toward zero for negative amounts.
        QTest::newRow("negative cut toward zero")
            << "0" << 2.5 << -3.0 << false << 10.0 << -7.0 << 0.0 << 2.5;
        // The double 1.005 lies just below 1.005 in binary, yet it must round to 1.01. Rounding
        // therefore has to follow the written decimal rather than the binary value.
        QTest::newRow("1.005 as written") << "2" << 1.005 << 1.0 << false << 10.0 << 1.01 << 0.0 << 1.01;
        // 2.5 × 1.3 = 3.25 rounds to 3.3 at one decimal. The discounted amount is 3.25 × 8/10 =
        // 2.6, and the unit price is 2.5 × 0.8 = 2.0.
        QTest::newRow("one decimal, discount") << "1" << 2.5 << 1.3 << true << 8.0 << 3.3 << 2.6 << 2.0;
        QTest::newRow("huge amount") << "2" << 1e17 << 1.0 << false << 10.0 << 1e17 << 0.0 << 1e17;
        // "5" is not an accepted setting and acts as 0 decimals, giving the same 8 as the first
        // row. An empty setting also acts as 0, turning 1.4 into 1.
        QTest::newRow("odd setting counts as 0") << "5" << 2.5 << 3.0 << false << 10.0 << 8.0 << 0.0 << 2.5;
        QTest::newRow("empty setting counts as 0") << "" << 1.4 << 1.0 << false << 10.0 << 1.0 << 0.0 << 1.4;
    }
    void lineAmounts() {
        QFETCH(QString, decimals);
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(bool, discountOn);
        QFETCH(double, discount);
        settings().setAmountDecimals(decimals);
        const LineAmounts a =
            ComputeLineAmounts(AmountDecimals(settings()), price, quantity, discountOn, discount);
        QTEST(a.amount, "amount");
        QTEST(a.discounted, "discounted");
        // The discount is passed as 10 when it is off, so the expected unit price is the
        // undiscounted one.
        QTEST(DiscountedUnitPrice(price, discountOn ? discount : 10), "unitPrice");
    }

    void dropFraction_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // The fraction is cut toward zero and the result printed with two decimals: 57.8 gives
        // 57.00 and -3.5 gives -3.00. -0.5 gives 0.00 rather than -0.00, and empty text gives
        // 0.00.
        QTest::newRow("positive") << "57.8"
                                  << "57.00";
        QTest::newRow("negative") << "-3.5"
                                  << "-3.00";
        QTest::newRow("small negative") << "-0.5"
                                        << "0.00";
        QTest::newRow("empty") << ""
                               << "0.00";
    }
    void dropFraction() {
        QFETCH(QString, text);
        QTEST(DropFraction(text), "result");
    }

    void addLineKeepsMasterData() {
        f->exec(QStringLiteral(
            "insert into x_khmcb(khmc,khdh,khdz,pyzjh) values('张三','13800','北路1号','zs')"));
        // With prices remembered, every AddLine also writes the price to x_khdjb for that
        // customer, goods and spec.
        settings().setRememberPrice(true);
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("2"));
        e.customer = QStringLiteral("张三"); // typed without the look-up: phone and address boxes empty
        AddLine(*f->dm, settings(), e);
        e.price = QStringLiteral("3.5");
        // Changing only e.price leaves e.amount at "6" from line(), so both work lines store je 6.
        // The stored amount is the one given, not one recomputed from the price.
        AddLine(*f->dm, settings(), e);

        QCOMPARE(workLines(), QStringLiteral("20240507000001/可乐/2/6,20240507000001/可乐/2/6"));
        // Adding lines for an existing customer with empty phone and address does not overwrite
        // the phone and address on file.
        QCOMPARE(f->rows("select khmc, khdh, khdz from x_khmcb"), QStringList{"张三/13800/北路1号"});
        // Goods typed freely go on file once, with an empty code and spec.
        QCOMPARE(f->rows("select spmc, xhgg, pyzjh, dj from x_spmcb"), QStringList{"可乐///3"});
        // Two adds for the same customer and goods leave one remembered row holding the latest
        // price, 3.5, not two rows.
        QCOMPARE(f->rows("select khmc, spmc, xhgg, xsdj from x_khdjb"), QStringList{"张三/可乐//3.5"});
        QCOMPARE(
            RememberedPrice(*f->dm, settings(), QStringLiteral("张三"), QStringLiteral("可乐"), QString()),
            3.5);
        // A remembered price belongs to one spec: the spec "大" has none, so the result is 0.
        QCOMPARE(RememberedPrice(*f->dm, settings(), QStringLiteral("张三"), QStringLiteral("可乐"),
                                 QStringLiteral("大")),
                 0.0);
        // A new customer goes on file with its initials; the line stores the discount-off values.
        e.customer = QStringLiteral("王五");
        e.phone = QStringLiteral("139");
        AddLine(*f->dm, settings(), e);
        QCOMPARE(f->scalar("select pyzjh from x_khmcb where khmc='王五'"), QStringLiteral("ww"));
        // The line keeps the undiscounted amount 6 as zkhje and the price 3.5 as zhdj. SQLite
        // prints the real value as "6.0" where Postgres prints "6".
        QCOMPARE(f->scalar("select zkhje || '/' || zhdj || '/' || khzjh from x_djmxlsb where khmc='王五'"),
                 f->kind() == Dialect::Kind::Sqlite ? QStringLiteral("6.0/3.5/ww")
                                                    : QStringLiteral("6/3.5/ww"));
    }

    void badInputWritesNothing_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // Each row breaks either the price or the date, and the message quotes the text exactly as
        // typed.
        QTest::newRow("letters") << BillsFixture::Today << "abc"
                                 << "'abc'不是有效的数值";
        QTest::newRow("comma") << BillsFixture::Today << "1,5"
                               << "'1,5'不是有效的数值";
        // Full-width digits are refused even though Unicode counts them as digits.
        QTest::newRow("full-width digits") << BillsFixture::Today << "１２"
                                           << "'１２'不是有效的数值";
        QTest::newRow("minus alone") << BillsFixture::Today << "-"
                                     << "'-'不是有效的数值";
        QTest::newRow("two minus") << BillsFixture::Today << "--1"
                                   << "'--1'不是有效的数值";
        QTest::newRow("no such day") << "2024-02-30"
                                     << "1"
                                     << "'2024-02-30'不是有效的日期";
        QTest::newRow("words") << "明天"
                               << "1"
                               << "'明天'不是有效的日期";
        // A date carrying quote-and-condition text is refused as a date, so no statement with it
        // is run.
        QTest::newRow("statement") << "2024-05-07' or '1'='1"
                                   << "1"
                                   << "'2024-05-07' or '1'='1'不是有效的日期";
    }
    void badInputWritesNothing() {
        QFETCH(QString, date);
        QFETCH(QString, price);
        QFETCH(QString, message);
        LineEntry e = line(QStringLiteral("可乐"), price, QStringLiteral("1"));
        e.date = date;
        e.customer = QStringLiteral("张三");
        try {
            AddLine(*f->dm, settings(), e);
            QFAIL("accepted");
        } catch (const ConversionError& error) {
            QCOMPARE(error.text(), message);
        }
        // 张三 and 可乐 are not on file, so any partial write would show up in the customer or goods
        // table; the sum must stay 0.
        QCOMPARE(f->count("x_djmxlsb") + f->count("x_khmcb") + f->count("x_spmcb"), 0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("customerRequired");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "date" << false << "日期不能为空！";
        QTest::newRow("number") << "number" << false << "单据号不能为空！";
        QTest::newRow("customer on") << "customer" << true << "客户名称不能为空！";
        // With the customer not required, an empty customer is accepted, and the refusal is the
        // empty string.
        QTest::newRow("customer off") << "customer" << false << "";
        QTest::newRow("goods") << "goods" << false << "商品名称不能为空！";
        QTest::newRow("blank customer") << "blank customer" << true << "客户名称不能为空！";
        QTest::newRow("blank goods") << "blank goods" << false << "商品名称不能为空！";
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(bool, customerRequired);
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("1"), QStringLiteral("1"));
        e.customer = QStringLiteral("张三");
        // The blank rows fall through to &e.goods and clear the goods, and the next step then puts
        // three spaces in the named box. For "blank customer" both the goods and the customer are
        // empty, and the customer message wins, so the customer is checked before the goods.
        QString* box = field == "date"       ? &e.date
                       : field == "number"   ? &e.number
                       : field == "customer" ? &e.customer
                                             : &e.goods;
        box->clear();
        if (field.startsWith(QLatin1String("blank ")))
            *(field.endsWith(QLatin1String("customer")) ? &e.customer : &e.goods) = QStringLiteral("   ");
        // An empty date, number or goods is refused whatever customerRequired says.
        QTEST(LineRefusal(e, customerRequired), "message");
    }

    // Every statement that writes a goods or customer name writes its pinyin sort key beside it.
    void writesKeepSortKeys_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::newRow("add a line: the line") << "add line"
                                              << "x_djmxlsb" << 1;
        QTest::newRow("add a line: new customer") << "add line"
                                                  << "x_khmcb" << 1;
        QTest::newRow("add a line: new goods") << "add line"
                                               << "x_spmcb" << 1;
        QTest::newRow("change a line") << "modify line"
                                       << "x_djmxlsb" << 1;
        // Saving the two work lines writes two saved lines.
        QTest::newRow("save the bill") << "save bill"
                                       << "x_djmxb" << 2;
        // After the save, the work lines are emptied and the bill loaded back, so the two work
        // lines counted are the loaded ones.
        QTest::newRow("load a saved bill") << "load bill"
                                           << "x_djmxlsb" << 2;
        QTest::newRow("goods box: save") << "save goods"
                                         << "x_spmcb" << 1;
        QTest::newRow("goods box: change") << "update goods"
                                           << "x_spmcb" << 1;
        QTest::newRow("customers box: save") << "save customer"
                                             << "x_khmcb" << 1;
        QTest::newRow("customers box: change") << "update customer"
                                               << "x_khmcb" << 1;
    }
    void writesKeepSortKeys() {
        QFETCH(QString, path);
        QFETCH(QString, table);
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1"));
        e.customer = QStringLiteral("张三");
        if (path == QLatin1String("add line")) {
            AddLine(*f->dm, settings(), e);
        } else if (path == QLatin1String("modify line")) {
            AddLine(*f->dm, settings(), e);
            e.goods = QStringLiteral("雪碧");
            // With one work line, its iid is the only one, and ModifyLine changes the goods to 雪碧
            // in place.
            ModifyLine(*f->dm, settings(), e, f->scalar("select iid from x_djmxlsb").toLongLong());
            QCOMPARE(f->rows("select spmc from x_djmxlsb"), QStringList{"雪碧"});
        } else if (path == QLatin1String("save bill") || path == QLatin1String("load bill")) {
            AddLine(*f->dm, settings(), e);
            e.goods = QStringLiteral("啊");
            AddLine(*f->dm, settings(), e);
            QCOMPARE(SaveBill(*f->dm, settings(), header()).outcome, SaveResult::Saved);
            if (path == QLatin1String("load bill")) {
                EmptyWorkLines(*f->dm, settings());
                LoadSavedBill(*f->dm, settings(), BillsFixture::TodayPrefix + QStringLiteral("000001"));
            }
        } else if (path.endsWith(QLatin1String("goods"))) {
            // SaveGoods, UpdateGoods, SaveCustomer and UpdateCustomer return an empty string when
            // the write succeeds; these checks rely on that.
            QCOMPARE(SaveGoods(*f->dm, {"可乐", "kl", "瓶", "4", ""}), QString());
            if (path == QLatin1String("update goods"))
                QCOMPARE(UpdateGoods(*f->dm, f->scalar("select iid from x_spmcb"),
                                     {"雪碧", "xb", "瓶", "4", "大"}),
                         QString());
        } else {
            QCOMPARE(SaveCustomer(*f->dm, {"张三", "zs", "", ""}), QString());
            if (path == QLatin1String("update customer"))
                QCOMPARE(UpdateCustomer(*f->dm, f->scalar("select iid from x_khmcb"), {"李四", "ls", "", ""}),
                         QString());
        }
        QTEST(f->count(table), "rows");
        // Every name written by the chosen path must carry a matching sort key on the fixture's
        // shared connection.
        QCOMPARE(wrongSortKeys(QSqlDatabase::database(TDemoDM::democnn, false)), QStringList());
    }

    // Names are stored trimmed: "张三 " is the customer 张三.
    void namesTrimmed() {
        LineEntry e = line(QStringLiteral(" 可乐 "), QStringLiteral("3"), QStringLiteral("1"));
        e.customer = QStringLiteral("张三 ");
        AddLine(*f->dm, settings(), e);
        QCOMPARE(BillsFixture::rows("select khmc, spmc from x_djmxlsb"), QStringList{"张三/可乐"});
        QCOMPARE(BillsFixture::rows("select khmc from x_khmcb"), QStringList{"张三"});
        BillHeader h = header();
        // A leading space in the header's customer is trimmed in both the saved header and the
        // saved lines.
        h.customer = QStringLiteral(" 张三");
        QCOMPARE(SaveBill(*f->dm, settings(), h).outcome, SaveResult::Saved);
        QCOMPARE(BillsFixture::rows("select khmc from x_djhzb"), QStringList{"张三"});
        QCOMPARE(BillsFixture::rows("select khmc from x_djmxb"), QStringList{"张三"});
    }

    void oddTextStoredAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << "O'Neil \"大\"";
        QTest::newRow("wildcards") << "100%_\\";
        QTest::newRow("statement") << "x'); delete from x_djmxb; --";
        // The longest text accepted: kTextLimit copies of one CJK character.
        QTest::newRow("at the text limit") << QString(kTextLimit, QChar(0x4e2d));
        QTest::newRow("emoji and outside GBK") << "茶😀\u20ac";
    }
    void oddTextStoredAsTyped() {
        QFETCH(QString, text);
        // A saved bill exists so that the statement-shaped text would show if it ran: x_djmxb must
        // still hold its one line.
        f->saveBill(QStringLiteral("000009"), {QStringLiteral("茶")});
        LineEntry e = line(text, QStringLiteral("1"), QStringLiteral("1"));
        e.customer = text;
        e.remark = text;
        AddLine(*f->dm, settings(), e);
        QCOMPARE(f->scalar("select spmc from x_djmxlsb"), text);
        QCOMPARE(f->scalar("select khmc from x_khmcb"), text);
        QCOMPARE(f->count("x_djmxb"), 1);
        // The look-up treats % and _ in the name as literal characters and finds exactly this
        // goods, whose stored name matches the typed text.
        QCOMPARE(LookupGoods(*f->dm, text), Matches::One);
        QCOMPARE(f->dm->qdcsp.text(QStringLiteral("spmc")), text);
    }

    void addLineIsAtomic_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("customer") << "x_khmcb";
        QTest::newRow("goods") << "x_spmcb";
        QTest::newRow("remembered price") << "x_khdjb";
    }
    void addLineIsAtomic() {
        QFETCH(QString, table);
        settings().setRememberPrice(true);
        // Inserts into the named table fail, so AddLine throws DbError partway through. Its
        // earlier writes must be undone, leaving all four tables empty.
        f->failInserts(table);
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1"));
        e.customer = QStringLiteral("张三");
        QVERIFY_THROWS_EXCEPTION(DbError, AddLine(*f->dm, settings(), e));
        QCOMPARE(f->count("x_djmxlsb") + f->count("x_khmcb") + f->count("x_spmcb") + f->count("x_khdjb"), 0);
    }

    void modifyAndDeleteLine() {
        settings().setRememberPrice(true);
        AddLine(*f->dm, settings(), line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1")));
        AddLine(*f->dm, settings(), line(QStringLiteral("雪碧"), QStringLiteral("2"), QStringLiteral("1")));
        const qint64 first = f->scalar("select min(iid) from x_djmxlsb").toLongLong();
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("4"), QStringLiteral("2"));
        e.discountOn = true;
        e.discount = QStringLiteral("5");
        // The discount of 5 halves the unit price to 4 × 5/10 = 2, but the empty discounted amount
        // is stored as 0.
        e.discounted.clear(); // an empty discounted amount reads as 0, as adding does
        ModifyLine(*f->dm, settings(), e, first);
        // The changed line keeps its iid and place and now holds 2 × 4 = 8.
        QCOMPARE(workLines(), QStringLiteral("20240507000001/可乐/2/8,20240507000001/雪碧/1/2"));
        QCOMPARE(f->scalar("select zkhje || '/' || zhdj from x_djmxlsb where spmc='可乐'"),
                 f->kind() == Dialect::Kind::Sqlite ? QStringLiteral("0.0/2.0") : QStringLiteral("0/2"));
        // ModifyLine also updates the remembered price of 可乐 to 4, with no second row, while 雪碧
        // keeps the 2 it was added with.
        QCOMPARE(f->rows("select spmc, xsdj from x_khdjb order by spmc"), (QStringList{"可乐/4", "雪碧/2"}));
        DeleteLine(*f->dm, settings(), first);
        QCOMPARE(workLines(), QStringLiteral("20240507000001/雪碧/1/2"));
        // After the delete only 雪碧 remains: quantity 1 and amount 1 × 2 = 2.
        const BillTotals t = WorkLineTotals(*f->dm, settings());
        QCOMPARE(t.quantity, 1.0);
        QCOMPARE(t.amount, 2.0);
    }

    // A bill's lines come whole at once, however many: the page shows them with their totals.
    void billLinesAreReadWhole() {
        // 300 lines are loaded, with 商品300 at row index 299, the last row.
        QStringList goods;
        for (int i = 1; i <= 300; ++i)
            goods << QStringLiteral("商品%1").arg(i);
        BillsFixture::saveBill(QStringLiteral("000001"), goods);
        const QString djh = BillsFixture::TodayPrefix + QStringLiteral("000001");
        LoadSavedBill(*f->dm, settings(), djh);
        // Opening the work lines after the load shows all 300 rows at once.
        OpenWorkLines(*f->dm, settings());
        QCOMPARE(f->dm->qsplsb.rowCount(), 300);
        QCOMPARE(f->dm->qsplsb.valueAt(299, QStringLiteral("spmc")).toString(), QStringLiteral("商品300"));
        // The summary view reads the saved lines by bill number and also returns all 300.
        OpenSummaryLines(*f->dm, djh);
        QCOMPARE(f->dm->qhzmx.rowCount(), 300);
        QCOMPARE(f->dm->qhzmx.valueAt(299, QStringLiteral("spmc")).toString(), QStringLiteral("商品300"));
    }

    void desksKeepTheirOwnLines() {
        AddLine(*f->dm, settings(), line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1")));
        // A second settings object, from its own ini file in the fixture folder, acts as desk B on
        // the same database.
        TGlobal other(f->db->folder() + QStringLiteral("/other.ini"));
        other.setDeskId(QStringLiteral("desk-b"));
        AddLine(*f->dm, other, line(QStringLiteral("雪碧"), QStringLiteral("2"), QStringLiteral("1")));
        // Emptying desk B's work lines leaves desk A's 可乐 line in place.
        EmptyWorkLines(*f->dm, other); // desk B starts a new bill
        QCOMPARE(workLines(), QStringLiteral("20240507000001/可乐/1/3"));
        AddLine(*f->dm, other, line(QStringLiteral("茶"), QStringLiteral("5"), QStringLiteral("1")));
        BillHeader h = header();
        // Saving from desk B takes only desk B's 茶 line; desk A still has its one work line
        // afterwards.
        QCOMPARE(SaveBill(*f->dm, other, h).outcome, SaveResult::Saved);
        QCOMPARE(f->rows("select spmc from x_djmxb"), QStringList{"茶"});
        QCOMPARE(workLines(), QStringLiteral("20240507000001/可乐/1/3"));
        QCOMPARE(WorkLineCount(*f->dm, settings()), 1);
        // Both desks can load the same saved bill: the work lines are keyed by desk and id.
        LoadSavedBill(*f->dm, settings(), BillsFixture::TodayPrefix + QStringLiteral("000001"));
        LoadSavedBill(*f->dm, other, BillsFixture::TodayPrefix + QStringLiteral("000001"));
        QCOMPARE(workLines(), workLines(QStringLiteral("desk-b")));
    }

    void lookups_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("first");
        QTest::newRow("customer by initials") << "customer"
                                              << "zsf" << int(Matches::One) << "张三丰";
        // Customers match by the start of the name or initials, so 三 in the middle of a name finds
        // none.
        QTest::newRow("customer middle of name") << "customer"
                                                 << "三" << int(Matches::None) << "";
        // 张 starts both 张三 and 张三丰, so there are many matches, with 张三 first.
        QTest::newRow("customer by name prefix") << "customer"
                                                 << "张" << int(Matches::Many) << "张三";
        // Empty text matches all three customers, and 李% comes first.
        QTest::newRow("customer empty: all") << "customer"
                                             << "" << int(Matches::Many) << "李%";
        // 李 still finds 李% by its name although its initials are null.
        QTest::newRow("customer NULL initials") << "customer"
                                                << "李" << int(Matches::One) << "李%";
        // Goods match anywhere in the name: 乐 finds both 可乐 and 快乐水.
        QTest::newRow("goods anywhere in name") << "goods"
                                                << "乐" << int(Matches::Many) << "可乐";
        QTest::newRow("goods by spec") << "goods"
                                       << "500" << int(Matches::One) << "可乐";
        QTest::newRow("goods by code") << "goods"
                                       << "XB" << int(Matches::One) << "雪碧";
        // % in the typed text matches only a literal percent sign, so only 100%果汁 is found.
        QTest::newRow("goods percent literal") << "goods"
                                               << "100%" << int(Matches::One) << "100%果汁";
        // _ is not a wildcard either, so a_b does not match a1b.
        QTest::newRow("goods underscore literal") << "goods"
                                                  << "a_b" << int(Matches::None) << "";
        // The remark was added without initials, and AddRemark gives it the initials jj.
        QTest::newRow("remark by initials") << "remark"
                                            << "jj" << int(Matches::One) << "加急";
        QTest::newRow("remark by text") << "remark"
                                        << "急" << int(Matches::One) << "加急";
    }
    void lookups() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, matches);
        f->exec(QStringLiteral(
            "insert into x_khmcb(khmc,khdh,pyzjh) values('张三','1','zs'),('张三丰','2','zsf'),"
            "('李%','3',null)"));
        f->exec(
            QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values('可乐','500ml','瓶',3,'KL'),"
                           "('快乐水','','瓶',4,'KLS'),('雪碧','','瓶',3,'XB'),('100%果汁','','盒',6,'GZ'),"
                           "('a1b','','个',1,'')"));
        // Rows inserted with raw SQL carry no sort keys, so the fixture fills them before looking
        // anything up.
        f->fillSortKeys();
        AddRemark(*f->dm, QStringLiteral("加急"));
        Matches found;
        SqlDataSet* result;
        if (kind == "customer") {
            found = LookupCustomer(*f->dm, {text, LikePattern::Prefix, BillHeaderCustomerSql(*f->dm)});
            result = &f->dm->qdckh;
        } else if (kind == "goods") {
            found = LookupGoods(*f->dm, text);
            result = &f->dm->qdcsp;
        } else {
            found = LookupRemarks(*f->dm, text);
            result = &f->dm->qdcbz;
        }
        QCOMPARE(int(found), matches);
        // A data set is opened only when something matched. For None its text is expected to read
        // empty.
        QCOMPARE(result->isOpen(), found != Matches::None);
        const QString field = kind == "customer" ? "khmc" : kind == "goods" ? "spmc" : "bzsm";
        QTEST(result->text(field), "first");
    }

    void saveBill() {
        // 李四 is already on file with initials ls, which the saved header copies as khzjh.
        f->exec(QStringLiteral("insert into x_khmcb(khmc,pyzjh) values('李四','ls')"));
        // Three lines of 2.5 × 2 = 5 give a total quantity of 6 and an amount of 15, with the
        // discount off, so zkhje is also 15.
        for (const QString& g : {QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("茶")})
            AddLine(*f->dm, settings(), line(g, QStringLiteral("2.5"), QStringLiteral("2")));
        const QStringList workIds = f->rows("select iid from x_djmxlsb order by iid");
        BillHeader h = header();
        h.remark = QStringLiteral("加急");
        const SaveResult saved = SaveBill(*f->dm, settings(), h);
        QCOMPARE(saved.outcome, SaveResult::Saved);
        QCOMPARE(saved.number, BillsFixture::TodayPrefix + QStringLiteral("000001"));
        // The saved lines keep the iids of the work lines they came from.
        QCOMPARE(f->rows("select iid from x_djmxb order by iid"), workIds);
        // Queue number "7" is saved as "007", and sj joins the header's date and time.
        QCOMPARE(f->rows("select distinct khmc, drq, sgdh, skfs, sj from x_djmxb"),
                 QStringList{"李四/2024-05-07/007/现金/2024-05-07 10:11:12"});
        // Totals come from the lines; the customer's initials from the customer.
        QCOMPARE(f->rows("select djh, khmc, khzjh, zsl, zje, zkhje, sgdh, bzsm, ssje from x_djhzb"),
                 QStringList{"20240507000001/李四/ls/6/15/15/007/加急/100"});
        // A remark saved with a bill goes on file once, with null initials.
        QCOMPARE(f->rows("select bzsm, pyzjh from x_bzsmb"), QStringList{"加急/<null>"});

        // Loaded back, changed and saved again: replaced, never doubled; the remark is kept once.
        EmptyWorkLines(*f->dm, settings());
        LoadSavedBill(*f->dm, settings(), saved.number);
        QCOMPARE(f->rows("select iid from x_djmxlsb order by iid"), workIds);
        // Deleting one of the three loaded lines leaves 2 lines: quantity 4 and amount 10.
        DeleteLine(*f->dm, settings(), workIds.first().toLongLong());
        // loadedNumber makes the save replace bill 000001: two saved lines remain, not five.
        h.loadedNumber = saved.number;
        QCOMPARE(SaveBill(*f->dm, settings(), h).outcome, SaveResult::Saved);
        QCOMPARE(f->count("x_djmxb"), 2);
        QCOMPARE(f->rows("select zsl, zje from x_djhzb"), QStringList{"4/10"});
        QCOMPARE(f->count("x_bzsmb"), 1);
    }

    void saveRefusals() {
        BillHeader h = header();
        // A save with no work lines returns Empty instead of throwing.
        QCOMPARE(SaveBill(*f->dm, settings(), h).outcome, SaveResult::Empty);
        AddLine(*f->dm, settings(), line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1")));
        h.queueNumber = QStringLiteral("A1");
        QVERIFY_THROWS_EXCEPTION(ConversionError, SaveBill(*f->dm, settings(), h));
        h = header();
        h.received = QStringLiteral("abc");
        QVERIFY_THROWS_EXCEPTION(ConversionError, SaveBill(*f->dm, settings(), h));
        // Neither refused save wrote a line or a header.
        QCOMPARE(f->count("x_djmxb") + f->count("x_djhzb"), 0);
        QCOMPARE(QueueNumberRefusal(QStringLiteral("A1")), QStringLiteral("排队序号只能是数字！"));
        QCOMPARE(QueueNumberRefusal(QStringLiteral("012")), QString());
        // The number after the longest queue number still fits: the next bill of the day gets one.
        QCOMPARE(QueueNumberRefusal(QString(18, QLatin1Char('9'))), QString());
        QCOMPARE(QueueNumberRefusal(QStringLiteral("1000000000000000000")), QString()); // numbered after it
        // 19 nines are past the successor of the longest 18-digit queue number, so they are
        // refused.
        QCOMPARE(QueueNumberRefusal(QString(19, QLatin1Char('9'))), QStringLiteral("排队序号最多18位数字！"));
        h = header();
        // A queue number over the limit is also refused by the save itself, with ConversionError.
        h.queueNumber = QString(20, QLatin1Char('9'));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SaveBill(*f->dm, settings(), h));
        QCOMPARE(f->count("x_djmxb") + f->count("x_djhzb"), 0);
    }

    // The line that takes the bill's total past the bound is refused when it is entered, not at the save;
    // the lines before it stay and the bill saves.
    void lineBeyondTheTotalBound_data() {
        QTest::addColumn<QStringList>("amounts"); // of the lines before
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("total"); // named by the refusal; empty when the line is written
        // 9999999999 + 0.99 is exactly 9999999999.99, the bound itself, so the line is accepted.
        QTest::newRow("the bound reached") << QStringList{"9999999999"} << "0.99"
                                           << "";
        // 9999999999 + 1 = 10000000000, named in the refusal with two decimals.
        QTest::newRow("a cent past") << QStringList{"9999999999"} << "1"
                                     << "10000000000.00";
        // 5000000000 + 4999999999.99 sit right at the bound, and adding 1 gives 10000000000.99.
        QTest::newRow("two lines below, the third past") << QStringList{"5000000000", "4999999999.99"} << "1"
                                                         << "10000000000.99";
        // The bound holds for the absolute value: -9999999999.99 - 0.01 = -10000000000.00 is
        // refused.
        QTest::newRow("negative past") << QStringList{"-9999999999.99"} << "-0.01"
                                       << "-10000000000.00";
        // The -5 brings the total to 9999999994.99, so adding 5 reaches exactly 9999999999.99 and
        // is accepted.
        QTest::newRow("room made by a negative line") << QStringList{"9999999999.99", "-5"} << "5"
                                                      << "";
    }
    void lineBeyondTheTotalBound() {
        QFETCH(QStringList, amounts);
        QFETCH(QString, added);
        QFETCH(QString, total);
        const auto lineOf = [](const QString& amount) {
            LineEntry e = line(QStringLiteral("可乐"), amount, QStringLiteral("1"));
            // The amount takes the text as given. QString::number with its default six significant
            // digits would turn 9999999999 into "1e+10".
            e.amount = amount;
            return e;
        };
        QString refusal;
        // Refusals of the earlier lines are caught too; none is expected, so a refusal left after
        // the loop can only come from the added line.
        for (const QString& amount : amounts) {
            try {
                AddLine(*f->dm, settings(), lineOf(amount));
            } catch (const ConversionError& error) {
                refusal = error.text();
            }
        }
        try {
            AddLine(*f->dm, settings(), lineOf(added));
        } catch (const ConversionError& error) {
            refusal = error.text();
        }
        // All earlier lines are stored; the added line is stored only when no total is named.
        QCOMPARE(f->count("x_djmxlsb"), amounts.size() + (total.isEmpty() ? 1 : 0));
        if (total.isEmpty()) {
            QCOMPARE(refusal, QString());
        } else {
            QCOMPARE(refusal, QStringLiteral("录入这一行后本单的合计金额将是%1，超出范围（绝对值不能大于"
                                             "9999999999.99），这一行没有录入！")
                                  .arg(total));
        }
        // Whether the added line was refused or not, the lines already stored save as a bill.
        QCOMPARE(SaveBill(*f->dm, settings(), header()).outcome, SaveResult::Saved);
    }

    // A changed line counts in place of what it was.
    void changedLineBeyondTheTotalBound() {
        LineEntry e = line(QStringLiteral("可乐"), QStringLiteral("9999999999"), QStringLiteral("1"));
        // Using the price text keeps the amount exact, where QString::number would give "1e+10".
        e.amount = e.price;
        AddLine(*f->dm, settings(), e);
        e.amount = QStringLiteral("0.5");
        AddLine(*f->dm, settings(), e);
        const qint64 second = f->rows("select iid from x_djmxlsb order by iid").last().toLongLong();
        e.amount = QStringLiteral("0.99");
        // The changed line counts 0.99 in place of 0.5: 9999999999 + 0.99 sits at the bound and is
        // accepted.
        ModifyLine(*f->dm, settings(), e, second);
        e.amount = QStringLiteral("1");
        // 9999999999 + 1 is past the bound, so the change is refused and the line keeps 0.99.
        QVERIFY_THROWS_EXCEPTION(ConversionError, ModifyLine(*f->dm, settings(), e, second));
        QCOMPARE(f->rows("select je from x_djmxlsb order by iid"), (QStringList{"9999999999", "0.99"}));
    }

    void failedSaveLeavesOldBill_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("lines") << "x_djmxb";
        QTest::newRow("header") << "x_djhzb";
        QTest::newRow("remark") << "x_bzsmb";
    }
    void failedSaveLeavesOldBill() {
        QFETCH(QString, table);
        // The old bill has one line, 旧, and a header with customer 张三 and quantity 1.
        f->saveBill(QStringLiteral("000001"), {QStringLiteral("旧")});
        const QString number = BillsFixture::TodayPrefix + QStringLiteral("000001");
        LoadSavedBill(*f->dm, settings(), number);
        AddLine(*f->dm, settings(), line(QStringLiteral("新"), QStringLiteral("3"), QStringLiteral("1")));
        f->failInserts(table);
        BillHeader h = header();
        h.remark = QStringLiteral("备");
        h.loadedNumber = number;
        // A failed insert into any one of the three tables rolls back the whole replace.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveBill(*f->dm, settings(), h));
        QCOMPARE(f->rows("select spmc from x_djmxb"), QStringList{"旧"});
        QCOMPARE(f->rows("select khmc, zsl from x_djhzb"), QStringList{"张三/1"});
        // No work line is left carrying a save time after the failed save.
        QCOMPARE(f->count("x_djmxlsb", "sj is not null"), 0);
    }

    void takenNumberIsRenumbered() {
        // Another desk saved a bill under the number this desk's new bill carries.
        f->saveBill(QStringLiteral("000001"), {QStringLiteral("别人的")});
        AddLine(*f->dm, settings(), line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1")));
        const SaveResult result = SaveBill(*f->dm, settings(), header());
        // A Renumbered outcome saves nothing: x_djmxb still holds only the other desk's line, and
        // this desk's work lines now carry 000002.
        QCOMPARE(result.outcome, SaveResult::Renumbered);
        QCOMPARE(result.number, BillsFixture::TodayPrefix + QStringLiteral("000002"));
        QCOMPARE(f->rows("select spmc from x_djmxb"), QStringList{"别人的"});
        QCOMPARE(workLines(), QStringLiteral("20240507000002/可乐/1/3"));
        // The queue number is drawn again with the bill number: no two bills of a day share one.
        QCOMPARE(result.queueNumber, QStringLiteral("008"));
        BillHeader again = header();
        again.queueNumber = result.queueNumber;
        // A second save, with the new queue number, is the one that stores the bill. The fixture's
        // bill keeps 007, and this bill takes 008.
        QCOMPARE(SaveBill(*f->dm, settings(), again).outcome, SaveResult::Saved);
        QCOMPARE(f->rows("select sgdh from x_djhzb order by sgdh"), (QStringList{"007", "008"}));
    }

    void savesOfTwoDesksAtOnce() {
        // The test needs a second connection from another thread, which the test only runs on
        // Postgres.
        if (f->kind() != Dialect::Kind::Postgres)
            QSKIP("one connection per process on the embedded database");
        // Desk B's save holds its lock and writes bill 000001 while desk A's new bill of the same
        // number is saved: A waits for B, then finds the number taken.
        AddLine(*f->dm, settings(), line(QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("1")));
        QSemaphore locked;
        const ConnectionParams params = f->db->params();
        // Desk B runs on its own thread with its own named connection. It takes the table lock
        // inside a transaction and only then releases the semaphore.
        QThread* deskB = QThread::create([&locked, params] {
            {
                QSqlDatabase db = openConnection(params, QStringLiteral("deskB"));
                db.transaction();
                QSqlQuery q(db);
                // share row exclusive conflicts with itself and with row writes on x_djhzb, so
                // desk A's save blocks until desk B commits.
                q.exec(QStringLiteral("lock table x_djhzb in share row exclusive mode"));
                locked.release();
                // Writes only once desk A waits for the lock (or after five seconds).
                for (int tries = 0; tries < 500; ++tries) {
                    q.exec(QStringLiteral("select count(*) from pg_locks where not granted and "
                                          "relation = 'x_djhzb'::regclass"));
                    if (q.next() && q.value(0).toInt() > 0)
                        break;
                    QThread::msleep(10);
                }
                // Desk B writes bill 000001 with queue number 007, the same number and queue desk
                // A's new bill carries.
                q.exec(QStringLiteral("insert into x_djhzb(djh,khmc,drq,sgdh) "
                                      "values('20240507000001','乙','2024-05-07','007')"));
                q.exec(QStringLiteral("insert into x_djmxb(djh,spmc) values('20240507000001','乙的')"));
                db.commit();
            }
            // The connection is removed only after the scope that held the QSqlDatabase and
            // QSqlQuery has closed, so no handle to it is left open.
            QSqlDatabase::removeDatabase(QStringLiteral("deskB"));
        });
        deskB->start();
        // Desk A's save starts only once desk B holds the lock.
        locked.acquire();
        const SaveResult result = SaveBill(*f->dm, settings(), header());
        deskB->wait();
        delete deskB;
        // Desk A waited and then found 000001 taken, so nothing of A's was saved and only B's line
        // is in x_djmxb.
        QCOMPARE(result.outcome, SaveResult::Renumbered);
        QCOMPARE(f->rows("select spmc from x_djmxb"), QStringList{"乙的"});
        QCOMPARE(result.queueNumber, QStringLiteral("008"));
        BillHeader again = header();
        again.queueNumber = result.queueNumber;
        QCOMPARE(SaveBill(*f->dm, settings(), again).outcome, SaveResult::Saved);
        QCOMPARE(f->rows("select sgdh from x_djhzb order by sgdh"), (QStringList{"007", "008"}));
    }

    void deleteBill() {
        f->saveBill(QStringLiteral("000001"), {QStringLiteral("甲"), QStringLiteral("乙")});
        f->saveBill(QStringLiteral("000002"), {QStringLiteral("丙")});
        const QString number = BillsFixture::TodayPrefix + QStringLiteral("000001");
        LoadSavedBill(*f->dm, settings(), number);
        QVERIFY(IsSavedBill(*f->dm, number));
        DeleteBill(*f->dm, settings(), number);
        QVERIFY(!IsSavedBill(*f->dm, number));
        QCOMPARE(f->rows("select spmc from x_djmxb"), QStringList{"丙"});
        // Deleting the loaded bill also empties this desk's work lines.
        QCOMPARE(WorkLineCount(*f->dm, settings()), 0);
    }

    void neighbours_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("neighbour");
        // 000006 is not saved; its previous bill is 000005.
        QTest::newRow("previous of a new bill") << "20240507000006" << -1 << "20240507000005";
        // 000003 does not exist and 000004 belongs to another day, so the next bill after 000002
        // is 000005.
        QTest::newRow("next over a gap") << "20240507000002" << 1 << "20240507000005";
        QTest::newRow("previous over a gap") << "20240507000005" << -1 << "20240507000002";
        QTest::newRow("before the first") << "20240507000001" << -1 << "";
        QTest::newRow("after the last") << "20240507000005" << 1 << "";
        QTest::newRow("serial 9 to 10") << "20240507000009" << 1 << "20240507000010";
        // With the day given as 2024-05-07, serial 000003 from another day's number finds 000002
        // of that day.
        QTest::newRow("another day's number") << "20240101000003" << -1 << "20240507000002";
    }
    void neighbours() {
        QFETCH(QString, number);
        QFETCH(int, direction);
        // Bills 000001, 000002, 000005, 000009 and 000010 are saved today, and 000004 on the day
        // before.
        for (const char* serial : {"000001", "000002", "000005", "000009", "000010"})
            f->saveBill(QLatin1String(serial), {QStringLiteral("茶")});
        f->saveBill(QStringLiteral("000004"), {QStringLiteral("茶")}, QStringLiteral("2024-05-06"));
        // Except in the 9-to-10 row, only the headers of 000009 and 000010 are deleted, and 000005
        // then counts as the last bill. Their lines alone do not make them neighbours.
        if (QString(QTest::currentDataTag()) != "serial 9 to 10")
            f->exec(QStringLiteral("delete from x_djhzb where djh in ('20240507000009','20240507000010')"));
        QTEST(NeighbourBill(*f->dm, number, direction, QDate(2024, 5, 7)), "neighbour");
    }

    void savedHeader() {
        f->saveBill(QStringLiteral("000001"), {QStringLiteral("茶"), QStringLiteral("水")});
        const SavedHeader h = ReadSavedHeader(*f->dm, BillsFixture::TodayPrefix + QStringLiteral("000001"));
        QVERIFY(h.found);
        QCOMPARE(QStringList({h.salesman, h.payMethod, h.received, h.change, h.remark, h.tableNumber}),
                 QStringList({"业务乙", "微信", "100", "80", "加急", "8号"}));
        // An unknown number is reported as not found rather than thrown.
        QVERIFY(!ReadSavedHeader(*f->dm, QStringLiteral("x")).found);
    }

    void remarks() {
        AddRemark(*f->dm, QStringLiteral("少冰"));
        // A duplicate remark is stored again: the list then holds two rows.
        AddRemark(*f->dm, QStringLiteral("少冰"));
        OpenRemarkList(*f->dm);
        QCOMPARE(f->dm->qbzcx.recordCount(), 2);
        // Deletes the remark at the list's current row by its iid; one 少冰 row remains, with the
        // initials sb.
        DeleteRemark(*f->dm, f->dm->qbzcx.value(QStringLiteral("iid")).toLongLong());
        QCOMPARE(f->rows("select bzsm, pyzjh from x_bzsmb"), QStringList{"少冰/sb"});
        DeleteAllRemarks(*f->dm);
        QCOMPARE(f->count("x_bzsmb"), 0);
    }
};

QTEST_GUILESS_MAIN(TestBillRules)
#include "tst_billrules.moc"
