// Several desks on one database: starts N processes of itself that register, call in order,
// special-call, recall and move in a random mix on one fresh database (the one MR_TEST_DB names), then
// checks from the tables that every registered entry was called exactly once or still waits, that no
// history row belongs to an entry never registered, that no two waiting groups of a day share a topic
// number or a position, and that no operation failed. Prints the counts and the operations per second;
// exits 1 when a count is not 0. Every desk's own waiting list, which its operations reload and leave
// unscrolled, holds more than 1,000 rows of today (a long list waiting behind every group, which the
// desks call in order only while groups wait); each round prints how many operations ended on
// such a list, the 99th percentile of the desks' operation times against the goal of 200 ms and, on the
// embedded database, the size of its -wal file at the end. The rounds "held" add a desk that shows a
// 10,000-row waiting list of another day unscrolled all the while.
//   desks_harness --ci     2 and 4 desks at full speed and at a 20 ms pace, a few hundred operations,
//                          and 2 and 4 desks at a 20 ms pace beside the desk holding its list
//   desks_harness --soak   the same with many more operations, and the throughput of 1, 2 and 4 desks
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/WaitingList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

const int TopicCount = 12;
const int HeldRows = 10000;
const int LongListRows = 1100;
const int MaxDesks = 4;
const QString LongListTopic = QStringLiteral("长列表");
const double WaitGoalMs = 200;

// What one desk did, as it reports it on its last output line.
struct DeskCounts {
    int ops = 0;
    int failures = 0;
    int deadlocks = 0;
    int onLongList = 0;    // operations after which the desk's own list held more than one batch
    QList<qint64> waitsUs; // each operation's time, microseconds
};

ConnectionParams paramsFromEnvironment() {
    ConnectionParams p;
    p.driver = qEnvironmentVariable("MR_DESK_DRIVER");
    p.database = qEnvironmentVariable("MR_DESK_DATABASE");
    p.host = qEnvironmentVariable("MR_DESK_HOST");
    p.port = qEnvironmentVariable("MR_DESK_PORT").toInt();
    p.user = qEnvironmentVariable("MR_DESK_USER");
    p.password = qEnvironmentVariable("MR_DESK_PASSWORD");
    return p;
}

void putParams(QProcessEnvironment& env, const ConnectionParams& p) {
    env.insert(QStringLiteral("MR_DESK_DRIVER"), p.driver);
    env.insert(QStringLiteral("MR_DESK_DATABASE"), p.database);
    env.insert(QStringLiteral("MR_DESK_HOST"), p.host);
    env.insert(QStringLiteral("MR_DESK_PORT"), QString::number(p.port));
    env.insert(QStringLiteral("MR_DESK_USER"), p.user);
    env.insert(QStringLiteral("MR_DESK_PASSWORD"), p.password);
}

QString topicName(int k) {
    return QStringLiteral("议题%1").arg(k);
}

// A desk's program: settings in a folder of its own and a data module on the harness's database.
struct DeskProgram {
    QTemporaryDir folder;
    TGlobal settings{folder.filePath(QStringLiteral("meetingroom.ini"))};
    TDemoDM dm;

    DeskProgram() { dm.ConnectWith(paramsFromEnvironment()); }
    DeskProgram(const DeskProgram&) = delete;
    DeskProgram& operator=(const DeskProgram&) = delete;
};

