// The queue's rules against a real database: padding, registering and editing entries, calls and the
// display tables, moves, deletes and the waiting-list query.
#include "QueueFixture.h"
#include "platform/data/AppError.h"
#include "platform/data/TextLimit.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingDeletes.h"
#include "queue/rules/WaitingList.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Days on either side of the fixture's today, 2024-05-07, as the rows it writes show.
const QString Tomorrow = QStringLiteral("2024-05-08");
const QString Yesterday = QStringLiteral("2024-05-06");

// Every row of the grid's dataset as "topic/text".
QStringList listed(TDemoDM& dm) {
    QStringList out;
    // The stored names carry padding spaces up to the width, so they are trimmed to compare with
    // what was typed.
    for (int r = 0; r < dm.qwcx.recordCount(); ++r)
        out << dm.qwcx.valueAt(r, QStringLiteral("dqyt")).toString() + QLatin1Char('/') +
                   dm.qwcx.valueAt(r, QStringLiteral("xm")).toString().trimmed();
    return out;
}

// The display row of ksbh '1' as "hang1|hang2|drq", for example "A请入场|B工作报告|2024-05-07". first()
// expects that row to exist.
QString display() {
    return QueueFixture::rows(QStringLiteral("select hang1, hang2, drq from x_dlzb where ksbh='1'"))
        .first()
        .join('|');
}

// Runs one statement in the plain sqlite3 shell on the test's database file; its output, or the
// error text prefixed with "error: ".
QString sqliteShell(const QString& sql) {
    // Runs outside the program's own connection, as another tool writing the same file would.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Returns an error text instead of skipping, so the comparison that follows fails and shows
    // why.
    if (shell.isEmpty())
        return QStringLiteral("error: no sqlite3 shell");
    QProcess p;
    // -bail makes the shell stop at the first failing statement and exit with a nonzero code.
    p.start(shell, {QStringLiteral("-bail"), QueueFixture::sqliteFile(), sql});
    p.waitForFinished();
    // A crash or a nonzero exit returns the shell's stderr with the prefix.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("error: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The single row of x_xytb. After the last group is called it holds two spaces.
QString nextTopic() {
    return QueueFixture::scalar(QStringLiteral("select xyt from x_xytb"));
}

// Each announcement as "nr|bz|drq|xsbz" in insertion order. A null column reads "<null>", as the
// recall test shows.
QStringList announcements() {
    QStringList out;
    for (const QStringList& r :
         QueueFixture::rows(QStringLiteral("select nr, bz, drq, xsbz from x_yyb order by iid")))
        out << r.join('|');
    return out;
}

// Each history row as "pdhm|sj|drq|dqyt|zdhm" in insertion order. Called entries are copied here.
QStringList history() {
    QStringList out;
    for (const QStringList& r :
         QueueFixture::rows(QStringLiteral("select pdhm, sj, drq, dqyt, zdhm from x_pdhmb order by iid")))
        out << r.join('|');
    return out;
}

} // namespace

// Runs the queue rules directly on the fixture's data module, with no window. init() gives each
// test a fresh fixture.
class TestQueueRules : public QObject {
    Q_OBJECT
    std::unique_ptr<QueueFixture> f;

    // Registers in the given order, so group numbers and positions follow that order: the first
    // topic gets 00001 at position 1.
    void registerAll(const QList<QPair<QString, QString>>& topicAndText,
                     const QString& day = QueueFixture::Today) {
        for (const auto& [topic, text] : topicAndText)
            RegisterEntry(*f->dm, text, topic, day, f->settings->deptNameLength());
    }

private Q_SLOTS:
    void init() { f = std::make_unique<QueueFixture>(); }
    void cleanup() { f.reset(); }

