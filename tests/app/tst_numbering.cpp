// Per-day serial numbers against a real database: topic groups, bill queue, bill and receipt numbers.
#include "AppGlobals.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/temp.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <QSqlDatabase>
#include <QTest>
#include <memory>

using Rows = QList<QStringList>;

namespace {

// Lets storedValueNotANumber name the numbering function under test as a data column.
enum class Numbering { TopicNumber, TopicPosition, QueueNumber, BillNumber, ReceiptNumber };

// The same day as the fixed clock set in initTestCase, so rows dated Today count as today's rows.
const QString Today = QStringLiteral("2024-05-07");

// Inserts rows straight into a table, one text per column (the database converts to the column).
void insertRows(const QString& table, const QStringList& columns, const Rows& rows) {
    // Uses the application's connection name, so the rows land where the numbering functions read.
    Query q(TDemoDM::democnn);
    // Builds one statement for all rows: {"drq", "sgdh"} gives "insert into t(drq,sgdh)
    // values(:drq,:sgdh)", the first ':' from the pattern and the others from the join.
    q.setSql(QStringLiteral("insert into %1(%2) values(:%3)")
                 .arg(table, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:"))));
    // The statement is rebound and run once per row; each row needs at least as many texts as
    // there are columns.
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            q.bind(columns[i], row[i]);
        q.exec();
    }
}

// Topic groups as drq, dqyt, zdhm, pxid.
void insertGroups(const Rows& groups) {
    insertRows(QStringLiteral("x_waitbhz"), {"drq", "dqyt", "zdhm", "pxid"}, groups);
}

// Puts every result into text, the topic position through QString::number, so one
// QVERIFY_THROWS_EXCEPTION covers all five functions; the topic and day are fixed.
QString runNumbering(TDemoDM& dm, Numbering which) {
    switch (which) {
    case Numbering::TopicNumber:
        return GetTopicNumber(dm, QStringLiteral("新议题"), Today);
    case Numbering::TopicPosition:
        return QString::number(GetTopicPosition(dm, QStringLiteral("新议题"), Today));
    case Numbering::QueueNumber:
        return MakeBillQueueNumber(dm);
    case Numbering::BillNumber:
        return MakeBillNumber(dm);
    case Numbering::ReceiptNumber:
        return MakeReceiptNumber(dm);
    }
    return {};
}

} // namespace

// One AppGlobals serves every test; init empties the tables read by the numbering functions before
// each test, so each starts with no rows.
class TstNumbering : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> app;

private slots:
    // The fixed clock makes the day used by the queue, bill and receipt numbers the same as Today,
    // so expected numbers can be written out in full.
    void initTestCase() {
        app = std::make_unique<AppGlobals>();
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30)));
    }

    // Deletes through the same connection as the tests; the order of the tables does not matter,
    // as each delete is separate.
    void init() {
        Query q(TDemoDM::democnn);
        for (const char* table : {"x_waitbhz", "x_djhzb", "x_djmxb", "x_hkb"}) {
            q.setSql(QStringLiteral("delete from ") + QLatin1String(table));
            q.exec();
        }
    }

    // The clock is freed before app goes, so no later code sees the fixed time.
    void cleanupTestCase() {
        Convert::setFixedNow({});
        app.reset();
    }

    // A new topic gets the day's highest zdhm plus one, padded to five digits, and the day's
    // highest pxid plus one; a topic already in the day gets its own stored values; rows of other
    // days are ignored.
    void topicGroups_data() {
        QTest::addColumn<Rows>("groups");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("position");
        QTest::newRow("first of the day") << Rows{} << "议题甲" << Today << "00001" << 1;
        QTest::newRow("other days only")
            << Rows{{"2024-05-06", "议题甲", "00004", "4"}, {"2024-05-08", "议题乙", "00002", "2"}}
            << "议题甲" << Today << "00001" << 1;
        QTest::newRow("next new topic")
            << Rows{{Today, "议题甲", "00001", "1"}} << "议题乙" << Today << "00002" << 2;
        QTest::newRow("existing group keeps its values")
            << Rows{{Today, "议题甲", "00001", "1"}, {Today, "议题乙", "00002", "2"}} << "议题甲" << Today
            << "00001" << 1;
        // With two rows for one topic the first inserted wins (00003, 5), although the second has
        // the lower values.
        QTest::newRow("lower iid decides")
            << Rows{{Today, "议题甲", "00003", "5"}, {Today, "议题甲", "00001", "2"}} << "议题甲" << Today
            << "00003" << 5;
        // A stored number is returned as stored, without padding: "7" stays "7".
        QTest::newRow("stored number as stored")
            << Rows{{Today, "议题甲", "7", "1"}} << "议题甲" << Today << "7" << 1;
        // The highest is found as a number: 9 + 1 = 10, padded to "00010"; the position is 9 + 1 =
        // 10 as well.
        QTest::newRow("after 00009") << Rows{{Today, "议题甲", "00009", "9"}, {Today, "议题乙", "00004", "4"}}
                                     << "议题丙" << Today << "00010" << 10;
        // Number and position are counted separately: highest pxid 0 gives position 1 while zdhm
        // 00001 gives 00002.
        QTest::newRow("highest position 0")
            << Rows{{Today, "议题甲", "00001", "0"}} << "议题乙" << Today << "00002" << 1;
        // Padding only adds zeros: 99999 + 1 = 100000 keeps all six digits.
        QTest::newRow("beyond five digits")
            << Rows{{Today, "议题甲", "99999", "3"}} << "议题乙" << Today << "100000" << 4;
        // Compared as text "99999" would be above "100000"; taken as numbers the next one is
        // 100001.
        QTest::newRow("after 100000")
            << Rows{{Today, "议题甲", "99999", "3"}, {Today, "议题乙", "100000", "4"}} << "议题丙" << Today
            << "100001" << 5;
        // The day is read as a date, so "2024-5-7" finds the rows stored under Today.
        QTest::newRow("day with one-digit month") << Rows{{Today, "议题甲", "00003", "3"}} << "议题甲"
                                                  << "2024-5-7"
                                                  << "00003" << 3;
        // Any day may be asked: that day's own rows give 00002 + 1 and 2 + 1.
        QTest::newRow("another day than today") << Rows{{"2024-06-01", "议题甲", "00002", "2"}} << "议题乙"
                                                << "2024-06-01"
                                                << "00003" << 3;
    }

    void topicGroups() {
        QFETCH(Rows, groups);
        QFETCH(QString, topic);
        QFETCH(QString, day);
        QFETCH(QString, number);
        QFETCH(int, position);
        insertGroups(groups);
        QCOMPARE(GetTopicNumber(*app->dm, topic, day), number);
        QCOMPARE(GetTopicPosition(*app->dm, topic, day), position);
        // Asking writes nothing and reserves nothing: the same question gets the same answer.
        QCOMPARE(GetTopicNumber(*app->dm, topic, day), number);
        // The calls must leave the data module's qcx query closed again.
        QVERIFY(!app->dm->qcx.isOpen());
    }

    // The caller's insert after each question moves the day on; a known topic joins its group.
    void topicGroupsAsRegistered() {
        // The third topic repeats the first, so it must get the first answer again rather than a
        // fresh number.
        const QStringList topics{"议题甲", "议题乙", "议题甲", "议题丙"};
        QStringList answers;
        for (const QString& topic : topics) {
            const QString number = GetTopicNumber(*app->dm, topic, Today);
            const int position = GetTopicPosition(*app->dm, topic, Today);
            answers << number + QLatin1Char('/') + QString::number(position);
            // Plays the caller's part; without this insert every new topic would get 00001/1.
            insertGroups({{Today, topic, number, QString::number(position)}});
        }
        QCOMPARE(answers, (QStringList{"00001/1", "00002/2", "00001/1", "00003/3"}));
    }

    // The day's highest sgdh taken as a number, plus one, padded to three digits.
    void queueNumber_data() {
        QTest::addColumn<Rows>("bills"); // drq, sgdh
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << Rows{} << "001";
        QTest::newRow("restarts every day") << Rows{{"2024-05-06", "005"}} << "001";
        // 9 + 1 = 10, padded to "010".
        QTest::newRow("after 009") << Rows{{Today, "003"}, {Today, "009"}} << "010";
        // Only rows dated today count, so 050 of a later day does not push the number to 051.
        QTest::newRow("later days do not count") << Rows{{Today, "002"}, {"2024-05-08", "050"}} << "003";
        // 999 + 1 = 1000: the width grows instead of being cut to three digits.
        QTest::newRow("beyond three digits") << Rows{{Today, "999"}} << "1000";
        // Taken as a number, not as text: "999" is not above "1000".
        QTest::newRow("after 1000") << Rows{{Today, "999"}, {Today, "1000"}, {Today, "998"}} << "1001";
        // "0000998" is 998 and "0012" is 12, so 999 is the highest and gives 1000.
        QTest::newRow("typed with leading zeros")
            << Rows{{Today, "0000998"}, {Today, "999"}, {Today, "0012"}} << "1000";
        QTest::newRow("after 10000") << Rows{{Today, "9999"}, {Today, "10000"}} << "10001";
        // 18 nines plus one is 1 followed by 18 zeros, 19 digits, which still fits a signed 64-bit
        // integer.
        QTest::newRow("longest the box takes")
            << Rows{{Today, "999999999999999999"}, {Today, "1000"}} << "1000000000000000000";
        // An empty sgdh is passed over instead of failing the conversion.
        QTest::newRow("empty ones do not count") << Rows{{Today, ""}, {Today, "004"}} << "005";
    }

    void queueNumber() {
        QFETCH(Rows, bills);
        QFETCH(QString, expected);
        insertRows(QStringLiteral("x_djhzb"), {"drq", "sgdh"}, bills);
        QCOMPARE(MakeBillQueueNumber(*app->dm), expected);
    }

    // A bill number is the day's digits and a six-digit serial: the highest serial among saved
    // lines of the day, plus one; a repeated number counts once.
    void billNumber_data() {
        QTest::addColumn<QStringList>("saved"); // djh of saved bill lines
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << QStringList{} << "20240507000001";
        QTest::newRow("other days only")
            << QStringList{"20240506000009", "20240508000001"} << "20240507000001";
        QTest::newRow("after 000007")
            << QStringList{"20240507000003", "20240507000007", "20240507000007"} << "20240507000008";
        // 20240506999999 has the highest serial but another day's prefix, so only 000010 counts
        // and gives 000011.
        QTest::newRow("neighbouring days around")
            << QStringList{"20240506999999", "20240507000010", "20240508000001"} << "20240507000011";
    }

    void billNumber() {
        QFETCH(QStringList, saved);
        QFETCH(QString, expected);
        // One insert per line; all other x_djmxb columns take their defaults.
        for (const QString& djh : saved)
            insertRows(QStringLiteral("x_djmxb"), {"djh"}, {{djh}});
        QCOMPARE(MakeBillNumber(*app->dm), expected);
    }

    // A day of more than 999 bills: each saved bill takes the number it was given, and the 1,000th and
    // every later one get a fresh one.
    void queueNumbersOfALongDay() {
        // The connection is fetched without opening it again; the transaction around the loop
        // groups the 1003 inserts.
        QStringList given;
        QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn, false);
        db.transaction(); // a thousand inserts at the speed of one
        // Each number is inserted before the next is made, as saving a bill would; the last six
        // show the step from 999 to 1000 and on, with no repeat and no wrap.
        for (int bill = 1; bill <= 1003; ++bill) {
            const QString number = MakeBillQueueNumber(*app->dm);
            if (bill >= 998)
                given << number;
            insertRows(QStringLiteral("x_djhzb"), {"drq", "sgdh"}, {{Today, number}});
        }
        db.commit();
        QCOMPARE(given, (QStringList{"998", "999", "1000", "1001", "1002", "1003"}));
    }

    // A bill still in the work table has no saved lines: two new bills get the same number.
    void unsavedBillDoesNotCount() {
        // x_djmxlsb is not emptied by init, so this row may already be there; MakeBillNumber does
        // not read that table either way.
        insertRows(QStringLiteral("x_djmxlsb"), {"djh"}, {{"20240507000001"}});
        QCOMPARE(MakeBillNumber(*app->dm), QStringLiteral("20240507000001"));
    }

    // The day is part of the fixed prefix and the last five digits are the serial: the day's
    // highest serial plus one, 00012 giving 00013, and 00001 when the day has none.
    void receiptNumber_data() {
        QTest::addColumn<QStringList>("receipts"); // zddh
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << QStringList{} << "HK24050700100001";
        QTest::newRow("after 00012") << QStringList{"HK24050700100003", "HK24050700100012"}
                                     << "HK24050700100013";
        QTest::newRow("other days only")
            << QStringList{"HK24050600100044", "HK24050800100002"} << "HK24050700100001";
    }

    void receiptNumber() {
        QFETCH(QStringList, receipts);
        QFETCH(QString, expected);
        for (const QString& zddh : receipts)
            insertRows(QStringLiteral("x_hkb"), {"zddh"}, {{zddh}});
        QCOMPARE(MakeReceiptNumber(*app->dm), expected);
    }

    // A hand-edited stored value fails the conversion instead of giving a number.
    void storedValueNotANumber_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<Numbering>("which");
        QTest::newRow("topic number") << "x_waitbhz" << QStringList{"drq", "dqyt", "zdhm", "pxid"}
                                      << QStringList{Today, "议题甲", "00a01", "1"} << Numbering::TopicNumber;
        QTest::newRow("queue number")
            << "x_djhzb" << QStringList{"drq", "sgdh"} << QStringList{Today, "0x1"} << Numbering::QueueNumber;
        QTest::newRow("bill serial") << "x_djmxb" << QStringList{"djh"} << QStringList{"20240507ABCDEF"}
                                     << Numbering::BillNumber;
        // A bill number with the day's digits and nothing after them also fails, as the empty
        // serial is not a number.
        QTest::newRow("bill without serial")
            << "x_djmxb" << QStringList{"djh"} << QStringList{"20240507"} << Numbering::BillNumber;
        QTest::newRow("receipt serial")
            << "x_hkb" << QStringList{"zddh"} << QStringList{"HK240507001000X2"} << Numbering::ReceiptNumber;
    }

    // Each row stores one bad value in an otherwise empty table, so the bad value is the one the
    // function reads.
    void storedValueNotANumber() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, values);
        QFETCH(Numbering, which);
        insertRows(table, columns, {values});
        QVERIFY_THROWS_EXCEPTION(ConversionError, runNumbering(*app->dm, which));
    }

    // The date is checked before any query: with the connection closed the error is still the
    // conversion error, not a database error.
    void dateTextNotADate_data() {
        QTest::addColumn<QString>("day");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "今天";
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("30 February") << "2024-02-30";
        QTest::newRow("slashes") << "2024/05/07";
    }

    void dateTextNotADate() {
        QFETCH(QString, day);
        // Disconnecting first means a query would raise a database error; qScopeGuard reconnects
        // even when a check fails, since later tests share app.
        app->dm->Disconnect();
        auto reconnect =
            qScopeGuard([this] { app->dm->Connect(app->settings->serverName(), *app->settings); });
        QVERIFY_THROWS_EXCEPTION(ConversionError, GetTopicNumber(*app->dm, QStringLiteral("议题甲"), day));
        QVERIFY_THROWS_EXCEPTION(ConversionError, GetTopicPosition(*app->dm, QStringLiteral("议题甲"), day));
    }
};

QTEST_GUILESS_MAIN(TstNumbering)
#include "tst_numbering.moc"