// One desk: the operations in a random mix; each registered text is written to the file, one a line.
int runDesk(int desk, int ops, int paceMs, const QString& registeredFile) {
    DeskProgram program;
    TGlobal& settings = program.settings;
    TDemoDM& dm = program.dm;
    QFile registered(registeredFile);
    if (!registered.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(registeredFile));
    QRandomGenerator random(quint32(desk * 7919 + QCoreApplication::applicationPid()));
    DeskCounts counts;
    QString lastCalled = topicName(1);
    for (int n = 0; n < ops; ++n) {
        const int pick = int(random.bounded(100));
        QElapsedTimer wait;
        wait.start();
        try {
            if (pick < 45) {
                // At least 12 bytes, so the text is stored as it stands.
                const QString text =
                    QStringLiteral("desk%1-entry-%2").arg(desk).arg(n, 6, 10, QLatin1Char('0'));
                RegisterEntry(dm, text, topicName(1 + int(random.bounded(TopicCount))), Convert::todayText(),
                              settings.deptNameLength());
                registered.write(text.toUtf8() + '\n');
                registered.flush();
            } else if (pick < 65) {
                // Only while groups wait, as many as there are desks at most: the long list, which has
                // none, waits behind them all and is never the first.
                if (TodayGroupOrder(dm).size() < MaxDesks)
                    continue;
                if (const std::optional<CalledTopic> call = CallInOrder(dm, settings))
                    lastCalled = call->topic;
            } else if (pick < 72) {
                QStringList topics = TodayWaitingTopics(dm);
                topics.removeAll(LongListTopic);
                if (!topics.isEmpty()) {
                    lastCalled = topics[int(random.bounded(int(topics.size())))];
                    CallTopic(dm, settings, lastCalled);
                }
            } else if (pick < 80) {
                Recall(dm, settings, lastCalled);
            } else {
                const QStringList order = TodayGroupOrder(dm);
                if (!order.isEmpty()) {
                    const QString zdhm = order[int(random.bounded(int(order.size())))];
                    if (pick < 90)
                        MoveTopicGroupOneStep(dm, zdhm, random.bounded(2) ? 1 : -1);
                    else
                        MoveTopicGroupBy(dm, zdhm, int(random.bounded(7)) - 3);
                }
            }
        } catch (const AppError& e) {
            ++counts.failures;
            if (e.text().contains(QStringLiteral("deadlock"), Qt::CaseInsensitive))
                ++counts.deadlocks;
            std::fprintf(stderr, "desk %d: %s\n", desk, qPrintable(e.text()));
        }
        counts.waitsUs << wait.nsecsElapsed() / 1000;
        ++counts.ops;
        if (dm.qwcx.canFetchMore())
            ++counts.onLongList;
        if (paceMs > 0)
            QThread::msleep(paceMs);
    }
    std::printf("%d %d %d %d\n", counts.ops, counts.failures, counts.deadlocks, counts.onLongList);
    for (qint64 us : std::as_const(counts.waitsUs))
        std::printf("%lld ", static_cast<long long>(us));
    std::printf("\n");
    return 0;
}

// The desk that shows the whole waiting list, another day's rows too, and leaves it unscrolled until
// the standard input closes.
int runHolder() {
    DeskProgram program;
    TDemoDM& dm = program.dm;
    dm.qwcx.setSql(QStringLiteral("select * from x_waitb order by iid "));
    dm.qwcx.open();
    std::printf("%s\n", dm.qwcx.canFetchMore() ? "holding" : "not holding");
    std::fflush(stdout);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    input.readAll();
    dm.qwcx.close();
    return 0;
}

// Today's long list: entries waiting behind every group (a position no group takes), each one written
// to the file as registered.
void addLongList(const QSqlDatabase& db, const QString& registeredFile) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select 'long-' || i, '%1', "
                               "'%1 08:00:00', '否', '%2', '99999', 2000000000 from (with recursive n(i) "
                               "as (select 1 union all select i+1 from n where i<%3) select i from n) t")
                    .arg(Convert::todayText(), LongListTopic)
                    .arg(LongListRows)))
        throw DbError::fromDriver(q.lastError().text());
    QFile registered(registeredFile);
    if (!registered.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(registeredFile));
    for (int i = 1; i <= LongListRows; ++i)
        registered.write(QStringLiteral("long-%1\n").arg(i).toUtf8());
}