    // The width counts a plain character as one, a Chinese character as two and an emoji as four.
    // Text already as wide as the width or wider is stored unchanged. For example, "张三" is 4 wide
    // and gets 8 spaces to reach 12.
    void padding_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one byte") << "12"
                                  << "A"
                                  << "A" + QString(11, ' ');
        QTest::newRow("six Chinese, 12 bytes") << "12"
                                               << "财务部办公室"
                                               << "财务部办公室";
        QTest::newRow("two Chinese count four") << "12"
                                                << "张三"
                                                << "张三" + QString(8, ' ');
        QTest::newRow("empty") << "12"
                               << "" << QString(12, ' ');
        QTest::newRow("10 bytes, width 8") << "8"
                                           << "0123456789"
                                           << "0123456789";
        QTest::newRow("10 bytes, width 20") << "20"
                                            << "0123456789"
                                            << "0123456789" + QString(10, ' ');
        QTest::newRow("14 bytes, width 20") << "20"
                                            << "01234567890123"
                                            << "01234567890123";
        QTest::newRow("emoji counts four") << "12"
                                           << "😀"
                                           << "😀" + QString(8, ' ');
        // A width that is no number is not checked when the text needs no padding: six Chinese
        // characters are 12 wide, more than any padding would reach.
        QTest::newRow("long text, bad width") << "x"
                                              << "财务部办公室"
                                              << "财务部办公室";
    }
    void padding() {
        QFETCH(QString, width);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        f->settings->setDeptNameLength(width);
        QCOMPARE(PadEntryText(text, width), stored);
    }

    // The sample is "ABC" padded to the width with a closing "A" that shows where the width ends.
    // Width 12 gives 9 spaces; width 2 is narrower than "ABC", so no spaces are added.
    void paddingSampleShowsTheWidth_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("sample");
        QTest::newRow("default") << "12"
                                 << "ABC" + QString(9, ' ') + "A";
        QTest::newRow("wider") << "20"
                               << "ABC" + QString(17, ' ') + "A";
        QTest::newRow("narrower than the text") << "2"
                                                << "ABCA";
    }
    void paddingSampleShowsTheWidth() {
        QFETCH(QString, width);
        QFETCH(QString, sample);
        f->settings->setDeptNameLength(width);
        QCOMPARE(PaddingSample(width), sample);
    }

    // A stored width out of range (an old settings file) refuses the entry instead of storing megabytes.
    void paddingRefusesAWidthOutOfRange_data() {
        // Zero, 201 and values that do not fit 32 bits are refused.
        QTest::addColumn<QString>("width");
        QTest::newRow("zero") << "0";
        QTest::newRow("201") << "201";
        QTest::newRow("hundred million") << "100000000";
        QTest::newRow("beyond 32 bits") << "1100000000";
    }
    // All three functions throw and nothing is registered. A text that needs no padding still
    // passes through unchanged, as with the non-numeric width.
    void paddingRefusesAWidthOutOfRange() {
        QFETCH(QString, width);
        QVERIFY_THROWS_EXCEPTION(ConversionError, PadEntryText(QStringLiteral("A"), width));
        QVERIFY_THROWS_EXCEPTION(ConversionError, PaddingSample(width));
        QVERIFY_THROWS_EXCEPTION(
            ConversionError,
            RegisterEntry(*f->dm, QStringLiteral("A"), QStringLiteral("T"), QueueFixture::Today, width));
        QCOMPARE(QueueFixture::groups(), QStringList{});
        QCOMPARE(PadEntryText(QStringLiteral("财务部办公室"), width), QStringLiteral("财务部办公室"));
    }

    // A non-numeric width fails as soon as the short text would need padding, in all three
    // functions.
    void paddingShortTextWithBadWidthFails() {
        f->settings->setDeptNameLength(QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 PadEntryText(QStringLiteral("A"), f->settings->deptNameLength()));
        QVERIFY_THROWS_EXCEPTION(ConversionError, PaddingSample(f->settings->deptNameLength()));
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 RegisterEntry(*f->dm, QStringLiteral("A"), QStringLiteral("T"),
                                               QueueFixture::Today, f->settings->deptNameLength()));
        QCOMPARE(QueueFixture::groups(), QStringList{});
    }

    // A repeated topic joins its existing group, and a new topic gets the next number and
    // position. The fixture's clock fixes every registration time to 09:30:15, and both group and
    // entries start with zt '否'.
    void registrationNumbersTheGroups() {
        registerAll({{"议题甲", "张三"}, {"议题甲", "李四"}, {"议题乙", "王五"}});
        QCOMPARE(QueueFixture::groups(), (QStringList{"议题甲/00001/1", "议题乙/00002/2"}));
        QCOMPARE(QueueFixture::entries(), (QStringList{"议题甲/张三" + QString(8, ' ') + "/00001/1",
                                                       "议题甲/李四" + QString(8, ' ') + "/00001/1",
                                                       "议题乙/王五" + QString(8, ' ') + "/00002/2"}));
        QCOMPARE(QueueFixture::scalar("select sj from x_waitb order by iid"),
                 QStringLiteral("2024-05-07 09:30:15"));
        QCOMPARE(QueueFixture::scalar("select zt from x_waitbhz"), QStringLiteral("否"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb where zt='否'"), QStringLiteral("3"));
    }

    // The list shows from today through the given day. A later day includes today's entry, while
    // yesterday gives an empty range.
    void registrationDayDecidesTheList_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("today") << QueueFixture::Today << QStringList{"T/today", "T/again"};
        QTest::newRow("later day: today through it") << Tomorrow << QStringList{"T/today", "T/again"};
        QTest::newRow("earlier day: empty range") << Yesterday << QStringList{};
    }
    void registrationDayDecidesTheList() {
        QFETCH(QString, day);
        QFETCH(QStringList, shown);
        registerAll({{"T", "today"}});
        RegisterEntry(*f->dm, QStringLiteral("again"), QStringLiteral("T"), day,
                      f->settings->deptNameLength());
        LoadWaitingListThrough(*f->dm, day);
        QCOMPARE(listed(*f->dm), shown);
        if (!shown.isEmpty())
            QCOMPARE(f->dm->qwcx.valueAt(int(shown.size()) - 1, "drq").toString(), day);
        // A group of its own on the other day, numbered from 1 there.
        QCOMPARE(QueueFixture::groups(day).first(), QStringLiteral("T/00001/1"));
    }

    // Text that is not a date, including a quote that would change an SQL statement, is refused
    // before anything is written to either table.
    void dateThatIsNoDateWritesNothing_data() {
        QTest::addColumn<QString>("day");
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("words") << "明天";
        QTest::newRow("sql") << "2024-05-07' or '1'='1";
    }
    void dateThatIsNoDateWritesNothing() {
        QFETCH(QString, day);
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 RegisterEntry(*f->dm, "A", "T", day, f->settings->deptNameLength()));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("0"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitbhz"), QStringLiteral("0"));
    }

    // Each text is used both as content and as topic. kTextLimit is the longest text accepted.
    void oddTextsAreStoredAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << "O'Brien \"说\"";
        QTest::newRow("like wildcards") << "100%_done";
        QTest::newRow("sql words") << "x'); delete from x_waitb; --";
        QTest::newRow("emoji") << "会议😀🎉室";
        QTest::newRow("not in GBK") << "한국어 ① ∰";
        QTest::newRow("at the text limit") << QString(kTextLimit, QChar(0x4e2d));
    }
    void oddTextsAreStoredAsTyped() {
        QFETCH(QString, text);
        RegisterEntry(*f->dm, text, text, QueueFixture::Today, f->settings->deptNameLength());
        RegisterEntry(*f->dm, QStringLiteral("other"), QStringLiteral("other"), QueueFixture::Today,
                      f->settings->deptNameLength());
        // The text's entry was registered first, so it is the current row after loading.
        LoadTodayWaitingList(*f->dm);
        QCOMPARE(f->dm->qwcx.text("xm").trimmed(), text);
        QCOMPARE(f->dm->qwcx.text("dqyt"), text);
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("2"));
        // The topic is called as typed, and only it.
        const CallPanels panels = CallTopic(*f->dm, *f->settings, text);
        QCOMPARE(panels.called, text);
        // The history row carries the text as typed, apart from padding.
        QCOMPARE(QueueFixture::scalar("select pdhm from x_pdhmb").trimmed(), text);
        // Calling the first topic leaves the other group with its number 00002 and position 2.
        QCOMPARE(QueueFixture::entries(), QStringList{"other/other" + QString(7, ' ') + "/00002/2"});
    }

    // The width is set to 1 in the test, so no name gets padding spaces and the expected strings
    // stay short. Each row gives the groups of today after the edit and the edited entry as
    // topic/text/number/position.
    void editRekeysTheOldGroup_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("groupsToday");
        QTest::addColumn<QString>("entry");
        QTest::newRow("unchanged") << "A" << QueueFixture::Today << QStringList{"A/00001/1", "B/00002/2"}
                                   << "A/a2/00001/1";
        QTest::newRow("new topic") << "C" << QueueFixture::Today << QStringList{"B/00002/2", "C/00003/3"}
                                   << "C/a2/00001/1";
        QTest::newRow("existing topic: two group rows")
            << "B" << QueueFixture::Today << QStringList{"B/00002/2", "B/00002/2"} << "B/a2/00001/1";
        QTest::newRow("another day") << "A" << Tomorrow << QStringList{"B/00002/2"} << "A/a2/00001/1";
    }
    void editRekeysTheOldGroup() {
        QFETCH(QString, topic);
        QFETCH(QString, day);
        QFETCH(QStringList, groupsToday);
        QFETCH(QString, entry);
        f->settings->setDeptNameLength(QStringLiteral("1"));
        registerAll({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
        const qint64 iid = QueueFixture::scalar("select iid from x_waitb where xm='a2'").toLongLong();
        // The clock is moved so that the entry's time shows it was rewritten by the edit.
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(11, 0, 0)));
        // The entry's iid, its current topic and day, then the text, topic and day it is given.
        EditEntry(*f->dm, {iid, "A", QueueFixture::Today, "a2", topic, day}, f->settings->deptNameLength());
        QCOMPARE(QueueFixture::groups(), groupsToday);
        const QStringList row =
            QueueFixture::rows(
                QStringLiteral("select dqyt, xm, zdhm, pxid, drq, sj from x_waitb where iid=%1").arg(iid))
                .first();
        // Topic, text, group number and position of the edited row; its day and time follow.
        QCOMPARE(row.mid(0, 4).join('/'), entry);
        QCOMPARE(row[4], day);
        QCOMPARE(row[5], day + QStringLiteral(" 11:00:00"));
        // The other entry of the old topic keeps its topic and number.
        QCOMPARE(QueueFixture::scalar("select dqyt || zdhm from x_waitb where xm='a1'"),
                 QStringLiteral("A00001"));
    }

    // A record another desk called or deleted since the list showed it: the edit and the moves say that
    // it is gone and change nothing.
    void anOperationOnARecordGoneSaysSo() {
        f->settings->setDeptNameLength(QStringLiteral("1"));
        registerAll({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
        const qint64 iid = QueueFixture::scalar("select iid from x_waitb where xm='a2'").toLongLong();
        const QStringList groups = QueueFixture::groups();
        QueueFixture::exec(QStringLiteral("delete from x_waitb where iid=%1").arg(iid));
        QVERIFY_THROWS_EXCEPTION(
            AppError, EditEntry(*f->dm, {iid, "A", QueueFixture::Today, "a2x", "C", QueueFixture::Today},
                                f->settings->deptNameLength()));
        QCOMPARE(QueueFixture::groups(), groups);
        const QString gone =
            QStringLiteral("所选的议题组已不存在（可能已被其他工作站叫号或删除），请刷新后再试。");
        QCOMPARE(MoveTopicGroupOneStep(*f->dm, QStringLiteral("00009"), -1), gone);
        QCOMPARE(MoveTopicGroupBy(*f->dm, QStringLiteral("00009"), 2), gone);
        QCOMPARE(QueueFixture::groups(), groups);
    }

    // B registered first and got 00001, so 00002 is A, and the move puts A's group before B's.
    void topicFilter() {
        registerAll({{"B", "b1"}, {"A", "a1"}, {"B", "b2"}});
        MoveTopicGroupOneStep(*f->dm, QStringLiteral("00002"), -1);
        // The "所有" filter lists every entry in registration order, ignoring the group positions.
        FilterWaitingList(*f->dm, QStringLiteral("所有"));
        QCOMPARE(listed(*f->dm),
                 (QStringList{"B/b1", "A/a1", "B/b2"})); // registration order, not calling order
        FilterWaitingList(*f->dm, QStringLiteral("B"));
        QCOMPARE(listed(*f->dm), (QStringList{"B/b1", "B/b2"}));
    }

    // The calls write exactly the texts of the table "Texts written, by operation".
    void callsInOrder() {
        // The pending flag is set so that the call can be shown to clear it.
        f->settings->setCurrentTopicSuffix(QStringLiteral("请入场"));
        f->settings->setSpecialCallPending(true);
        registerAll({{"A", "a1"}, {"B", "b1"}, {"A", "a2"}});
        RegisterEntry(*f->dm, "later", "A", Tomorrow, f->settings->deptNameLength());

        QCOMPARE(FirstWaitingTopic(*f->dm), QStringLiteral("A"));
        // Calling A copies both of its entries to history, names padded to 12, and removes its
        // group. It also writes the display row, the next topic and one announcement of "请" plus
        // the called text.
        CallPanels panels = CallTopic(*f->dm, *f->settings, QStringLiteral("A"));
        QCOMPARE(panels.called, QStringLiteral("A请入场"));
        QCOMPARE(panels.next, QStringLiteral("B工作报告"));
        QCOMPARE(history(),
                 (QStringList{"a1" + QString(10, ' ') + "|2024-05-07 09:30:15|2024-05-07|A|00001",
                              "a2" + QString(10, ' ') + "|2024-05-07 09:30:15|2024-05-07|A|00001"}));
        QCOMPARE(display(), QStringLiteral("A请入场|B工作报告|2024-05-07"));
        QCOMPARE(nextTopic(), QStringLiteral("B"));
        QCOMPARE(announcements(), QStringList{"请A请入场|N|2024-05-07|N"});
        QCOMPARE(QueueFixture::groups(), QStringList{"B/00002/2"});
        // Tomorrow's entry of the same topic A stays.
        QCOMPARE(QueueFixture::entries(Tomorrow).size(), 1); // other days are untouched
        QCOMPARE(listed(*f->dm), QStringList{"B/b1"});
        QVERIFY(!f->settings->specialCallPending());

        // With nothing left after B, the next panel is empty. The display writes three spaces for
        // it, and the next topic is two spaces.
        panels = CallTopic(*f->dm, *f->settings, QStringLiteral("B"));
        QCOMPARE(panels.next, QString());
        QCOMPARE(display(), QStringLiteral("B请入场|   |2024-05-07"));
        QCOMPARE(nextTopic(), QStringLiteral("  "));
        QCOMPARE(history().size(), 3);
        // The list is reloaded, open and empty, rather than closed.
        QVERIFY(f->dm->qwcx.isOpen() && f->dm->qwcx.isEmpty());
    }

    // Rows that another SQLite tool writes are sorted and called like the program's own, and the
    // tool's writes keep the file's indexes sound.
    void rowsWrittenBySqliteTools() {
        // Only the SQLite file can be written by the sqlite3 shell.
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database file only");
        const QString written = sqliteShell(QStringLiteral(
            "insert into x_waitbhz(dqyt,drq,zdhm,zt,pxid) values('乙议题','2024-05-07','00001','否',1),"
            "('甲议题','2024-05-07','00002','否',2);"
            "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values"
            "('乙一','2024-05-07','2024-05-07 09:00:00','否','乙议题','00001',1),"
            "('甲一','2024-05-07','2024-05-07 09:01:00','否','甲议题','00002',2);"));
        // No output and no error: both inserts succeeded.
        QCOMPARE(written, QString());
        // The shell sorts by bytes (乙 before 甲); the program by pinyin.
        QCOMPARE(sqliteShell(QStringLiteral("select distinct dqyt from x_waitb order by dqyt")),
                 QStringLiteral("乙议题\n甲议题"));
        QCOMPARE(TodayWaitingTopics(*f->dm), (QStringList{"甲议题", "乙议题"}));
        // The first waiting topic follows the positions, where 乙 is at 1, not the sort by name.
        QCOMPARE(FirstWaitingTopic(*f->dm), QStringLiteral("乙议题"));

        // Rows the shell inserted are called like the program's own: 甲一 goes to history and 乙
        // remains.
        CallTopic(*f->dm, *f->settings, QStringLiteral("甲议题"));
        QCOMPARE(history(), QStringList{"甲一|2024-05-07 09:30:15|2024-05-07|甲议题|00002"});
        QCOMPARE(QueueFixture::groups(), QStringList{"乙议题/00001/1"});

        RegisterEntry(*f->dm, QStringLiteral("丙一"), QStringLiteral("丙议题"), QueueFixture::Today,
                      f->settings->deptNameLength());
        // 丙 sorts before 乙 in the program's order.
        QCOMPARE(TodayWaitingTopics(*f->dm), (QStringList{"丙议题", "乙议题"}));
        // After the shell deletes rows, integrity_check returns "ok", and the shell sees only the
        // program's new row.
        QCOMPARE(
            sqliteShell(QStringLiteral("delete from x_waitb where dqyt='乙议题'; pragma integrity_check;")),
            QStringLiteral("ok"));
        QCOMPARE(sqliteShell(QStringLiteral("select dqyt from x_waitb")), QStringLiteral("丙议题"));
    }

    void callOfAnEmptyTopic() {
        f->settings->setCurrentTopicSuffix(QStringLiteral("S1"));
        // An empty topic still announces: the announcement is "请" plus the suffix alone. The
        // panels are blank, and no history row is written.
        const CallPanels panels = CallTopic(*f->dm, *f->settings, QString());
        QCOMPARE(panels.called, QString());
        QCOMPARE(display(), QStringLiteral("   |   |2024-05-07"));
        QCOMPARE(announcements(), QStringList{"请S1|N|2024-05-07|N"});
        QCOMPARE(history(), QStringList{});
    }

    // Call A, then on the next day set C as the next topic, then come back to 2024-05-07 and
    // recall A.
    void queueJumpThenRecall() {
        registerAll({{"A", "a1"}, {"B", "b1"}, {"C", "c1"}});
        CallTopic(*f->dm, *f->settings, QStringLiteral("A"));
        const QString before = display();
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 8), QTime(8, 0, 0)));
        // Returns the next panel text. Only the date of the display row changes; its two texts
        // stay those of the call of A.
        QCOMPARE(SetNextTopic(*f->dm, *f->settings, QStringLiteral("C")), QStringLiteral("C工作报告"));
        QCOMPARE(nextTopic(), QStringLiteral("C"));
        // Only the day of the display row changes.
        QCOMPARE(display(), before.section('|', 0, 1) + QStringLiteral("|2024-05-08"));
        QVERIFY(f->settings->specialCallPending());
        // The settings file is the caller's to save.
        QVERIFY(!QFile::exists(f->settings->iniFileName()));
        // On 2024-05-08 nothing of 2024-05-07 waits, yet the stored next topic is still C.
        QCOMPARE(TodayWaitingTopics(*f->dm), QStringList{}); // the entries are of 2024-05-07
        QCOMPARE(StoredNextTopic(*f->dm), QStringLiteral("C"));

        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0)));
        QCOMPARE(TodayWaitingTopics(*f->dm), (QStringList{"B", "C"}));
        // The recall shows A without the suffix and B as next, and it replaces the stored jump
        // topic with B. It adds a second announcement whose xsbz is null but no history row, and
        // leaves the pending flag set.
        const CallPanels panels = Recall(*f->dm, *f->settings, QStringLiteral("A"));
        QCOMPARE(panels.called, QStringLiteral("A"));
        QCOMPARE(panels.next, QStringLiteral("B工作报告"));
        QCOMPARE(nextTopic(), QStringLiteral("B")); // the recall replaces the queue-jump topic
        QCOMPARE(display(), QStringLiteral("A|B工作报告|2024-05-07"));
        QCOMPARE(announcements(), (QStringList{"请A|N|2024-05-07|N", "请A|N|2024-05-07|<null>"}));
        QCOMPARE(history().size(), 1);
        QVERIFY(f->settings->specialCallPending());
        // Announces the given text again, with the same columns as the recall.
        AnnounceAgain(*f->dm, *f->settings, QStringLiteral("a1"));
        QCOMPARE(announcements().last(), QStringLiteral("请a1|N|2024-05-07|<null>"));
    }

    void aFailingCallLeavesTheTablesAsTheyWere() {
        registerAll({{"A", "a1"}, {"B", "b1"}});
        // Without x_yyb the announcement cannot be written, so the call fails partway.
        QueueFixture::rows(QStringLiteral("drop table x_yyb"));
        try {
            CallTopic(*f->dm, *f->settings, QStringLiteral("A"));
            QFAIL("the call must fail");
        } catch (const DbError& e) {
            // The error text starts with the database-failure prefix and names the missing table.
            QVERIFY2(e.text().startsWith(QStringLiteral("数据库操作失败：")) &&
                         e.text().contains(QStringLiteral("x_yyb")),
                     qPrintable(e.text()));
        }
        // None of the call's writes remain: no history, both groups, and the display row keeps its
        // blanks and null day.
        QCOMPARE(history(), QStringList{});
        QCOMPARE(QueueFixture::groups().size(), 2);
        QCOMPARE(display(), QStringLiteral("   |   |<null>"));
    }

    // An entry that arrives while its topic is being called is not removed with the called ones.
    void aCallRemovesOnlyWhatItCopied() {
        registerAll({{"A", "a1"}, {"B", "b1"}});
        const QString late =
            QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) "
                           "values('late','2024-05-07','2024-05-07 09:30:00','否','A','00001',1)");
        // A trigger inserts a new entry for A the moment A's history row is written, that is, in
        // the middle of the call. SQLite takes the statement in the trigger body; PostgreSQL needs
        // a trigger function.
        if (f->db->kind() == Dialect::Kind::Sqlite) {
            QueueFixture::rows("create trigger late after insert on x_pdhmb when new.dqyt='A' begin " + late +
                               "; end");
        } else {
            QueueFixture::rows("create function late() returns trigger language plpgsql as $$ begin " + late +
                               "; return new; end $$");
            QueueFixture::rows("create trigger late after insert on x_pdhmb for each row when (new.dqyt='A') "
                               "execute function late()");
        }
        CallTopic(*f->dm, *f->settings, QStringLiteral("A"));
        // One history row for a1. The late entry stays waiting, and the next call in order finds A
        // again.
        QCOMPARE(history().size(), 1);
        QCOMPARE(QueueFixture::rows("select xm from x_waitb where dqyt='A'"), QList<QStringList>{{"late"}});
        QCOMPARE(FirstWaitingTopic(*f->dm), QStringLiteral("A")); // called by the next call in order
    }

    void callInOrderTakesTheFirstWaitingTopic() {
        // With nothing waiting, CallInOrder returns no value and writes no announcement.
        QVERIFY(!CallInOrder(*f->dm, *f->settings));
        QCOMPARE(announcements(), QStringList{});
        registerAll({{"B", "b1"}, {"A", "a1"}});
        // B was registered first, so it is called, and A becomes next.
        const std::optional<CalledTopic> call = CallInOrder(*f->dm, *f->settings);
        QVERIFY(call);
        QCOMPARE(call->topic, QStringLiteral("B"));
        QCOMPARE(call->panels.next, QStringLiteral("A工作报告"));
        QCOMPARE(listed(*f->dm), QStringList{"A/a1"});
    }

    // While one desk is inside a queue operation, another desk's queue lock waits.
    void queueOperationsHoldTheLock() {
        // A second connection stands for another desk.
        QSqlDatabase other = f->db->openConnection(QStringLiteral("otherDesk"));
        QSqlQuery q(other);
        const bool sqlite = f->db->kind() == Dialect::Kind::Sqlite;
        // The other desk must not wait: SQLite fails at once with busy_timeout 0, and PostgreSQL
        // gives up after 100 ms.
        QVERIFY(q.exec(sqlite ? QStringLiteral("pragma busy_timeout = 0")
                              : QStringLiteral("set lock_timeout = 100")));
        // Tries to take the lock that a queue operation holds. SQLite's begin immediate takes the
        // write lock; on PostgreSQL, FOR UPDATE locks the display row ksbh '1'. It always rolls
        // back, so a lock it gets is released again.
        const auto otherDeskLocks = [&] {
            const bool locked =
                sqlite ? q.exec(QStringLiteral("begin immediate"))
                       : q.exec(QStringLiteral("begin")) &&
                             q.exec(QStringLiteral("select ksbh from x_dlzb where ksbh='1' for update"));
            q.exec(QStringLiteral("rollback"));
            return locked;
        };
        {
            // While the transaction is open the other desk cannot lock. After the commit, and
            // after the transaction object goes out of scope, it can.
            QueueTransaction transaction(*f->dm);
            QVERIFY(!otherDeskLocks());
            transaction.commit();
        }
        QVERIFY(otherDeskLocks());
    }

    void sqliteDesksWaitForEachOther() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database file only");
        // The program's connection waits this long for a busy SQLite file rather than failing, and
        // the constant is at least 30 seconds.
        QCOMPARE(QueueFixture::scalar(QStringLiteral("pragma busy_timeout")).toInt(), kSqliteBusyTimeoutMs);
        QVERIFY(kSqliteBusyTimeoutMs >= 30000);
    }

    void textWithNulIsRefusedBeforeTheDatabase() {
        // A NUL in the middle of the text.
        const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        try {
            RegisterEntry(*f->dm, text, QStringLiteral("A"), QueueFixture::Today,
                          f->settings->deptNameLength());
            QFAIL("a NUL must be refused");
        } catch (const InputError& e) {
            // Refused as an InputError whose message mentions the NUL character, and neither table
            // gets a row.
            QVERIFY(e.text().contains(QStringLiteral("空字符")));
        }
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("0"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitbhz"), QStringLiteral("0"));
    }

    // A move in a plain list. A move past either end leaves the list as it was and sets stop, with
    // a message that gives the count. A missing item also leaves the list unchanged, but without
    // stop.
    void moveListItemBy_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("places");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("message");
        // A goes from index 0 to 2; B and C each move up one.
        QTest::newRow("down 2") << "A" << 2 << QStringList{"B", "C", "A"} << false << "";
        QTest::newRow("up 2") << "C" << -2 << QStringList{"C", "A", "B"} << false << "";
        QTest::newRow("down past the end")
            << "A" << 3 << QStringList{"A", "B", "C"} << true << "无法往后移 3 位，已超出底部边界。";
        QTest::newRow("up past the top")
            << "C" << -3 << QStringList{"A", "B", "C"} << true << "无法往前移 3 位，已超出顶部边界。";
        QTest::newRow("missing") << "X" << 1 << QStringList{"A", "B", "C"} << false << "未找到目标: X";
    }
    void moveListItemBy() {
        QFETCH(QString, item);
        QFETCH(int, places);
        QFETCH(QStringList, after);
        QFETCH(bool, stop);
        QFETCH(QString, message);
        QStringList list{"A", "B", "C"};
        const MoveResult r = MoveListItemBy(list, item, places);
        QCOMPARE(list, after);
        QCOMPARE(r.stop, stop);
        QCOMPARE(r.message, message);
    }

    // A row with step -1 or +1 tests the one-step move; a row with step 0 tests the move by
    // places. "zero places" moves nothing and shows no message.
    void moves_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("places"); // 0: one step up (-1) or down (+1) is given by step
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("message");
        QTest::newRow("C one up") << "C" << 0 << -1 << "A,C,B"
                                  << "";
        QTest::newRow("A one up") << "A" << 0 << -1 << "A,B,C"
                                  << "已经在最前面，无法再往前移。";
        QTest::newRow("C one down") << "C" << 0 << 1 << "A,B,C"
                                    << "已经在最后面，无法再往后移。";
        QTest::newRow("A two down") << "A" << 2 << 0 << "B,C,A"
                                    << "";
        QTest::newRow("A three down") << "A" << 3 << 0 << "A,B,C"
                                      << "无法往后移 3 位，已超出底部边界。";
        QTest::newRow("C two up") << "C" << -2 << 0 << "C,A,B"
                                  << "";
        QTest::newRow("C three up") << "C" << -3 << 0 << "A,B,C"
                                    << "无法往前移 3 位，已超出顶部边界。";
        QTest::newRow("zero places") << "B" << 0 << 0 << "A,B,C"
                                     << "";
    }
    void moves() {
        QFETCH(QString, topic);
        QFETCH(int, places);
        QFETCH(int, step);
        QFETCH(QString, order);
        QFETCH(QString, message);
        registerAll({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        // Gaps in the positions, as after a call or a delete.
        QueueFixture::rows(QStringLiteral("update x_waitbhz set pxid = pxid * 10"));
        QueueFixture::rows(QStringLiteral("update x_waitb set pxid = pxid * 10"));
        const QString zdhm =
            QueueFixture::scalar(QStringLiteral("select zdhm from x_waitb where dqyt='%1'").arg(topic));
        const QString shown =
            step != 0 ? MoveTopicGroupOneStep(*f->dm, zdhm, step) : MoveTopicGroupBy(*f->dm, zdhm, places);
        QCOMPARE(shown, message);
        // Only a move that succeeded and shifted something renumbers.
        const bool moved = message.isEmpty() && (step != 0 || places != 0);
        QStringList expectedGroups, expectedEntries;
        const QStringList topics = order.split(',');
        for (int k = 0; k < topics.size(); ++k) {
            // The number follows the registration order: A is 00001, B is 00002 and C is 00003.
            const QString number = QStringLiteral("0000%1").arg(topics[k].at(0).unicode() - 'A' + 1);
            // After a move the positions are 1, 2, 3 in the new order; otherwise they keep 10, 20,
            // 30. For example, "C one up" gives A/00001/1, C/00003/2, B/00002/3.
            const QString position = QString::number(moved ? k + 1 : (k + 1) * 10);
            expectedGroups << topics[k] + '/' + number + '/' + position;
            // Each name is the lower-case letter padded with 11 spaces to the width of 12.
            expectedEntries << topics[k] + '/' + topics[k].toLower() + QString(11, ' ') + '/' + number + '/' +
                                   position;
        }
        QCOMPARE(QueueFixture::groups(), expectedGroups);
        QCOMPARE(QueueFixture::entries(), expectedEntries);
        // A move stores the new first topic as the next one. Otherwise the next topic keeps its
        // two spaces.
        QCOMPARE(nextTopic(), moved ? topics.first() : QStringLiteral("  "));
    }

    // A move rewrites only the groups whose position changes: an entry left behind by an edit keeps
    // its own position in a group that stays where it is.
    void moveTouchesOnlyWhatMoves() {
        registerAll({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        // A's entry gets a position that differs from its group's position 1.
        QueueFixture::rows(QStringLiteral("update x_waitb set pxid = 7 where dqyt='A'"));
        // C moves up past B. A's group stays at 1, so its entry keeps position 7, while C and B
        // trade 2 and 3.
        MoveTopicGroupOneStep(*f->dm, QStringLiteral("00003"), -1);
        QCOMPARE(QueueFixture::groups(), (QStringList{"A/00001/1", "C/00003/2", "B/00002/3"}));
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select pxid from x_waitb where dqyt='A'")),
                 QStringLiteral("7"));
    }

    void moveFindsTodaysGroupByNumber() {
        registerAll({{"A", "a"}, {"B", "b"}});
        // Tomorrow's group numbering starts again at 00001, so this number exists on both days.
        RegisterEntry(*f->dm, "x", "X", Tomorrow,
                      f->settings->deptNameLength()); // number 00001 of its own day
        // Only today's group 00001 (A) moves; tomorrow's X keeps its place.
        MoveTopicGroupOneStep(*f->dm, QStringLiteral("00001"), +1);
        QCOMPARE(QueueFixture::groups(), (QStringList{"B/00002/1", "A/00001/2"}));
        QCOMPARE(QueueFixture::groups(Tomorrow), QStringList{"X/00001/1"});
    }

    // The width is 1 in the test, so the names carry no padding. Deleting a1 leaves group A
    // through a2, while deleting b1 removes group B. Deleting tomorrow's entry leaves today's
    // groups as they are; every row expects one group row for tomorrow.
    void deleteOneEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("groupsToday");
        QTest::addColumn<int>("groupsTomorrow");
        QTest::newRow("one of two") << "a1" << QStringList{"A/00001/1", "B/00002/2"} << 1;
        QTest::newRow("last of its topic") << "b1" << QStringList{"A/00001/1"} << 1;
        QTest::newRow("another day's entry") << "later" << QStringList{"A/00001/1", "B/00002/2"} << 1;
    }
    void deleteOneEntry() {
        QFETCH(QString, text);
        QFETCH(QStringList, groupsToday);
        QFETCH(int, groupsTomorrow);
        f->settings->setDeptNameLength(QStringLiteral("1"));
        registerAll({{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
        RegisterEntry(*f->dm, "later", "A", Tomorrow, f->settings->deptNameLength());
        const QStringList row =
            QueueFixture::rows(QStringLiteral("select iid, dqyt from x_waitb where xm='%1'").arg(text))
                .first();
        // The delete is given the entry's iid and its topic.
        DeleteWaitingEntry(*f->dm, row[0].toLongLong(), row[1]);
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select count(*) from x_waitb where xm='%1'").arg(text)),
                 QStringLiteral("0"));
        // Exactly one of the four entries is gone.
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("3"));
        QCOMPARE(QueueFixture::groups(), groupsToday);
        QCOMPARE(QueueFixture::groups(Tomorrow).size(), groupsTomorrow);
        // The list stays open after the delete.
        QVERIFY(f->dm->qwcx.isOpen());
    }

    void deleteByDay() {
        registerAll({{"A", "a1"}, {"B", "b1"}});
        RegisterEntry(*f->dm, "later", "A", Tomorrow, f->settings->deptNameLength());
        RegisterEntry(*f->dm, "earlier", "A", Yesterday, f->settings->deptNameLength());
        // Deletes the entries and groups of every day but today. Yesterday's and tomorrow's go,
        // leaving two rows in each table.
        DeleteOtherDaysWaitingEntries(*f->dm);
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("2"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitbhz"), QStringLiteral("2"));
        RegisterEntry(*f->dm, "later", "A", Tomorrow, f->settings->deptNameLength());
        // Deletes today's entries and groups and leaves tomorrow's, then empties the list.
        DeleteTodayWaitingEntries(*f->dm);
        QCOMPARE(QueueFixture::rows("select drq from x_waitb"), QList<QStringList>{{Tomorrow}});
        QCOMPARE(QueueFixture::rows("select drq from x_waitbhz"), QList<QStringList>{{Tomorrow}});
        QVERIFY(f->dm->qwcx.isEmpty());
    }

    // An empty from or to puts no bound on that side. The rows come ordered by day and then by
    // registration, and the default range ends at 2024-06-06, so it includes tomorrow.
    void waitingListQuery_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("default range")
            << "所有" << QueueFixture::Today << "2024-06-06" << QStringList{"A/a1", "B/b1", "A/later"};
        QTest::newRow("no dates: every day") << "所有"
                                             << ""
                                             << "" << QStringList{"A/earlier", "A/a1", "B/b1", "A/later"};
        QTest::newRow("one topic") << "A"
                                   << "" << QueueFixture::Today << QStringList{"A/earlier", "A/a1"};
        // A topic containing a quote matches nothing rather than widening the query.
        QTest::newRow("odd topic text") << "A' or '1'='1"
                                        << ""
                                        << "" << QStringList{};
        // A range whose start comes after its end is empty.
        QTest::newRow("from after to") << "所有" << Tomorrow << QueueFixture::Today << QStringList{};
    }
    void waitingListQuery() {
        QFETCH(QString, topic);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, shown);
        registerAll({{"A", "a1"}, {"B", "b1"}});
        RegisterEntry(*f->dm, "later", "A", Tomorrow, f->settings->deptNameLength());
        RegisterEntry(*f->dm, "earlier", "A", Yesterday, f->settings->deptNameLength());
        QueryWaitingList(*f->dm, topic, from, to);
        QCOMPARE(listed(*f->dm), shown);
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication; these tests use no widgets.
QTEST_GUILESS_MAIN(TestQueueRules)
#include "tst_queuerules.moc"
