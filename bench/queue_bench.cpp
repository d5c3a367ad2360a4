// The waiting list under load: N waiting entries over T topics for today (10,000 over 1,000 and
// 100,000 over 5,000). Times registering one entry, a call in order, a recall, moving a group 500
// places and deleting one entry through the functions the handlers call, each beside its bare SQL
// statements in the same run. The database is the one MR_TEST_DB names (sqlite by default; postgres
// with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD). The history query and the export are
// measured by history_bench.
#include "AppGlobals.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bench/BenchSql.h"
#include "bench/BenchTiming.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/WaitingDeletes.h"
#include "queue/rules/WaitingList.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Every row the fill writes and every query filters on this day, the same date
// Convert::setFixedNow pins below.
const QString Today = QStringLiteral("2024-05-07");
// The status value of a waiting row; fill writes it into both tables, and the list and head
// queries select on it.
const QString Waiting = QStringLiteral("否");
// Every queue operation: at most 1.5 times its bare statements and under 50 ms, even at 100,000 entries.
const Goal QueueGoal{1.5, 50};

// The list the grid shows after every operation: its first page.
void bareList() {
    // Stands for the grid's refresh after each operation: the first 257 rows in the same order
    // firstTopic takes its head from.
    firstRows(QStringLiteral("select * from x_waitb where drq=? and zt=? order by drq,pxid,iid"),
              {Today, Waiting}, 257);
}

// What an operation's transaction takes first on the server: the queue's lock, as every desk does.
void lockQueue() {
    // Only on PostgreSQL is a row lock taken; on SQLite nothing runs here, so the bare transaction
    // holds just its own statements. readRows drains the result so the locking select completes.
    if (Dialect::kindOf(database()) == Dialect::Kind::Postgres)
        readRows(
            exec(QStringLiteral("select ksbh from x_dlzb where ksbh=? for update"), {QStringLiteral("1")}));
}

// Builds the queue in two bulk statements: one group row per topic g = 1..topics, then entries
// spread over the groups with entry i in group (i % topics) + 1. At 10,000 over 1,000, entry 1
// goes to group 2 and entry 1000 to group 1, so every group holds 10 entries. Each group's pxid is
// its number g, so the list starts in group order.
void fill(Dialect::Kind kind, int entries, int topics) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    // A row source of 1..n, with the count left as %1 so the same text serves both the topic count
    // and the entry count.
    const QString series =
        lite ? QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n "
                              "where i < %1) select i from n")
             : QStringLiteral("select i from generate_series(1, %1) as i");
    // The group number as five digits: '0000' || 7 is '00007', whose last five characters are
    // kept. It matches the '00007' the bare register writes for 议题7.
    const QString number =
        lite ? QStringLiteral("substr('0000' || g, -5, 5)") : QStringLiteral("lpad(g::text, 5, '0')");
    exec(QStringLiteral("insert into x_waitbhz(dqyt,drq,zdhm,zt,pxid) select '议题' || g, '%1', %2, '否', g "
                        "from (select i as g from (%3) as s) as t")
             .arg(Today, number, series.arg(topics)));
    // The chained arg calls each fill the lowest placeholder left: Today and number take %1 and
    // %2, topics takes %3 in "i % %3", and the series takes %4. The lone % before a space is not a
    // placeholder.
    exec(QStringLiteral(
             "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select '第' || i || '位 张三', '%1', "
             "'%1 09:00:00', '否', '议题' || g, %2, g from (select i, (i % %3) + 1 as g from (%4) as s) as t")
             .arg(Today, number)
             .arg(topics)
             .arg(series.arg(entries)));
    // Refreshes the planner statistics after the bulk load, so the timed statements are planned
    // for the filled tables.
    QSqlQuery analyze(database()); // not a statement the server prepares
    if (!analyze.exec(QStringLiteral("analyze")))
        qFatal("analyze: %s", qPrintable(analyze.lastError().text()));
}

QString firstTopic() {
    QSqlQuery q =
        exec(QStringLiteral("select dqyt from x_waitb where drq=? and zt=? order by drq,pxid,iid limit 1"),
             {Today, Waiting});
    // An empty topic when nothing is waiting.
    return q.next() ? q.value(0).toString() : QString();
}