// Rows of another day in the waiting list, for the holding desk to show.
void addHeldRows(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
                    "insert into x_waitb(xm,drq,dqyt,zt) select 'held-' || i, '2000-01-01', '议题', '等待' "
                    "from (with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                    "select i from n) t")
                    .arg(HeldRows)))
        throw DbError::fromDriver(q.lastError().text());
}

double percentile99Ms(QList<qint64> waitsUs) {
    if (waitsUs.isEmpty())
        return 0;
    std::sort(waitsUs.begin(), waitsUs.end());
    return waitsUs[qMin(waitsUs.size() - 1, qsizetype(waitsUs.size() * 0.99))] / 1000.0;
}

QList<QStringList> rows(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromDriver(q.lastError().text());
    QList<QStringList> out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row;
    }
    return out;
}

struct Outcome {
    int ops = 0, registered = 0, called = 0, waiting = 0;
    int lost = 0, doubled = 0, phantom = 0, duplicateNumbers = 0, duplicatePositions = 0;
    int failures = 0, deadlocks = 0;
    int onLongList = 0;
    qint64 walBytes = -1; // the embedded database's -wal file at the end
    double seconds = 0;
    double p99Ms = 0;
    bool held = false;
    bool sound() const {
        return lost == 0 && doubled == 0 && phantom == 0 && duplicateNumbers == 0 &&
               duplicatePositions == 0 && failures == 0 && deadlocks == 0;
    }
};

