// The receipt rules: the list and its total, a new receipt with its number and checks, the delete,
// and the remembered summary texts. Run with MR_RECEIPT_DESK set, the program is a second desk that
// saves receipts on the database the variables name.
#include "FinanceFixture.h"
#include "finance/rules/Receipts.h"
#include "finance/rules/SummaryTexts.h"
#include "platform/data/AppError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// Builds a valid receipt whose fields run summary, amount, date, customer, phone and manual
// number. The summary 预付款, the fixture's day, the phone and SD-1 are fixed, so each test varies
// only the amount or customer it checks; save() shows where these land (zy, djrq, lxdh, sddh).
NewReceipt receipt(const QString& amount = QStringLiteral("100"),
                   const QString& customer = QStringLiteral("甲公司")) {
    return {QStringLiteral("预付款"), amount, FinanceFixture::Today, customer, QStringLiteral("13800000000"),
            QStringLiteral("SD-1")};
}

// The amounts are powers of two, so every total names exactly which receipts were counted: 14 = 2
// + 4 + 8 is the 05-01 receipt and both of 05-31. The last receipt is of another kind, and its 32
// is in no expected total: "everything" is 1 + 2 + 4 + 8 + 16 = 31.
void addSampleReceipts() {
    FinanceFixture::addReceipt("HK24043000100001", "甲公司", "2024-04-30", 1);
    FinanceFixture::addReceipt("HK24050100100001", "甲公司", "2024-05-01", 2);
    FinanceFixture::addReceipt("HK24053100100002", "甲公司", "2024-05-31", 4);
    FinanceFixture::addReceipt("HK24053100100001", "乙商行", "2024-05-31", 8);
    FinanceFixture::addReceipt("HK24060100100001", "甲公司", "2024-06-01", 16);
    FinanceFixture::addReceipt("HK24051000100001", "甲公司", "2024-05-10", 32, "预付款");
}

// The environment that makes a child process a desk on this test's database.
QProcessEnvironment deskEnvironment(const ConnectionParams& p, int count) {
    // The child inherits the parent's variables. The desk count that main() looks for and each
    // connection parameter are added on top as text.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MR_RECEIPT_DESK"), QString::number(count));
    env.insert(QStringLiteral("MR_DESK_DRIVER"), p.driver);
    env.insert(QStringLiteral("MR_DESK_DATABASE"), p.database);
    env.insert(QStringLiteral("MR_DESK_HOST"), p.host);
    env.insert(QStringLiteral("MR_DESK_PORT"), QString::number(p.port));
    env.insert(QStringLiteral("MR_DESK_USER"), p.user);
    env.insert(QStringLiteral("MR_DESK_PASSWORD"), p.password);
    return env;
}