// The bare statements of a call in order: lock, find the head topic, copy each of its entries into
// the history table, show it on the desk row and in the announcement table, drop its group row and
// entries, then publish the new head.
void bareCallInOrder() {
    {
        Transaction t(TDemoDM::democnn);
        lockQueue();
        const QString topic = firstTopic();
        // Read whole before writing: the server streams a forward-only result, which a later
        // statement on the connection would cut short.
        QSqlQuery entries =
            exec(QStringLiteral("select * from x_waitb where drq=? and dqyt=? order by iid"), {Today, topic});
        // Each row keeps xm, zdhm and iid at indexes 0, 1 and 2, which the two loops below read.
        QList<QVariantList> rows;
        while (entries.next())
            rows.append({entries.value(QStringLiteral("xm")), entries.value(QStringLiteral("zdhm")),
                         entries.value(QStringLiteral("iid"))});
        // Built once outside the loop and run for each entry, like the removal below.
        Prepared history(QStringLiteral("insert into x_pdhmb(pdhm,sj,drq,dqyt,zdhm) values(?,?,?,?,?)"));
        for (const QVariantList& row : rows)
            history.run({row[0], Today + QStringLiteral(" 10:00:00"), Today, topic, row[1]});
        exec(QStringLiteral("update x_dlzb set hang1=?, drq=? where ksbh=?"),
             {topic, Today, QStringLiteral("1")});
        exec(QStringLiteral("insert into x_yyb(nr,bz,drq,xsbz) values(?,?,?,?)"),
             {topic, QStringLiteral("N"), Today, QStringLiteral("N")});
        exec(QStringLiteral("delete from x_waitbhz where dqyt=? and drq=?"), {topic, Today});
        Prepared remove(QStringLiteral("delete from x_waitb where iid=?"));
        for (const QVariantList& row : rows)
            remove.run({row[2]});
        // Read after the deletes, so it is the topic now first in line, not the one just called.
        const QString next = firstTopic();
        exec(QStringLiteral("update x_dlzb set hang2=?, drq=? where ksbh=?"),
             {next, Today, QStringLiteral("1")});
        exec(QStringLiteral("update x_xytb set xyt=?"), {next});
        t.commit();
    }
    bareList();
}

// The bare statements of a move: read the group order, move the head group to index places, number
// the groups 1..n again, and write only those whose position changed.
void bareMove(int places) {
    {
        Transaction t(TDemoDM::democnn);
        lockQueue();
        QSqlQuery groups = exec(
            QStringLiteral("select zdhm, pxid from x_waitbhz where drq=? and zt=? order by drq,pxid,iid"),
            {Today, Waiting});
        QStringList order;
        QList<qint64> positions;
        while (groups.next()) {
            order << groups.value(0).toString();
            positions << groups.value(1).toLongLong();
        }
        // Filled from the end so that, for a number seen twice, the earlier row's position is the
        // one kept.
        QHash<QString, qint64> held;
        for (qsizetype i = order.size() - 1; i >= 0; --i)
            held.insert(order[i], positions[i]);
        // The head lands at index places and the groups before it shift up one. On a fresh fill
        // with places 500, groups 2..501 take positions 1..500 and the old head takes 501, so 501
        // groups are written and the rest keep their pxid.
        order.move(0, places);
        QStringList numbers, newPositions;
        for (int k = 1; k <= order.size(); ++k) {
            if (held.value(order[k - 1]) != k) {
                // Quoted as elements of a PostgreSQL array literal; the SQLite branch strips the
                // quotes again.
                numbers << QLatin1Char('"') + order[k - 1] + QLatin1Char('"');
                newPositions << QString::number(k);
            }
        }
        // unnest pairs the two arrays element by element, so each group number meets its new
        // position.
        if (Dialect::kindOf(database()) == Dialect::Kind::Postgres) {
            // The server takes the changes as one statement per table; a round trip per group costs more.
            for (const char* table : {"x_waitbhz", "x_waitb"})
                exec(QStringLiteral(
                         "update %1 set pxid=m.k from unnest(cast(? as text[]), cast(? as bigint[])) as "
                         "m(zdhm,k) where %1.drq=? and %1.zdhm=m.zdhm")
                         .arg(QLatin1String(table)),
                     {QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}'),
                      QLatin1Char('{') + newPositions.join(QLatin1Char(',')) + QLatin1Char('}'), Today});
        } else {
            Prepared g(QStringLiteral("update x_waitbhz set pxid=? where zdhm=? and drq=?"));
            Prepared e(QStringLiteral("update x_waitb set pxid=? where zdhm=? and drq=?"));
            for (qsizetype i = 0; i < numbers.size(); ++i) {
                const QString zdhm = numbers[i].mid(1, numbers[i].size() - 2);
                g.run({newPositions[i].toInt(), zdhm, Today});
                e.run({newPositions[i].toInt(), zdhm, Today});
            }
        }
        // The head may change after a move, so it is published again.
        exec(QStringLiteral("update x_xytb set xyt=?"), {firstTopic()});
        t.commit();
    }
    bareList();
}

