// Several desks on one database: starts N processes of itself that register, call in order,
// special-call, recall and move in a random mix on one fresh database (the one MR_TEST_DB names), then
// checks from the tables that every registered entry was called exactly once or still waits, that no
// history row belongs to an entry never registered, that no two waiting groups of a day share a topic
// number or a position, that every waiting entry has its group's position, and that no operation failed
// (each refused operation is named on the error output); the importing desk also checks the groups
// right after each of its imports. Prints the counts and the operations per second;
// exits 1 when a count is not 0. Every desk's own waiting list, which its operations reload and leave
// unscrolled, holds more than 1,000 rows of today (a long list waiting behind every group, which the
// desks call in order only while groups wait); each round prints how many operations ended on
// such a list, the 99th percentile of the desks' operation times against the goal of 200 ms and, on the
// embedded database, the size of its -wal file at the end. The rounds "held" add a desk that shows a
// 10,000-row waiting list of another day unscrolled all the while. In the rounds "import" one of the desks
// imports call lists of new entries under the topics the others register to, and adds and deletes topics.
//   desks_harness --ci     2 and 4 desks at full speed and at a 20 ms pace, a few hundred operations,
//                          2 and 4 desks at a 20 ms pace beside the desk holding its list, and 4 desks,
//                          one of them importing, at full speed and at a 20 ms pace
//   desks_harness --soak   the same with many more operations, and the throughput of 1, 2 and 4 desks
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "queue/rules/CallListImport.h"
#include "queue/rules/Calls.h"
#include "queue/rules/Moves.h"
#include "queue/rules/Topics.h"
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
const int MaxImportRows = 100;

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

// What can go wrong with the day's groups: topic numbers used twice, positions used twice, waiting
// entries whose position differs from their group's. Read in one statement, so from one committed state.
struct DayFaults {
    int numbers = 0, positions = 0, apart = 0;
    bool none() const { return numbers == 0 && positions == 0 && apart == 0; }
    void takeWorst(const DayFaults& f) {
        numbers = std::max(numbers, f.numbers);
        positions = std::max(positions, f.positions);
        apart = std::max(apart, f.apart);
    }
};

DayFaults dayFaults(const QSqlDatabase& db) {
    const QStringList counts =
        rows(db,
             QStringLiteral(
                 "select (select count(*) from (select drq, zdhm from x_waitbhz group by drq, zdhm having "
                 "count(*) > 1) n), (select count(*) from (select drq, pxid from x_waitbhz group by drq, "
                 "pxid having count(*) > 1) p), (select count(*) from x_waitb e where exists (select 1 "
                 "from x_waitbhz g where g.drq = e.drq and g.dqyt = e.dqyt and g.pxid <> e.pxid))"))
            .first();
    return {counts[0].toInt(), counts[1].toInt(), counts[2].toInt()};
}

// What a desk works with from one operation to the next.
struct Desk {
    Desk(int n, const QString& registeredFile)
        : number(n), registered(registeredFile),
          random(quint32(n * 7919 + QCoreApplication::applicationPid())) {}

    int number = 0;
    DeskProgram program;
    QFile registered;
    QRandomGenerator random;
    QString lastCalled = topicName(1);
    int importedRows = 0, imports = 0, topicOps = 0;
    DayFaults afterImports; // the worst the day was right after one of the desk's imports

    void wasRegistered(const QString& text) {
        registered.write(text.toUtf8() + '\n');
        registered.flush();
    }
};

