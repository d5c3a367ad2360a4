// Desks sharing one database: a list shown on one desk never blocks another desk's write, nor its own
// writes after another desk committed; a desk id belongs to one running program, and no other program
// deletes the work lines of a desk still running.
#include "AppGlobals.h"
#include "app/rules/DeskLock.h"
#include "app/rules/LoginRules.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillSave.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "platform/data/Statement.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingDeletes.h"
#include "queue/rules/WaitingList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>

class TestDesks : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> g;

    bool sqlite() const { return g->db->kind() == Dialect::Kind::Sqlite; }

    static void addLine(const QString& desk, const QString& goods) {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral("insert into x_djmxlsb(desk,djh,spmc) values(:desk,'001',:spmc)"));
        q.bind(QStringLiteral("desk"), desk);
        q.bind(QStringLiteral("spmc"), goods);
        q.exec();
    }
    static QStringList linesOf(const QString& desk) {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral("select spmc from x_djmxlsb where desk= :desk order by iid"));
        q.bind(QStringLiteral("desk"), desk);
        q.open();
        QStringList goods;
        for (q.first(); !q.eof(); q.next())
            goods << q.text(QStringLiteral("spmc"));
        return goods;
    }

    // The work lines of a desk written more than a day ago.
    void ageLines(const QString& desk) const {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral("update x_djmxlsb set made= %1 where desk= :desk")
                     .arg(sqlite() ? QStringLiteral("datetime('now', '-25 hours')")
                                   : QStringLiteral("now() - interval '25 hours'")));
        q.bind(QStringLiteral("desk"), desk);
        q.exec();
    }

    // The first program's desk id, its settings saved for a second program to read.
    QString savedDeskId() const {
        g->settings->Save();
        return g->settings->deskId();
    }

    // Server: the advisory locks held on the test's database by other sessions.
    static int advisoryLocks() {
        return AppGlobals::sqlRows(
                   QStringLiteral("select count(*) from pg_locks where locktype='advisory' "
                                  "and granted and pid <> pg_backend_pid() and database="
                                  "(select oid from pg_database where datname=current_database())"),
                   QLatin1Char('|'))
            .first()
            .toInt();
    }

    // Server: ends the sessions that hold advisory locks on the test's database, as an administrator
    // or a dropped connection does, and waits until they are gone.
    static void endLockSessions() {
        AppGlobals::exec(QStringLiteral(
            "select pg_terminate_backend(pid) from pg_locks where locktype='advisory' and pid <> "
            "pg_backend_pid() and database=(select oid from pg_database where datname=current_database())"));
        QTRY_COMPARE(advisoryLocks(), 0);
    }

    // The sessions holding the locks end; then a second program starts from the same folder (its settings
    // read from the first one's file) as the program starts: the login, then a new bill.
    static void loseLocksAndStartSecondDesk(TDemoDM& dm, TGlobal& settings) {
        endLockSessions();
        const LoginResult login =
            Login(dm, settings, settings.serverName(), QStringLiteral("005"), QStringLiteral("1"));
        QCOMPARE(login.outcome, LoginResult::Ok);
        EmptyWorkLines(dm, settings);
    }