// Runs the desks on a fresh database and checks its tables; with `held`, beside a desk that holds a
// 10,000-row list open.
Outcome runRound(int desks, int opsPerDesk, int paceMs, bool held = false) {
    TestDb db;
    QTemporaryDir files;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    putParams(env, db.params());
    addLongList(db.openConnection(QStringLiteral("fill")), files.filePath(QStringLiteral("desk0.txt")));
    QProcess holder;
    if (held) {
        addHeldRows(db.openConnection(QStringLiteral("fill")));
        holder.setProcessEnvironment(env);
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        if (!holder.waitForReadyRead(60000) || holder.readLine().trimmed() != "holding")
            qFatal("the holding desk does not hold its list");
    }
    QList<QProcess*> processes;
    QElapsedTimer clock;
    clock.start();
    for (int d = 1; d <= desks; ++d) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--desk"), QString::number(d), QString::number(opsPerDesk),
                  QString::number(paceMs), files.filePath(QStringLiteral("desk%1.txt").arg(d))});
        processes << p;
    }
    Outcome o;
    o.held = held;
    QList<qint64> waitsUs;
    for (QProcess* p : processes) {
        if (!p->waitForFinished(600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            qFatal("a desk did not finish: %s", qPrintable(p->errorString()));
        const QStringList lines = QString::fromLatin1(p->readAllStandardOutput()).split('\n');
        const QStringList counts = lines.value(0).trimmed().split(' ');
        o.ops += counts.value(0).toInt();
        o.failures += counts.value(1).toInt();
        o.deadlocks += counts.value(2).toInt();
        o.onLongList += counts.value(3).toInt();
        for (const QString& us : lines.value(1).split(' ', Qt::SkipEmptyParts))
            waitsUs << us.toLongLong();
        delete p;
    }
    o.seconds = clock.nsecsElapsed() / 1e9;
    o.p99Ms = percentile99Ms(waitsUs);
    if (held) {
        holder.closeWriteChannel();
        if (!holder.waitForFinished(60000) || holder.exitCode() != 0)
            qFatal("the holding desk did not finish");
    }

    if (db.kind() == Dialect::Kind::Sqlite)
        o.walBytes = QFileInfo(db.params().database + QStringLiteral("-wal")).size();

    QSet<QString> registered;
    for (int d = 0; d <= desks; ++d) {
        QFile f(files.filePath(QStringLiteral("desk%1.txt").arg(d)));
        f.open(QIODevice::ReadOnly | QIODevice::Text);
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                registered.insert(QString::fromUtf8(line));
    }
    const QSqlDatabase check = db.openConnection(QStringLiteral("check"));
    QHash<QString, int> history;
    for (const QStringList& r :
         rows(check, QStringLiteral("select pdhm, count(*) from x_pdhmb where dqyt is not null "
                                    "group by pdhm")))
        history.insert(r[0], r[1].toInt());
    QSet<QString> waiting;
    for (const QStringList& r :
         rows(check, QStringLiteral("select xm from x_waitb where drq <> '2000-01-01'"))) {
        if (waiting.contains(r[0]))
            ++o.doubled;
        waiting.insert(r[0]);
    }
    o.registered = int(registered.size());
    o.waiting = int(waiting.size());
    for (const QString& text : std::as_const(registered)) {
        const int calls = history.value(text);
        o.called += calls > 0 ? 1 : 0;
        if (calls == 0 && !waiting.contains(text))
            ++o.lost;
        if (calls > 1 || (calls == 1 && waiting.contains(text)))
            ++o.doubled;
    }
    for (auto it = history.cbegin(); it != history.cend(); ++it)
        if (!registered.contains(it.key()))
            ++o.phantom;
    for (const QString& key : {QStringLiteral("zdhm"), QStringLiteral("pxid")}) {
        const int shared =
            rows(check, QStringLiteral("select count(*) from (select drq, %1 from x_waitbhz group by "
                                       "drq, %1 having count(*) > 1) as d")
                            .arg(key))
                .first()
                .first()
                .toInt();
        (key == QLatin1String("zdhm") ? o.duplicateNumbers : o.duplicatePositions) = shared;
    }
    return o;
}

bool report(const char* kind, int desks, int paceMs, const Outcome& o) {
    const QString wal = o.walBytes < 0 ? QString() : QStringLiteral(", -wal %1 KiB").arg(o.walBytes / 1024);
    std::printf("%-8s %-4s desks %d pace %2d ms: %5d ops %6.0f ops/s, p99 wait %6.1f ms (goal < %.0f ms) | "
                "own list > 1,000 rows after %d ops%s | registered "
                "%d, called %d, waiting %d | lost %d, doubled %d, phantom %d, duplicate numbers %d, "
                "duplicate positions "
                "%d, deadlocks %d, failures %d%s\n",
                kind, o.held ? "held" : "", desks, paceMs, o.ops, o.ops / o.seconds, o.p99Ms, WaitGoalMs,
                o.onLongList, qPrintable(wal), o.registered, o.called, o.waiting, o.lost, o.doubled,
                o.phantom, o.duplicateNumbers, o.duplicatePositions, o.deadlocks, o.failures,
                o.sound() ? "" : "   FAILED");
    std::fflush(stdout);
    return o.sound();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.value(1) == QLatin1String("--hold"))
            return runHolder();
        if (args.value(1) == QLatin1String("--desk"))
            return runDesk(args.value(2).toInt(), args.value(3).toInt(), args.value(4).toInt(),
                           args.value(5));
        const bool soak = args.value(1) == QLatin1String("--soak");
        const QByteArray kind = qEnvironmentVariable("MR_TEST_DB", QStringLiteral("sqlite")).toLatin1();
        bool sound = true;
        const int fullSpeedOps = soak ? 3000 : 300;
        const int pacedOps = soak ? 1000 : 60;
        for (int desks : {1, 2, MaxDesks}) {
            if (desks == 1 && !soak)
                continue;
            sound &= report(kind.constData(), desks, 0, runRound(desks, fullSpeedOps, 0));
        }
        for (int desks : {2, MaxDesks})
            sound &= report(kind.constData(), desks, 20, runRound(desks, pacedOps, 20));
        for (int desks : {2, MaxDesks})
            sound &= report(kind.constData(), desks, 20, runRound(desks, pacedOps * 2, 20, true));
        return sound ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 2;
    }
}