// Each size gets its own globals and fill. Every operation is timed through the handler's function
// and then through its bare statements, and each pair is reported against QueueGoal.
void runSize(int entries, int topics) {
    AppGlobals globals;
    TestDb& db = *globals.db;
    Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0)));
    fill(db.kind(), entries, topics);
    std::printf("%s, %d waiting entries over %d topics\n",
                db.kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", entries, topics);
    TDemoDM& dm = *globals.dm;

    // The run index makes each registered name distinct.
    const double reg = medianMs([&](int i) {
        RegisterEntry(dm, QStringLiteral("新登记%1").arg(i), QStringLiteral("议题7"), Today,
                      globals.settings->deptNameLength());
        LoadWaitingListThrough(dm, Today);
    });
    // The entry goes into group 00007 at position 7, the number and pxid fill gave 议题7.
    const double regBare = medianMs([&](int i) {
        Transaction t(TDemoDM::democnn);
        lockQueue();
        exec(QStringLiteral("select * from x_waitbhz where drq=? and dqyt=? order by iid"),
             {Today, QStringLiteral("议题7")});
        exec(QStringLiteral("select * from x_waitbhz where drq=? and dqyt=? order by iid"),
             {Today, QStringLiteral("议题7")});
        exec(QStringLiteral("select count(*) from x_waitbhz where dqyt=? and drq=? and zt=?"),
             {QStringLiteral("议题7"), Today, QStringLiteral("否")});
        exec(QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(?,?,?,?,?,?,?)"),
             {QStringLiteral("直接%1").arg(i), Today, Today + QStringLiteral(" 10:00:00"),
              QStringLiteral("否"), QStringLiteral("议题7"), QStringLiteral("00007"), 7});
        t.commit();
        bareList();
    });
    reportTiming(QStringLiteral("register one entry"), reg, regBare, QueueGoal);

    const double call = medianMs([&](int) { CallInOrder(dm, *globals.settings); });
    const double callBare = medianMs([&](int) { bareCallInOrder(); });
    // At 10,000 entries the call must finish under 20 ms instead of 50.
    reportTiming(QStringLiteral("call in order"), call, callBare,
                 {QueueGoal.ratio, entries <= 10000 ? 20.0 : QueueGoal.ms});

    // A recall announces 议题1 again and publishes the head, but removes nothing.
    const double recall = medianMs([&](int) { Recall(dm, *globals.settings, QStringLiteral("议题1")); });
    const double recallBare = medianMs([&](int) {
        Transaction t(TDemoDM::democnn);
        lockQueue();
        exec(QStringLiteral("update x_dlzb set hang1=?, drq=? where ksbh=?"),
             {QStringLiteral("议题1"), Today, QStringLiteral("1")});
        const QString next = firstTopic();
        exec(QStringLiteral("update x_dlzb set hang2=?, drq=? where ksbh=?"),
             {next, Today, QStringLiteral("1")});
        exec(QStringLiteral("update x_xytb set xyt=?"), {next});
        exec(QStringLiteral("insert into x_yyb(nr,bz,drq) values(?,?,?)"),
             {QStringLiteral("请议题1"), QStringLiteral("N"), Today});
        t.commit();
        bareList();
    });
    reportTiming(QStringLiteral("recall"), recall, recallBare, QueueGoal);

    // The handler moves the group of the grid's current row; every operation leaves the first row current.
    const double move = medianMs(
        [&](int) {
            dm.qwcx.setCurrentRow(0);
            // The group of the first row is passed, so each round moves the head group 500 places,
            // as bareMove(500) does.
            MoveTopicGroupBy(dm, dm.qwcx.text(QStringLiteral("zdhm")), 500);
        },
        5);
    // Five rounds here, since each move rewrites hundreds of group positions.
    const double moveBare = medianMs([&](int) { bareMove(500); }, 5);
    reportTiming(QStringLiteral("move a group 500 places"), move, moveBare, QueueGoal);

    // Takes the newest entry. The lookup runs inside the timed part of both lambdas, so both
    // timings carry it alike.
    const double del = medianMs([&](int) {
        QSqlQuery q = exec(
            QStringLiteral("select iid, dqyt from x_waitb where drq=? order by iid desc limit 1"), {Today});
        q.next();
        DeleteWaitingEntry(dm, q.value(0).toLongLong(), q.value(1).toString());
    });
    const double delBare = medianMs([&](int) {
        QSqlQuery q = exec(
            QStringLiteral("select iid, dqyt from x_waitb where drq=? order by iid desc limit 1"), {Today});
        q.next();
        const QString topic = q.value(1).toString();
        Transaction t(TDemoDM::democnn);
        lockQueue();
        exec(QStringLiteral("delete from x_waitb where iid=?"), {q.value(0)});
        QSqlQuery left =
            exec(QStringLiteral("select count(*) from x_waitb where dqyt=? and drq=?"), {topic, Today});
        left.next();
        // The group row goes only when its last entry has gone.
        if (left.value(0).toInt() == 0)
            exec(QStringLiteral("delete from x_waitbhz where dqyt=? and drq=?"), {topic, Today});
        t.commit();
        bareList();
    });
    reportTiming(QStringLiteral("delete one entry"), del, delBare, QueueGoal);

    dm.qwcx.close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The smaller size runs first, then the larger.
    runSize(10000, 1000);
    runSize(100000, 5000);
    return 0;
}