// A second desk: saves the receipts one by one on its own connection, at the fixture's time.
int runDesk(int count) {
    // Reads back what deskEnvironment wrote. A missing or non-numeric port becomes 0 through
    // toInt.
    ConnectionParams p;
    p.driver = qEnvironmentVariable("MR_DESK_DRIVER");
    p.database = qEnvironmentVariable("MR_DESK_DATABASE");
    p.host = qEnvironmentVariable("MR_DESK_HOST");
    p.port = qEnvironmentVariable("MR_DESK_PORT").toInt();
    p.user = qEnvironmentVariable("MR_DESK_USER");
    p.password = qEnvironmentVariable("MR_DESK_PASSWORD");
    // Any std::exception, from the connection or from a save, ends the desk with exit code 1 and
    // its message on stderr. The parent forwards that channel and expects exit code 0 from every
    // desk.
    try {
        TDemoDM dm;
        dm.ConnectWith(p);
        // The child pins its own clock to the fixture's day, so its numbers come from the same
        // HK240507 sequence the parent draws on, and the saves really compete.
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
        // Customer 乙商行 and operator 006 set the desks' rows apart from the parent's 甲公司 / 005
        // rows.
        for (int i = 0; i < count; ++i)
            SaveReceipt(dm, receipt(QStringLiteral("1"), QStringLiteral("乙商行")), QStringLiteral("006"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

// Each test function gets a new FinanceFixture in init() and drops it in cleanup(), so every test
// starts from the fixture's own state.
class TestReceipts : public QObject {
    Q_OBJECT
    std::unique_ptr<FinanceFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<FinanceFixture>(); }
    void cleanup() { f.reset(); }

    // Both days are included and each is optional; only receipts of the receivable kind are listed
    // and counted; the customer matches anywhere in the name, literally.
    void list_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<double>("total");
        // The 05-10 receipt lies inside May but is of the other kind, so it is neither listed nor
        // counted. Expected lists are in ascending number order, not the order addSampleReceipts
        // inserted them (…0002 before …0001 on 05-31).
        QTest::newRow("month") << ""
                               << "2024-05-01"
                               << "2024-05-31"
                               << QStringList{"HK24050100100001", "HK24053100100001", "HK24053100100002"}
                               << 14.0;
        // Unpadded month and day give the same result as the padded row.
        QTest::newRow("one-digit days")
            << ""
            << "2024-5-1"
            << "2024-5-31" << QStringList{"HK24050100100001", "HK24053100100001", "HK24053100100002"} << 14.0;
        QTest::newRow("everything") << ""
                                    << ""
                                    << ""
                                    << QStringList{"HK24043000100001", "HK24050100100001", "HK24053100100001",
                                                   "HK24053100100002", "HK24060100100001"}
                                    << 31.0;
        // From 05-31 onward, inclusive: 4 + 8 + 16 = 28.
        QTest::newRow("from only") << ""
                                   << "2024-05-31"
                                   << ""
                                   << QStringList{"HK24053100100001", "HK24053100100002", "HK24060100100001"}
                                   << 28.0;
        // Up to 04-30, inclusive: only the first receipt, 1.
        QTest::newRow("to only") << ""
                                 << ""
                                 << "2024-04-30" << QStringList{"HK24043000100001"} << 1.0;
        // 公司 is found inside 甲公司 but not in 乙商行: 2 + 4 = 6.
        QTest::newRow("part of the name")
            << "公司"
            << "2024-05-01"
            << "2024-05-31" << QStringList{"HK24050100100001", "HK24053100100002"} << 6.0;
        // A typed % is matched as a character, not as a wildcard, so no customer matches.
        QTest::newRow("wildcard typed") << "%"
                                        << ""
                                        << "" << QStringList{} << 0.0;
        // A from day after the to day is no error: it lists nothing and totals 0.
        QTest::newRow("reversed") << ""
                                  << "2024-05-31"
                                  << "2024-05-01" << QStringList{} << 0.0;
    }
    void list() {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, listed);
        QFETCH(double, total);
        addSampleReceipts();
        // OpenReceipts returns the total and leaves the listed rows open on the data module, where
        // f->listed() reads them. The filter runs customer, from, to.
        QCOMPARE(OpenReceipts(*f->dm, {customer, from, to}), total);
        QCOMPARE(f->listed(), listed);
    }

    // A day that is not a date changes nothing: the list shown stays, with its total.
    void badDayChangesNothing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("words") << "五月"
                               << "2024-05-31";
        QTest::newRow("month 13") << "2024-05-01"
                                  << "2024-13-01";
        QTest::newRow("injection") << "2024-05-01' or '1'='1"
                                   << "";
    }
    void badDayChangesNothing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        addSampleReceipts();
        // A good query comes first, so the failed one has a list to leave in place.
        OpenReceipts(*f->dm, {{}, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")});
        // The quoted text is refused as not a date, like 五月 and month 13.
        QVERIFY_THROWS_EXCEPTION(ConversionError, OpenReceipts(*f->dm, {{}, from, to}));
        QVERIFY(f->dm->qsrcx.isOpen());
        QCOMPARE(f->listed().size(), 3);
    }

    void totalsInTheGeneralFormat_data() {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("shown");
        // No receipts total 0, shown as "0".
        QTest::newRow("none") << QList<double>{} << "0";
        // In doubles 0.1 + 0.2 is not exactly 0.3, yet the general format shows 0.3.
        QTest::newRow("tenths") << QList<double>{0.1, 0.2} << "0.3";
        QTest::newRow("large") << QList<double>{12345678.9} << "12345678.9";
        // 100 + (−100.5) = −0.5: refunds are negative amounts and lower the total.
        QTest::newRow("refund") << QList<double>{100, -100.5} << "-0.5";
    }
    void totalsInTheGeneralFormat() {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, shown);
        // Numbers run HK24050700100001, …02 and so on. The single %1 digit suits fewer than ten
        // amounts.
        for (int i = 0; i < amounts.size(); ++i)
            FinanceFixture::addReceipt(QStringLiteral("HK2405070010000%1").arg(i + 1), "甲", "2024-05-07",
                                       amounts[i]);
        // An empty filter takes every date and customer.
        QCOMPARE(Convert::generalText(OpenReceipts(*f->dm, {})), shown);
    }

    void deleteReceipt() {
        addSampleReceipts();
        // Opening May leaves the first listed row current: HK24050100100001, with 2. Its iid is
        // what gets deleted.
        OpenReceipts(*f->dm, {{}, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")});
        DeleteReceipt(*f->dm, f->dm->qsrcx.value(QStringLiteral("iid")).toLongLong());
        // 14 − 2 = 12, and the deleted number is gone from the list.
        QCOMPARE(OpenReceipts(*f->dm, {{}, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")}),
                 12.0);
        QCOMPARE(f->listed(), (QStringList{"HK24053100100001", "HK24053100100002"}));
    }

    // The checks in their order: each one stops before the next is looked at.
    void refusals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "金额不能为空！";
        // With an amount, the date is checked next, although the customer is empty too.
        QTest::newRow("amount") << "1"
                                << ""
                                << ""
                                << "登记日期不能为空！";
        QTest::newRow("no customer") << "1"
                                     << "2024-05-07"
                                     << ""
                                     << "客户名称不能为空，请先选择客户！";
        // A customer alone does not skip the amount check.
        QTest::newRow("only the customer") << ""
                                           << ""
                                           << "甲"
                                           << "金额不能为空！";
        QTest::newRow("amount of spaces") << "   "
                                          << "2024-05-07"
                                          << "甲"
                                          << "金额不能为空！";
        // Ideographic spaces (U+3000) and a tab are blank as well.
        QTest::newRow("amount of wide spaces and a tab") << "\u3000\t\u3000"
                                                         << "2024-05-07"
                                                         << "甲"
                                                         << "金额不能为空！";
        // A customer of spaces is as empty as none.
        QTest::newRow("blank customer") << "1"
                                        << "2024-05-07"
                                        << "   "
                                        << "客户名称不能为空，请先选择客户！";
        // An empty refusal means the receipt passes. Summary, phone and manual number are empty in
        // every row, so none of them is a condition.
        QTest::newRow("complete") << "1"
                                  << "2024-05-07"
                                  << "甲"
                                  << "";
    }
    void refusals() {
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, customer);
        QFETCH(QString, refusal);
        // ReceiptRefusal gets only the receipt, no data module, and returns the first failing
        // check's message or an empty string.
        QCOMPARE(ReceiptRefusal({{}, amount, date, customer, {}, {}}), refusal);
    }

    // "华联超市 " is 华联超市: the receipt counts in that customer's list and statement.
    void customerTrimmed() {
        // The trailing space is stripped before storing.
        SaveReceipt(*f->dm, receipt(QStringLiteral("5"), QStringLiteral("华联超市 ")), QStringLiteral("005"));
        QCOMPARE(FinanceFixture::rows("select khmc from x_hkb"), QStringList{"华联超市"});
    }

    // A saved receipt carries every box, the operator and the receivable kind; numbers follow the
    // day's highest, and other days' numbers do not count.
    void save() {
        // A higher number on 05-06 does not raise 05-07's: the first save of the day gets …00001.
        FinanceFixture::addReceipt("HK24050600100007", "甲", "2024-05-06", 1);
        QCOMPARE(SaveReceipt(*f->dm, receipt(), QStringLiteral("005")), QStringLiteral("HK24050700100001"));
        // With …00012 on 05-07, the next save takes …00013: one above the day's highest, not one
        // above the last save.
        FinanceFixture::addReceipt("HK24050700100012", "甲", "2024-05-07", 1);
        QCOMPARE(SaveReceipt(*f->dm, receipt(QStringLiteral("-50")), QStringLiteral("005")),
                 QStringLiteral("HK24050700100013"));
        // Filtering on operator 005 and 甲公司 leaves out the fixture's 甲 rows. qkdh stays empty and
        // bz holds 应收款, the kind the list counts.
        QCOMPARE(
            FinanceFixture::rows("select zddh, sddh, qkdh, zy, hkje, djrq, czy, lxdh, khmc, bz from x_hkb "
                                 "where czy='005' and khmc='甲公司' order by zddh"),
            (QStringList{"HK24050700100001/SD-1//预付款/100/2024-05-07/005/13800000000/甲公司/应收款",
                         "HK24050700100013/SD-1//预付款/-50/2024-05-07/005/13800000000/甲公司/应收款"}));
    }

    // An amount or a day that does not convert writes nothing, the summary text included.
    void badInputWritesNothing_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::newRow("letters") << "abc"
                                 << "2024-05-07";
        // "nan", "inf" and "1e999" (beyond a double) are refused as not converting, not taken as
        // numbers.
        QTest::newRow("not a number") << "nan"
                                      << "2024-05-07";
        QTest::newRow("infinite") << "inf"
                                  << "2024-05-07";
        QTest::newRow("overflow") << "1e999"
                                  << "2024-05-07";
        // 2024-02-30 is not a day.
        QTest::newRow("bad day") << "1"
                                 << "2024-02-30";
    }
    void badInputWritesNothing() {
        QFETCH(QString, amount);
        QFETCH(QString, date);
        NewReceipt r = receipt(amount);
        r.date = date;
        QVERIFY_THROWS_EXCEPTION(ConversionError, SaveReceipt(*f->dm, r, QStringLiteral("005")));
        // Both the receipt table and the summary texts stay empty: the 预付款 of a failed save is not
        // remembered.
        QCOMPARE(FinanceFixture::rows("select count(*) from x_hkb"), QStringList{"0"});
        QCOMPARE(FinanceFixture::rows("select count(*) from x_zyb"), QStringList{"0"});
    }

    // The amount is stored to the cent by the money rule (halves up, negatives cut toward zero); one
    // that comes to 0.00 would be an empty receipt and writes nothing.
    void amountsToTheCent_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored"); // empty: refused
        // From SaveReceipt, blanks come back with the zero message, although ReceiptRefusal calls
        // them empty.
        QTest::newRow("spaces") << "   "
                                << "";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("zero cents") << "0.00"
                                    << "";
        QTest::newRow("minus zero") << "-0"
                                    << "";
        QTest::newRow("under half a cent") << "0.004"
                                           << "";
        // −0.005 is cut toward zero to 0.00 and refused, where 0.005 rounds up to 0.01.
        QTest::newRow("minus half a cent") << "-0.005"
                                           << "";
        // −0.009 is also cut to 0.00, not to −0.01.
        QTest::newRow("minus almost a cent") << "-0.009"
                                             << "";
        QTest::newRow("half a cent") << "0.005"
                                     << "0.01";
        // −0.015 gives −0.01: on the negative side the half is cut, not rounded away from zero.
        QTest::newRow("minus a cent and a half") << "-0.015"
                                                 << "-0.01";
        // Surrounding spaces are trimmed before conversion.
        QTest::newRow("a cent") << " 0.01 "
                                << "0.01";
    }
    void amountsToTheCent() {
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        if (stored.isEmpty()) {
            // A save that goes through fails the row, and an InputError must carry the zero
            // message. Any other exception is not caught here and fails the test.
            try {
                SaveReceipt(*f->dm, receipt(amount), QStringLiteral("005"));
                QFAIL("saved");
            } catch (const InputError& e) {
                QCOMPARE(e.text(), QStringLiteral("金额不能为零！"));
            }
            QCOMPARE(FinanceFixture::rows("select count(*) from x_hkb"), QStringList{"0"});
            QCOMPARE(FinanceFixture::rows("select count(*) from x_zyb"), QStringList{"0"});
            return;
        }
        SaveReceipt(*f->dm, receipt(amount), QStringLiteral("005"));
        QCOMPARE(FinanceFixture::rows("select hkje from x_hkb"), QStringList{stored});
    }

    // The number is the day's of the save, not of the moment the dialog was opened.
    void numberOfTheDayOfTheSave() {
        FinanceFixture::addReceipt("HK24050700100003", "甲", "2024-05-07", 1);
        // The clock moves to 5 seconds past midnight on 05-08, so the …00003 of 05-07 does not
        // count and the new day starts at …00001.
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 8), QTime(0, 0, 5)));
        QCOMPARE(SaveReceipt(*f->dm, receipt(), QStringLiteral("005")), QStringLiteral("HK24050800100001"));
    }

    // Two other desks save at the same time as this one: every receipt gets its own number.
    void desksNeverShareANumber() {
        // Each desk and this process save 15 receipts: 45 in all.
        const int each = 15;
        QList<QProcess*> desks;
        for (int i = 0; i < 2; ++i) {
            // The child runs this same executable with no arguments, and its environment makes
            // main() run runDesk instead of the tests. The QProcess objects are children of this
            // test object.
            auto* desk = new QProcess(this);
            desk->setProcessEnvironment(deskEnvironment(f->db->params(), each));
            desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            desk->start(QCoreApplication::applicationFilePath(), {});
            // All desks start before this process saves, so the three save loops overlap.
            QVERIFY(desk->waitForStarted());
            desks << desk;
        }
        for (int i = 0; i < each; ++i)
            SaveReceipt(*f->dm, receipt(QStringLiteral("1")), QStringLiteral("005"));
        for (QProcess* desk : desks) {
            // Each desk has up to 60 seconds to finish.
            QVERIFY(desk->waitForFinished(60000));
            QCOMPARE(desk->exitCode(), 0);
        }
        const QStringList numbers = FinanceFixture::rows("select zddh from x_hkb order by zddh");
        QCOMPARE(numbers.size(), 3 * each);
        // 45 rows with 45 distinct numbers: no save was lost and no two shared a number.
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 3 * each);
        // Sorted, the last must be HK24050700100045. Forty-five distinct numbers of one day whose
        // highest is 45 can only be 1 to 45, so there are no gaps either. %1 yields the right
        // width only while 3 * each has two digits.
        QCOMPARE(numbers.last(), QStringLiteral("HK240507001000%1").arg(3 * each));
    }

    // A summary text is remembered once; an empty one never.
    void summaryTextsRemembered() {
        // Two saves with the same summary leave one x_zyb row. A third with an empty summary adds
        // none, yet all three receipts are written.
        SaveReceipt(*f->dm, receipt(), QStringLiteral("005"));
        SaveReceipt(*f->dm, receipt(), QStringLiteral("005"));
        NewReceipt none = receipt();
        none.summary.clear();
        SaveReceipt(*f->dm, none, QStringLiteral("005"));
        QCOMPARE(FinanceFixture::rows("select zymc from x_zyb"), QStringList{"预付款"});
        QCOMPARE(FinanceFixture::rows("select count(*) from x_hkb"), QStringList{"3"});
    }

    // The dialog's look-up takes texts that begin with the typed text; the picker's search those that
    // contain it; both match the typed text literally.
    void summaryLookups_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("searched");
        // 预付 begins only 预付款: one prefix match, and searching inside finds the same.
        QTest::newRow("one") << "预付" << int(Matches::One) << QStringList{"预付款"} << QStringList{"预付款"};
        // 货款 begins two texts; searching inside also finds 退货款.
        QTest::newRow("many") << "货款" << int(Matches::Many) << QStringList{"货款", "货款100%"}
                              << QStringList{"货款", "货款100%", "退货款"};
        // No text begins with 款, so the look-up finds nothing and leaves qzy closed, while all
        // four contain it.
        QTest::newRow("none") << "款" << int(Matches::None) << QStringList{}
                              << QStringList{"货款", "货款100%", "退货款", "预付款"};
        // % is a literal character: only 货款100% contains it.
        QTest::newRow("percent literal")
            << "%" << int(Matches::None) << QStringList{} << QStringList{"货款100%"};
        // Empty typed text matches everything. Lists come in the order 货款, 货款100%, 退货款, 预付款, not
        // the order they were remembered.
        QTest::newRow("everything") << "" << int(Matches::Many)
                                    << QStringList{"货款", "货款100%", "退货款", "预付款"}
                                    << QStringList{"货款", "货款100%", "退货款", "预付款"};
    }
    void summaryLookups() {
        QFETCH(QString, typed);
        QFETCH(int, matches);
        QFETCH(QStringList, found);
        QFETCH(QStringList, searched);
        for (const char* text : {"预付款", "货款", "退货款", "货款100%"})
            RememberSummaryText(*f->dm, QString::fromUtf8(text));
        // Reads the open qzy rows. A closed query gives an empty list, which the None rows expect
        // after the look-up.
        const auto texts = [this] {
            QStringList out;
            if (f->dm->qzy.isOpen())
                for (int r = 0; r < f->dm->qzy.recordCount(); ++r)
                    out << f->dm->qzy.valueAt(r, QStringLiteral("zymc")).toString();
            return out;
        };
        QCOMPARE(int(LookupSummaryTexts(*f->dm, typed)), matches);
        // The look-up opens qzy only when it finds something.
        QCOMPARE(f->dm->qzy.isOpen(), matches != int(Matches::None));
        QCOMPARE(texts(), found);
        // The search opens qzy even where the look-up left it closed.
        SearchSummaryTexts(*f->dm, typed);
        QCOMPARE(texts(), searched);
    }

    void deleteSummaryText() {
        RememberSummaryText(*f->dm, QStringLiteral("货款"));
        RememberSummaryText(*f->dm, QStringLiteral("预付款"));
        // The empty search lists both texts with 货款 first and current. Its iid is deleted, leaving
        // 预付款.
        SearchSummaryTexts(*f->dm, {});
        DeleteSummaryText(*f->dm, f->dm->qzy.value(QStringLiteral("iid")).toLongLong());
        QCOMPARE(FinanceFixture::rows("select zymc from x_zyb"), QStringList{"预付款"});
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set only in child desks: the process saves its receipts and exits with runDesk's code, and
    // never runs the tests.
    if (qEnvironmentVariableIsSet("MR_RECEIPT_DESK"))
        return runDesk(qEnvironmentVariableIntValue("MR_RECEIPT_DESK"));
    TestReceipts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_receipts.moc"