private slots:
    void init() { g = std::make_unique<AppGlobals>(); }
    void cleanup() { g.reset(); }

    // A list of more rows than one fetch, shown unscrolled, keeps its statement open: another desk
    // registers without waiting, and a plain SQLite reader reads the file meanwhile.
    void aShownListDoesNotBlockAnotherDesk() {
        AppGlobals::exec(
            QStringLiteral("insert into x_waitb(xm,drq,dqyt,zt) select 'e' || i, '2024-05-07', '议题', "
                           "'等待' from (with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i<1000) select i from n) t"));
        g->dm->qwcx.setSql(QStringLiteral("select * from x_waitb order by iid"));
        g->dm->qwcx.open();
        QVERIFY(g->dm->qwcx.canFetchMore());

        QSqlDatabase other = g->db->openConnection(QStringLiteral("desk2"));
        runSql(other,
               sqlite() ? QStringLiteral("pragma busy_timeout=0") : QStringLiteral("set lock_timeout=1"));
        QVERIFY(other.transaction());
        runSql(other, QStringLiteral(
                          "insert into x_waitb(xm,drq,dqyt,zt) values('new','2024-05-07','议题','等待')"));
        QVERIFY2(other.commit(), qPrintable(other.lastError().text()));

        if (sqlite()) {
            sqlite3* tool = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(g->db->params().database).constData(), &tool,
                                     SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
            sqlite3_busy_timeout(tool, 0);
            QCOMPARE(sqlite3_exec(tool, "select count(*) from x_waitb", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(tool);
        }
        // The shown list reads on and ends with the rows as they are now.
        QCOMPARE(g->dm->qwcx.recordCount(), 1001);
    }

    // The desk's own waiting list of more rows than one batch, shown unscrolled after each of its
    // operations: once another desk has committed, the desk's next write through the rules that
    // reload that list goes through at once.
    void aDesksOwnLongListNeverRefusesItsOwnWrites() {
        TDemoDM& dm = *g->dm;
        TGlobal& settings = *g->settings;
        const QString today = Convert::todayText();
        const QString width = settings.deptNameLength();
        for (const QString& topic :
             {QStringLiteral("议题一"), QStringLiteral("议题二"), QStringLiteral("议题三")})
            RegisterEntry(dm, QStringLiteral("首位登记内容") + topic, topic, today, width);
        AppGlobals::exec(QStringLiteral(
            "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select 'entry-' || n.i, w.drq, w.sj, w.zt, "
            "w.dqyt, w.zdhm, w.pxid from x_waitb w, (with recursive n(i) as (select 1 union all select "
            "i+1 from n where i<1000) select i from n) n where w.dqyt='议题三'"));
        LoadTodayWaitingList(dm);
        QVERIFY(dm.qwcx.canFetchMore());

        QSqlDatabase other = g->db->openConnection(QStringLiteral("desk2"));
        int otherWrites = 0;
        const auto otherDeskCommits = [&] {
            QVERIFY(other.transaction());
            runSql(other, QStringLiteral("insert into x_waitb(xm,drq,zt,dqyt) values('other-%1','2000-01-01',"
                                         "'等待','议题')")
                              .arg(++otherWrites));
            QVERIFY2(other.commit(), qPrintable(other.lastError().text()));
        };
        const QList<std::pair<const char*, std::function<void()>>> writes = {
            {"register",
             [&] {
                 RegisterEntry(dm, QStringLiteral("新登记的内容"), QStringLiteral("议题二"), today, width);
             }},
            {"F2 call in order", [&] { QVERIFY(CallInOrder(dm, settings).has_value()); }},
            {"call a topic", [&] { CallTopic(dm, settings, QStringLiteral("议题二")); }},
            {"recall", [&] { Recall(dm, settings, QStringLiteral("议题二")); }},
            {"move a group", [&] { MoveTopicGroupOneStep(dm, dm.qwcx.text(QStringLiteral("zdhm")), 1); }},
            {"delete an entry",
             [&] {
                 DeleteWaitingEntry(dm, dm.qwcx.value(QStringLiteral("iid")).toLongLong(),
                                    dm.qwcx.text(QStringLiteral("dqyt")));
             }},
            {"add a topic", [&] { AddTopic(dm, QStringLiteral("新议题")); }},
        };
        for (const auto& [name, write] : writes) {
            LoadTodayWaitingList(dm);
            QVERIFY2(dm.qwcx.canFetchMore(), name);
            otherDeskCommits();
            try {
                write();
            } catch (const AppError& e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), e.text())));
            }
        }
        LoadTodayWaitingList(dm);
        QCOMPARE(dm.qwcx.recordCount(), 1000);
    }

    // A second program, started from the same folder or from a copy of it, finds the desk id held and
    // works under its own; the first program's lines stay. Once a program ends, the next start clears
    // the lines it left; the lines of a program still running stay.
    void aDeskIdBelongsToOneRunningProgram_data() {
        QTest::addColumn<bool>("copied");
        QTest::newRow("two programs from one folder") << false;
        QTest::newRow("a copied folder") << true;
    }
    void aDeskIdBelongsToOneRunningProgram() {
        QFETCH(bool, copied);
        TGlobal& one = *g->settings;
        const QString id = one.deskId();
        one.Save();
        auto first = std::make_unique<DeskLock>();
        first->claim(g->db->params(), TDemoDM::democnn, one);
        QCOMPARE(one.deskId(), id);
        addLine(id, QStringLiteral("甲"));

        QTemporaryDir copy;
        const QString ini = copied ? copy.filePath(QStringLiteral("meetingroom.ini")) : g->iniPath();
        if (copied)
            QVERIFY(QFile::copy(g->iniPath(), ini));
        TGlobal two(ini);
        QCOMPARE(two.deskId(), id);
        DeskLock second;
        second.claim(g->db->params(), TDemoDM::democnn, two);
        QVERIFY(two.deskId() != id && !two.deskId().isEmpty());
        QCOMPARE(linesOf(id), QStringList{"甲"});
        addLine(two.deskId(), QStringLiteral("乙"));
        if (copied) {
            two.Save();
            QCOMPARE(TGlobal(ini).deskId(), two.deskId());
            QCOMPARE(TGlobal(g->iniPath()).deskId(), id);
        }

        // Once the first program ends, the next start clears the lines it left a day ago; lines of the
        // last day stay (a server's lock may be lost by a program still running), so do a running
        // program's lines of any age.
        first.reset();
        TGlobal three(copy.filePath(QStringLiteral("third.ini")));
        DeskLock third;
        third.claim(g->db->params(), TDemoDM::democnn, three);
        QCOMPARE(linesOf(id), QStringList{"甲"});
        ageLines(id);
        ageLines(two.deskId());
        third.claim(g->db->params(), TDemoDM::democnn, three);
        QCOMPARE(linesOf(id), QStringList());
        QCOMPARE(linesOf(two.deskId()), QStringList{"乙"});

        // The first program starts again and takes its id back.
        DeskLock again;
        again.claim(g->db->params(), TDemoDM::democnn, one);
        QCOMPARE(one.deskId(), id);
    }

    // The server session that holds a running desk's lock ends while the desk sits idle with an unsaved
    // bill. A second program starting from the same folder neither takes the id nor clears the lines;
    // the desk takes its lock again and saves the bill.
    void aRunningDeskKeepsItsBillWhenItsLockSessionEnds() {
        if (sqlite())
            QSKIP("a lock file lasts as long as the program that holds it");
        TGlobal& one = *g->settings;
        const QString id = savedDeskId();
        QCOMPARE(Login(*g->dm, one, one.serverName(), QStringLiteral("005"), QStringLiteral("1")).outcome,
                 LoginResult::Ok);
        QCOMPARE(one.deskId(), id);
        for (const QString goods : {"甲", "乙", "丙"})
            addLine(id, goods);

        TGlobal two(g->iniPath());
        TDemoDM secondDesk(QStringLiteral("desk2"), nullptr);
        loseLocksAndStartSecondDesk(secondDesk, two);
        QVERIFY(two.deskId() != id);
        QCOMPARE(linesOf(id), (QStringList{"甲", "乙", "丙"}));

        QVERIFY(!g->dm->deskLock.keep(one));
        QCOMPARE(one.deskId(), id);
        QCOMPARE(advisoryLocks(), 2);
        BillHeader header;
        header.date = QStringLiteral("2024-05-07");
        QCOMPARE(SaveBill(*g->dm, one, header).outcome, SaveResult::Saved);
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select spmc from x_djmxb where djh='001' order by iid"),
                                     QLatin1Char('|')),
                 (QStringList{"甲", "乙", "丙"}));
    }

    // A desk without lines whose lock session ended finds its id taken by a program started meanwhile:
    // it goes on under a new id of its own.
    void aDeskWhoseIdWasTakenGoesOnUnderANewOne() {
        if (sqlite())
            QSKIP("a lock file lasts as long as the program that holds it");
        TGlobal& one = *g->settings;
        const QString id = savedDeskId();
        g->dm->deskLock.claim(g->db->params(), TDemoDM::democnn, one);
        TGlobal two(g->iniPath());
        TDemoDM secondDesk(QStringLiteral("desk2"), nullptr);
        loseLocksAndStartSecondDesk(secondDesk, two);
        QCOMPARE(two.deskId(), id);

        QVERIFY(g->dm->deskLock.keep(one));
        QVERIFY(one.deskId() != id && !one.deskId().isEmpty());
        QCOMPARE(advisoryLocks(), 2);
        QVERIFY(!g->dm->deskLock.keep(one));
    }
};

QTEST_GUILESS_MAIN(TestDesks)
#include "tst_desks.moc"
