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
#include "queue/rules/CallListImport.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingDeletes.h"
#include "queue/rules/WaitingList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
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

    // A line of goods on a bill of the day, as the bill panel adds it.
    static LineEntry lineOf(const QString& number, const QString& goods) {
        LineEntry e;
        e.date = QStringLiteral("2024-05-07");
        e.number = number;
        e.goods = goods;
        e.price = QStringLiteral("3");
        e.quantity = QStringLiteral("1");
        e.amount = QStringLiteral("3");
        return e;
    }

    // The lock files beside the embedded database.
    QStringList lockFiles() const {
        const QFileInfo file(g->db->params().database);
        return QDir(file.absolutePath())
            .entryList({file.fileName() + QStringLiteral(".desk-*")}, QDir::Files | QDir::Hidden);
    }

    // Server: whether the session waits for a lock.
    static bool waitsForALock(const QString& pid) {
        return AppGlobals::sqlRows(
                   QStringLiteral("select count(*) from pg_locks where not granted and pid = %1").arg(pid),
                   QLatin1Char('|'))
                   .first()
                   .toInt() > 0;
    }

    // Counts that a queue write left the day's groups sound: numbers used twice, positions used
    // twice, waiting entries whose position differs from their group's.
    static QStringList dayFaults() {
        return AppGlobals::sqlRows(
            QStringLiteral(
                "select (select count(*) from (select drq, zdhm from x_waitbhz group by drq, zdhm having "
                "count(*) > 1) n), (select count(*) from (select drq, pxid from x_waitbhz group by drq, "
                "pxid having count(*) > 1) p), (select count(*) from x_waitb e where exists (select 1 "
                "from x_waitbhz h where h.drq = e.drq and h.dqyt = e.dqyt and h.pxid <> e.pxid))"),
            QLatin1Char('|'));
    }