// One operation of the counters' mix: register, call, special call, recall or move. False when the
// operation was left out.
bool counterOperation(Desk& desk, int n) {
    TDemoDM& dm = desk.program.dm;
    TGlobal& settings = desk.program.settings;
    QRandomGenerator& random = desk.random;
    const int pick = int(random.bounded(100));
    if (pick < 45) {
        // At least 12 bytes, so the text is stored as it stands.
        const QString text =
            QStringLiteral("desk%1-entry-%2").arg(desk.number).arg(n, 6, 10, QLatin1Char('0'));
        RegisterEntry(dm, text, topicName(1 + int(random.bounded(TopicCount))), Convert::todayText(),
                      settings.deptNameLength());
        desk.wasRegistered(text);
    } else if (pick < 65) {
        // Only while groups wait, as many as there are desks at most: the long list, which has
        // none, waits behind them all and is never the first.
        if (TodayGroupOrder(dm).size() < MaxDesks)
            return false;
        if (const std::optional<CalledTopic> call = CallInOrder(dm, settings))
            desk.lastCalled = call->topic;
    } else if (pick < 72) {
        QStringList topics = TodayWaitingTopics(dm);
        topics.removeAll(LongListTopic);
        if (!topics.isEmpty()) {
            desk.lastCalled = topics[int(random.bounded(int(topics.size())))];
            CallTopic(dm, settings, desk.lastCalled);
        }
    } else if (pick < 80) {
        Recall(dm, settings, desk.lastCalled);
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
    return true;
}

// One operation of the importing desk: a call list of 1 to 100 new entries of today under the counters'
// topics, or a topic added to or deleted from the topic list.
bool importerOperation(Desk& desk, int n) {
    TDemoDM& dm = desk.program.dm;
    QRandomGenerator& random = desk.random;
    const int pick = int(random.bounded(100));
    if (pick < 70) {
        QList<CallRow> rows;
        const int count = 1 + int(random.bounded(MaxImportRows));
        for (int i = 0; i < count; ++i) {
            const QString text = QStringLiteral("desk%1-import-%2-%3")
                                     .arg(desk.number)
                                     .arg(n, 6, 10, QLatin1Char('0'))
                                     .arg(i, 2, 10, QLatin1Char('0'));
            rows << CallRow{i + 2, topicName(1 + int(random.bounded(TopicCount))),
                            PadEntryText(text, desk.program.settings.deptNameLength()),
                            Convert::dateTimeText(Convert::now()), Convert::todayText()};
        }
        ImportCallList(dm, rows);
        for (const CallRow& row : std::as_const(rows))
            desk.wasRegistered(row.entry);
        desk.importedRows += count;
        ++desk.imports;
        desk.afterImports.takeWorst(dayFaults(QSqlDatabase::database(dm.connectionName(), false)));
        return true;
    }
    ++desk.topicOps;
    if (pick < 85) {
        AddTopic(dm, topicName(1 + int(random.bounded(TopicCount))));
        return true;
    }
    QSqlQuery topics(QSqlDatabase::database(dm.connectionName(), false));
    QList<qint64> iids;
    if (topics.exec(QStringLiteral("select iid from x_dqytb")))
        while (topics.next())
            iids << topics.value(0).toLongLong();
    if (!iids.isEmpty())
        DeleteTopic(dm, iids[int(random.bounded(int(iids.size())))]);
    return true;
}

// One desk: the operations in a random mix; each registered or imported text is written to the file,
// one a line.
int runDesk(int number, int ops, int paceMs, const QString& registeredFile, bool importing) {
    Desk desk(number, registeredFile);
    if (!desk.registered.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(registeredFile));
    DeskCounts counts;
    for (int n = 0; n < ops; ++n) {
        QElapsedTimer wait;
        wait.start();
        try {
            if (!(importing ? importerOperation(desk, n) : counterOperation(desk, n)))
                continue;
        } catch (const AppError& e) {
            ++counts.failures;
            if (e.text().contains(QStringLiteral("deadlock"), Qt::CaseInsensitive))
                ++counts.deadlocks;
            std::fprintf(stderr, "desk %d: %s\n", number, qPrintable(e.text()));
        }
        counts.waitsUs << wait.nsecsElapsed() / 1000;
        ++counts.ops;
        if (desk.program.dm.qwcx.canFetchMore())
            ++counts.onLongList;
        if (paceMs > 0)
            QThread::msleep(paceMs);
    }
    std::printf("%d %d %d %d %d %d %d %d %d %d\n", counts.ops, counts.failures, counts.deadlocks,
                counts.onLongList, desk.imports, desk.importedRows, desk.topicOps, desk.afterImports.numbers,
                desk.afterImports.positions, desk.afterImports.apart);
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

struct Outcome {
    int ops = 0, registered = 0, called = 0, waiting = 0;
    int lost = 0, doubled = 0, phantom = 0;
    DayFaults atEnd, afterImports;
    int failures = 0, deadlocks = 0;
    int importerFailures = 0, imports = 0, importedRows = 0, topicOps = 0;
    int onLongList = 0;
    qint64 walBytes = -1; // the embedded database's -wal file at the end
    double seconds = 0;
    double p99Ms = 0;
    bool held = false;
    bool importing = false;
    bool sound() const {
        return lost == 0 && doubled == 0 && phantom == 0 && atEnd.none() && afterImports.none() &&
               failures == 0 && deadlocks == 0;
    }
};

// Runs the desks on a fresh database and checks its tables; with `held`, beside a desk that holds a
// 10,000-row list open; with `importing`, the last desk imports.
Outcome runRound(int desks, int opsPerDesk, int paceMs, bool held = false, bool importing = false) {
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
                 {importing && d == desks ? QStringLiteral("--import") : QStringLiteral("--desk"),
                  QString::number(d), QString::number(opsPerDesk), QString::number(paceMs),
                  files.filePath(QStringLiteral("desk%1.txt").arg(d))});
        processes << p;
    }
    Outcome o;
    o.held = held;
    o.importing = importing;
    QList<qint64> waitsUs;
    for (QProcess* p : processes) {
        const bool importer = importing && p == processes.last();
        if (!p->waitForFinished(600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            qFatal("a desk did not finish: %s", qPrintable(p->errorString()));
        const QStringList lines = QString::fromLatin1(p->readAllStandardOutput()).split('\n');
        const QStringList counts = lines.value(0).trimmed().split(' ');
        o.ops += counts.value(0).toInt();
        o.failures += counts.value(1).toInt();
        o.deadlocks += counts.value(2).toInt();
        o.onLongList += counts.value(3).toInt();
        o.imports += counts.value(4).toInt();
        o.importedRows += counts.value(5).toInt();
        o.topicOps += counts.value(6).toInt();
        if (importer) {
            o.importerFailures = counts.value(1).toInt();
            o.afterImports = {counts.value(7).toInt(), counts.value(8).toInt(), counts.value(9).toInt()};
        }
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
    o.atEnd = dayFaults(check);
    return o;
}

bool report(const char* kind, int desks, int paceMs, const Outcome& o) {
    const QString wal = o.walBytes < 0 ? QString() : QStringLiteral(", -wal %1 KiB").arg(o.walBytes / 1024);
    const QString importer =
        o.importing
            ? QStringLiteral(" | import desk: %1 entries in %2 imports, %3 topic ops, %4 refused; right "
                             "after an import at worst %5 numbers and %6 positions used twice, %7 "
                             "entries off their group's position")
                  .arg(o.importedRows)
                  .arg(o.imports)
                  .arg(o.topicOps)
                  .arg(o.importerFailures)
                  .arg(o.afterImports.numbers)
                  .arg(o.afterImports.positions)
                  .arg(o.afterImports.apart)
            : QString();
    std::printf("%-8s %-6s desks %d pace %2d ms: %5d ops %6.0f ops/s, p99 wait %6.1f ms (goal < %.0f ms) | "
                "own list > 1,000 rows after %d ops%s%s | registered "
                "%d, called %d, waiting %d | lost %d, doubled %d, phantom %d, duplicate numbers %d, "
                "duplicate positions %d, entries off their group's position %d, deadlocks %d, "
                "refused %d%s\n",
                kind,
                o.held        ? "held"
                : o.importing ? "import"
                              : "",
                desks, paceMs, o.ops, o.ops / o.seconds, o.p99Ms, WaitGoalMs, o.onLongList, qPrintable(wal),
                qPrintable(importer), o.registered, o.called, o.waiting, o.lost, o.doubled, o.phantom,
                o.atEnd.numbers, o.atEnd.positions, o.atEnd.apart, o.deadlocks, o.failures,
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
        if (args.value(1) == QLatin1String("--desk") || args.value(1) == QLatin1String("--import"))
            return runDesk(args.value(2).toInt(), args.value(3).toInt(), args.value(4).toInt(), args.value(5),
                           args.value(1) == QLatin1String("--import"));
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
        sound &= report(kind.constData(), MaxDesks, 0, runRound(MaxDesks, fullSpeedOps, 0, false, true));
        sound &= report(kind.constData(), MaxDesks, 20, runRound(MaxDesks, pacedOps * 2, 20, false, true));
        return sound ? 0 : 1;
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 2;
    }
}