private slots:
    void init() { g = std::make_unique<AppGlobals>(); }
    void cleanup() { g.reset(); }

    // A list of more rows than one fetch, shown unscrolled: another desk registers without waiting,
    // and a plain SQLite reader reads the file meanwhile.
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

    // The desk's own waiting list and topic list, each of more rows than one batch, shown unscrolled
    // after each of its operations: once another desk has committed, the desk's next write through the
    // rules that reload those lists goes through at once.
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
        AppGlobals::exec(QStringLiteral(
            "insert into x_dqytb(dqyt) select '议题' || i from (with recursive n(i) as (select 1 union all "
            "select i+1 from n where i<600) select i from n) t"));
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
            {"delete a topic", [&] { DeleteTopic(dm, dm.qyt.value(QStringLiteral("iid"))); }},
        };
        for (const auto& [name, write] : writes) {
            LoadTodayWaitingList(dm);
            OpenTopicList(dm);
            QVERIFY2(dm.qwcx.canFetchMore() && dm.qyt.canFetchMore(), name);
            otherDeskCommits();
            try {
                write();
            } catch (const AppError& e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), e.text())));
            }
        }
        LoadTodayWaitingList(dm);
        QCOMPARE(dm.qwcx.recordCount(), 1000);
        // The first topic shown was deleted, the new one added.
        QCOMPARE(
            AppGlobals::sqlRows(QStringLiteral("select dqyt from x_dqytb where dqyt in ('议题1', '新议题')"),
                                QLatin1Char('|')),
            QStringList{QStringLiteral("新议题")});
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

    // Desk A, its bill empty, loses its lock session; desk B starts from a copy of A's settings and takes
    // the id. A makes sure of its id before it writes: it goes on under a new one, and each desk's bill
    // holds only its own lines, saved as such.
    void twoDesksFromOneIdKeepTheirOwnBills() {
        if (sqlite())
            QSKIP("a lock file lasts as long as the program that holds it");
        TDemoDM& deskA = *g->dm;
        TGlobal& one = *g->settings;
        const QString id = savedDeskId();
        QCOMPARE(Login(deskA, one, one.serverName(), QStringLiteral("005"), QStringLiteral("1")).outcome,
                 LoginResult::Ok);
        EmptyWorkLines(deskA, one);
        QCOMPARE(one.deskId(), id);

        QTemporaryDir copy;
        const QString ini = copy.filePath(QStringLiteral("meetingroom.ini"));
        QVERIFY(QFile::copy(g->iniPath(), ini));
        TGlobal two(ini);
        TDemoDM deskB(QStringLiteral("desk2"), nullptr);
        loseLocksAndStartSecondDesk(deskB, two);
        QCOMPARE(two.deskId(), id);

        AddLine(deskA, one, lineOf(QStringLiteral("20240507000002"), QStringLiteral("雪碧")));
        AddLine(deskB, two, lineOf(QStringLiteral("20240507000001"), QStringLiteral("矿泉水")));
        QVERIFY(one.deskId() != id && !one.deskId().isEmpty());
        QCOMPARE(two.deskId(), id);
        QCOMPARE(advisoryLocks(), 2);
        for (const auto& [dm, settings, goods] :
             {std::tuple<TDemoDM*, TGlobal*, QString>{&deskA, &one, QStringLiteral("雪碧")},
              std::tuple<TDemoDM*, TGlobal*, QString>{&deskB, &two, QStringLiteral("矿泉水")}}) {
            OpenWorkLines(*dm, *settings);
            QCOMPARE(dm->qsplsb.recordCount(), 1);
            QCOMPARE(dm->qsplsb.text(QStringLiteral("spmc")), goods);
        }

        BillHeader header;
        header.date = QStringLiteral("2024-05-07");
        for (auto [dm, settings] : {std::pair{&deskB, &two}, std::pair{&deskA, &one}})
            QCOMPARE(SaveBill(*dm, *settings, header).outcome, SaveResult::Saved);
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select djh, spmc from x_djmxb order by djh"),
                                     QLatin1Char('|')),
                 (QStringList{"20240507000001|矿泉水", "20240507000002|雪碧"}));
    }

    // On the embedded file, each start after a run that ended with an unsaved bill works under a new id
    // and lock file; once a later start clears the lines such a run left, their lock file goes with them.
    // A running desk keeps its file.
    void aLockFileGoesWithTheLinesOfItsDesk() {
        if (!sqlite())
            QSKIP("the server holds its locks in its sessions");
        QStringList ended;
        for (int run = 0; run < 5; ++run) {
            TGlobal settings(g->iniPath());
            DeskLock lock;
            lock.claim(g->db->params(), TDemoDM::democnn, settings);
            addLine(settings.deskId(), QStringLiteral("甲"));
            settings.Save();
            ended << settings.deskId();
        }
        QCOMPARE(QSet<QString>(ended.cbegin(), ended.cend()).size(), 5);
        QCOMPARE(lockFiles().size(), 5);

        QTemporaryDir copy;
        TGlobal other(copy.filePath(QStringLiteral("other.ini")));
        DeskLock running;
        running.claim(g->db->params(), TDemoDM::democnn, other);
        addLine(other.deskId(), QStringLiteral("乙"));
        for (const QString& id : ended + QStringList{other.deskId()})
            ageLines(id);

        TGlobal settings(g->iniPath());
        DeskLock lock;
        lock.claim(g->db->params(), TDemoDM::democnn, settings);
        QCOMPARE(settings.deskId(), ended.last());
        for (const QString& id : ended.mid(0, 4))
            QCOMPARE(linesOf(id), QStringList());
        QCOMPARE(linesOf(other.deskId()), QStringList{"乙"});
        QCOMPARE(lockFiles().size(), 2);

        // A start under a cleared id makes its lock file again.
        TGlobal again(copy.filePath(QStringLiteral("again.ini")));
        again.setDeskId(ended.first());
        DeskLock third;
        third.claim(g->db->params(), TDemoDM::democnn, again);
        QCOMPARE(again.deskId(), ended.first());
        QCOMPARE(lockFiles().size(), 3);
    }

    // Topics are written under the queue's lock: while another desk holds it briefly, adding or deleting
    // a topic waits for it, then writes.
    void topicWritesWaitForTheQueueLock_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add a topic") << true;
        QTest::newRow("delete a topic") << false;
    }
    void topicWritesWaitForTheQueueLock() {
        QFETCH(bool, adding);
        TDemoDM& dm = *g->dm;
        AddTopic(dm, QStringLiteral("旧议题"));
        OpenTopicList(dm);
        const QVariant oldTopic = dm.qyt.value(QStringLiteral("iid"));
        const ConnectionParams params = g->db->params();
        const bool server = !sqlite();
        QSemaphore locked;
        std::atomic<bool> released = false;
        QThread* otherDesk = QThread::create([&] {
            {
                QSqlDatabase db = openConnection(params, QStringLiteral("desk2"));
                QSqlQuery q(db);
                q.exec(server ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
                if (server)
                    q.exec(QStringLiteral("select ksbh from x_dlzb where ksbh='1' for update"));
                locked.release();
                QThread::msleep(300);
                released = true;
                q.exec(QStringLiteral("commit"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("desk2"));
        });
        otherDesk->start();
        locked.acquire();
        try {
            if (adding)
                AddTopic(dm, QStringLiteral("新议题"));
            else
                DeleteTopic(dm, oldTopic);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.text()));
        }
        const bool waited = released;
        otherDesk->wait();
        delete otherDesk;
        QVERIFY(waited);
        QCOMPARE(
            AppGlobals::sqlRows(QStringLiteral("select dqyt from x_dqytb order by iid"), QLatin1Char('|')),
            adding ? (QStringList{"旧议题", "新议题"}) : QStringList());
    }

    // Another desk registers under a new topic, or moves a group, while a call list is imported: the
    // import holds the queue's lock from its first read to its commit, so the other desk waits for it
    // and the day keeps one number and one position per group, its entries at their group's position.
    void anImportHoldsTheQueueLock_data() {
        QTest::addColumn<bool>("registering");
        QTest::newRow("a registration of a new topic") << true;
        QTest::newRow("a move") << false;
    }
    void anImportHoldsTheQueueLock() {
        QFETCH(bool, registering);
        TDemoDM& dm = *g->dm;
        const QString today = Convert::todayText();
        const QString width = g->settings->deptNameLength();
        RegisterEntry(dm, QStringLiteral("第一位登记的内容"), QStringLiteral("议题甲"), today, width);
        RegisterEntry(dm, QStringLiteral("第二位登记的内容"), QStringLiteral("议题乙"), today, width);
        const QString moment = today + QStringLiteral(" 09:00:00");
        const QList<CallRow> rows = {{2, QStringLiteral("议题甲"),
                                      PadEntryText(QStringLiteral("导入的第一项内容"), width), moment, today},
                                     {3, QStringLiteral("议题丙"),
                                      PadEntryText(QStringLiteral("导入的第二项内容"), width), moment,
                                      today}};

        const ConnectionParams params = g->db->params();
        QSemaphore connected, go;
        QString otherError, otherPid;
        QThread* otherDesk = QThread::create([&] {
            {
                TDemoDM desk2(QStringLiteral("desk2"), nullptr);
                desk2.ConnectWith(params);
                if (!sqlite()) {
                    QSqlQuery pid = runSql(QSqlDatabase::database(QStringLiteral("desk2"), false),
                                           QStringLiteral("select pg_backend_pid()"));
                    otherPid = pid.next() ? pid.value(0).toString() : QString();
                }
                connected.release();
                go.acquire();
                try {
                    if (registering)
                        RegisterEntry(desk2, QStringLiteral("另一台登记的内容"), QStringLiteral("议题丁"),
                                      today, width);
                    else
                        MoveTopicGroupOneStep(desk2, QStringLiteral("00001"), 1);
                } catch (const AppError& e) {
                    otherError = e.text();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("desk2"));
        });
        otherDesk->start();
        connected.acquire();
        bool started = false;
        ImportCallList(dm, rows, [&](int, int) {
            if (std::exchange(started, true))
                return;
            // The other desk writes now, in the middle of the import, or waits for a lock.
            go.release();
            for (int tries = 0; tries < 100 && !otherDesk->isFinished(); ++tries) {
                if (!sqlite() && waitsForALock(otherPid))
                    break;
                QThread::msleep(10);
            }
        });
        otherDesk->wait();
        delete otherDesk;
        QCOMPARE(otherError, QString());
        QCOMPARE(dayFaults(), QStringList{"0|0|0"});
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select count(*) from x_waitb"), QLatin1Char('|')),
                 QStringList{registering ? "5" : "4"});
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
