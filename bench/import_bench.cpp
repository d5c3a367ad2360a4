// Import and backup speed: 50,000 goods rows and call lists of 10,000 and 50,000 rows read from .xls and
// written through the import rules, beside the bare inserts of the same rows in one transaction (the call
// list's rows by multi-row inserts); the backup and
// the restore of a large embedded database beside a plain copy of its file. Each figure is the median of
// several runs after a warm-up run. The imports run on the database MR_TEST_DB names (sqlite by default);
// backup and restore need the embedded one. The database size in MB is the first argument (default 500).
#include "TestDb.h"
#include "XlsFixture.h"
#include "app/rules/Backup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Import.h"
#include "platform/data/Dialect.h"
#include "platform/data/SqliteFile.h"
#include "platform/sheet/XlsReader.h"
#include "queue/rules/CallListImport.h"

#include "db/DbSetup.h"
#include "db/Layout.h"
#include "db/ScopedConnection.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rows = 50000;

void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The median in milliseconds of `runs` runs after one warm-up; `prepare` runs untimed before each.
double timeIt(const std::function<void()>& work, const std::function<void()>& prepare, int runs = 5) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        if (i > 0)
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One figure beside the bare work, its ratio and the goal for that ratio.
void report(const char* what, double ms, double bareMs, const char* bare, double goal) {
    const double ratio = ms / bareMs;
    std::printf("%-38s %10.1f ms   %-20s %10.1f ms   ratio %5.2f   goal <= %.1f %s\n", what, ms, bare, bareMs,
                ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

// The same statements with the same values, prepared once, in one transaction: the least the work costs.
void bareWrites(QSqlDatabase db, const QStringList& statements,
                const std::function<QVariantList(int)>& values) {
    db.transaction();
    std::vector<std::unique_ptr<QSqlQuery>> queries;
    for (const QString& sql : statements) {
        queries.push_back(std::make_unique<QSqlQuery>(db));
        queries.back()->prepare(sql);
    }
    for (int r = 0; r < Rows; ++r) {
        const QVariantList v = values(r);
        int next = 0;
        for (size_t i = 0; i < queries.size(); ++i) {
            for (int p = 0; p < statements[int(i)].count(QLatin1Char('?')); ++p)
                queries[i]->bindValue(p, v.at(next++));
            if (!queries[i]->exec())
                qFatal("%s", qPrintable(queries[i]->lastError().text()));
        }
    }
    db.commit();
}

// `rows` rows written into the table by INSERTs of up to 1,000 rows each, the statement prepared once,
// inside the caller's transaction.
void multiRowInserts(QSqlDatabase db, const QString& table, const QStringList& columns, int rows,
                     const std::function<QVariantList(int)>& values) {
    constexpr int Batch = 1000;
    const QString row = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(',') + ')';
    const auto prepare = [&](QSqlQuery& q, int count) {
        const QString sql = QStringLiteral("insert into %1(%2) values %3")
                                .arg(table, columns.join(','), QStringList(count, row).join(','));
        if (!q.prepare(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
    };
    QSqlQuery full(db);
    prepare(full, Batch);
    for (int first = 0; first < rows; first += Batch) {
        const int count = std::min(Batch, rows - first);
        QSqlQuery rest(db);
        if (count < Batch)
            prepare(rest, count);
        QSqlQuery& q = count < Batch ? rest : full;
        int p = 0;
        for (int r = first; r < first + count; ++r)
            for (const QVariant& v : values(r))
                q.bindValue(p++, v);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
}

void plainCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

// The most free disk that the work took from the database's file system meanwhile, in bytes (sampled
// every few milliseconds; other programs' writes count too).
qint64 diskTaken(const QString& folder, const std::function<void()>& work) {
    const auto freeBytes = [&folder] {
        struct statvfs fs {};
        ::statvfs(QFile::encodeName(folder).constData(), &fs);
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    };
    const qint64 before = freeBytes();
    std::atomic<qint64> least = before;
    std::atomic<bool> done = false;
    std::thread sampler([&] {
        while (!done) {
            least = std::min<qint64>(least, freeBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    work();
    done = true;
    sampler.join();
    return before - least;
}

// The restore of the backup timed (median of three after a warm-up), then once more with the free disk
// it took, against the goals: 4 x a plain copy, twice the database in free disk.
void timeRestore(TDemoDM& dm, TGlobal& settings, const QString& backup, const char* what, double copyMs) {
    const QString live = QSqlDatabase::database(TDemoDM::democnn).databaseName();
    // The operator waits for the restore; the checkpoint that follows it runs in the background and is
    // waited for apart, before the next run.
    std::vector<double> checkpoints;
    const auto waitForCheckpoint = [&] {
        QElapsedTimer t;
        t.start();
        SqliteFile::waitForCheckpoint(live);
        checkpoints.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    const auto restore = [&] {
        if (RestoreDatabase(dm, settings, backup) != RestoreResult::Done)
            qFatal("restore failed");
    };
    const auto prepare = [&] {
        waitForCheckpoint();
        QDir(settings.autoBackupPath()).removeRecursively();
    };
    const double ms = timeIt(restore, prepare, 3);
    prepare();
    // The restore keeps the live file aside and logs the backup's pages: the larger of the two sizes
    // is what "twice the database" holds.
    const qint64 liveSize = QFileInfo(live).size();
    const qint64 disk = diskTaken(live, restore);
    waitForCheckpoint();
    report(what, ms, copyMs, "plain copy + fsync", 4.0);
    // The first wait came before any restore.
    checkpoints.erase(checkpoints.begin());
    std::sort(checkpoints.begin(), checkpoints.end());
    std::printf("%-38s %10.1f ms   after the restore, in the background\n", "  its checkpoint",
                checkpoints[checkpoints.size() / 2]);
    const qint64 backupSize = QFileInfo(backup).size();
    const double ratio = double(disk) / double(std::max(liveSize, backupSize));
    std::printf("%-38s %10lld MB   ratio to the larger of the live file (%lld MB) and the backup (%lld MB) "
                "%5.2f   goal <= 2.0 %s; to the backup %5.2f\n",
                "  free disk it needed", disk >> 20, liveSize >> 20, backupSize >> 20, ratio,
                ratio <= 2.0 ? "met" : "NOT MET", double(disk) / double(backupSize));
}

// The same upgrade of the older backup made by the open of a copy of it (its safety copy beside it
// included): the work that a restore of that backup cannot do without.
void timeUpgradeOnOpen(const QString& older, const QString& folder) {
    const QString copy = folder + QStringLiteral("/opened/qkvDemo.db");
    const auto prepare = [&] {
        QDir(folder + QStringLiteral("/opened")).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/opened"));
        plainCopy(older, copy);
    };
    const double ms = timeIt(
        [&] {
            ConnectionParams params;
            params.driver = QStringLiteral("QSQLITE");
            params.database = copy;
            const ScopedConnection opened(params);
            Layout::prepareOnOpen(opened.name(), false);
        },
        prepare, 3);
    QDir(folder + QStringLiteral("/opened")).removeRecursively();
    std::printf("%-38s %10.1f ms   the same upgrade made by the open of a copy of the backup\n",
                "  its upgrade on open", ms);
}

// What fills an older backup.
enum class OlderRows { Notes, BillLines };

// A backup of the first layout this program shipped, of the live database's size: notes, or a sales
// history of bill lines (ten to a bill, goods and people with Chinese names) whose upgrade adds a sort
// key to every line and the current indexes.
QString makeOlderBackup(const QString& folder, int megabytes, OlderRows rows) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/qkvDemo.db");
    DbSetup::createSqlite(file, DbSetup::kDefaultAdminPassword,
                          QStringLiteral(MR_SOURCE_DIR "/tests/db/layouts/first-sqlite.sql"));
    ConnectionParams params;
    params.driver = QStringLiteral("QSQLITE");
    params.database = file;
    const ScopedConnection older(params);
    run(older.database(), QStringLiteral("pragma user_version=0"));
    if (rows == OlderRows::Notes) {
        run(older.database(),
            QStringLiteral("insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all select i+1 "
                           "from n where i < %1) select hex(randomblob(500)) from n")
                .arg(megabytes * 1000));
        return file;
    }
    // Three-character names cut from one text.
    const QString goods =
        QStringLiteral("矿泉水雪碧汁可口乐红茶饮绿茶饮咖啡豆牛奶粉酸奶杯面包片饼干条巧克力方便面");
    const QString people = QStringLiteral("张三丰李四光王五一赵六合钱七星孙八方周九龙吴十全郑一鸣冯二虎");
    run(older.database(),
        QStringLiteral(
            "insert into x_djmxb(djh,khmc,khzjh,khdh,khdz,drq,jsr,ywy,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,zhdj,"
            "skfs,sj) with recursive n(i) as (select 0 union all select i+1 from n where i < %1) select "
            "printf('%08d', i/10), substr('%3', (i/10%10)*3+1, 3), printf('C%05d', i/10%997), "
            "printf('138%08d', i/10%997), '本市中山路' || (i/10%997) || '号', date('2020-01-01', '+' || "
            "(i/300) || ' days'), substr('%3', (i%10)*3+1, 3), substr('%3', (i/7%10)*3+1, 3), substr('%2', "
            "(i%12)*3+1, 3), printf('G%04d', i%12), printf('%d毫升', 250 + i%12*50), '瓶', 2.5 + i%12, "
            "1 + i%7, (2.5 + i%12) * (1 + i%7), (2.5 + i%12) * (1 + i%7), 2.5 + i%12, '现金', "
            "time(i%86400, 'unixepoch') from n")
            .arg(megabytes * 4500)
            .arg(goods, people));
    return file;
}

// Backup, restore (of the current and of an older layout) and the open of a large embedded database,
// beside a plain copy of its file.
void filesBench(TDemoDM& dm, TGlobal& settings, const TestDb& testDb, int megabytes) {
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
    // A large database: notes of 1,000 characters make up the size.
    QElapsedTimer fill;
    fill.start();
    run(db, QStringLiteral(
                "insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all select i+1 from n "
                "where i < %1) select hex(randomblob(500)) from n")
                .arg(megabytes * 1000));
    // At rest: with no grid reading, the -wal file's pages go into the file, so the plain copy copies them
    // all.
    for (SqlDataSet* data : dm.dataSets())
        data->close();
    run(db, QStringLiteral("pragma wal_checkpoint(truncate)"));
    const QString live = db.databaseName();
    std::printf("database of %lld MB filled in %.1f s\n", QFile(live).size() >> 20,
                double(fill.elapsed()) / 1000);

    const QString backupFolder = testDb.folder() + QStringLiteral("/backup");
    const auto nothing = [] {};
    const double backup = timeIt([&] { BackupDatabase(dm, settings, backupFolder); }, nothing, 3);
    const double copy =
        timeIt([&] { plainCopy(live, testDb.folder() + QStringLiteral("/copy.db")); }, nothing, 3);
    const double check =
        timeIt([&] { SqliteFile::checkFile(testDb.folder() + QStringLiteral("/copy.db")); }, nothing, 3);
    report("backup (checked copy)", backup, copy, "plain copy + fsync", 2.0);
    std::printf("%-34s %10.1f ms   ratio to copy + check %5.2f\n", "  quick_check of the copy", check,
                backup / (copy + check));
    QFile::remove(testDb.folder() + QStringLiteral("/copy.db"));

    // The open of a login: the file read for what it is, every page checked, then put to use.
    dm.Disconnect();
    const double open =
        timeIt([&] { dm.Connect(settings.serverName(), settings); }, [&] { dm.Disconnect(); }, 3);
    std::printf("%-38s %10.1f ms   goal <= 1000 ms %s\n", "open of the file (login)", open,
                open <= 1000 ? "met" : "NOT MET");

    settings.setAutoBackupPath(testDb.folder() + QStringLiteral("/auto"));
    timeRestore(dm, settings, backupFolder + QStringLiteral("/qkvDemo.db"),
                "restore (check, safety copy, replace)", copy);
    for (const auto& [rows, what] :
         {std::pair{OlderRows::Notes, "restore of an older layout, notes"},
          std::pair{OlderRows::BillLines, "restore of an older layout, bill lines"}}) {
        const QString folder = testDb.folder() + QStringLiteral("/older");
        const QString older = makeOlderBackup(folder, megabytes, rows);
        // On disk, as a backup made earlier is: its write-back does not fall into the timed restores.
        ::sync();
        std::printf("older-layout backup of %lld MB\n", QFile(older).size() >> 20);
        timeRestore(dm, settings, older, what, copy);
        timeUpgradeOnOpen(older, folder);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    TestDb testDb;
    TGlobal settings(testDb.folder() + QStringLiteral("/meetingroom.ini"));
    testDb.applyTo(settings);
    settings.setDeptNameLength(QStringLiteral("12"));
    TDemoDM dm;
    dm.Connect(settings.serverName(), settings);
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
    const bool sqlite = testDb.kind() == Dialect::Kind::Sqlite;
    std::printf("database: %s\n", sqlite ? "SQLite" : "PostgreSQL");
    // "files" as the second argument: backup, restore and open only.
    if (sqlite && argc > 2 && QByteArray(argv[2]) == "files") {
        filesBench(dm, settings, testDb, megabytes);
        return 0;
    }

    // Goods: 50,000 distinct goods with specs, units and prices.
    const QString goodsFile = testDb.folder() + QStringLiteral("/goods.xls");
    XlsFixture::write(goodsFile,
                      {QJsonArray{"商品名称", "型号规格", "单位", "单价"},
                       QJsonObject{{"repeat", Rows}, {"cells", QJsonArray{"矿泉水#", "规格#", "瓶", 2.5}}}});
    const auto clearGoods = [&] { run(db, QStringLiteral("delete from x_spmcb")); };
    const double goods = timeIt([&] { ImportGoods(dm, ReadGoodsRows(XlsReader(goodsFile))); }, clearGoods);
    const double goodsBare = timeIt(
        [&] {
            bareWrites(db, {QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) values(?,?,?,?,?)")},
                       [](int r) {
                           return QVariantList{QStringLiteral("矿泉水%1").arg(r + 1),
                                               QStringLiteral("规格%1").arg(r + 1), QStringLiteral("瓶"), 2.5,
                                               QStringLiteral("kqs")};
                       });
        },
        clearGoods);
    report("goods import, 50,000 rows", goods, goodsBare, "bare inserts", 3.0);
    // The database backed up below holds the program's own goods rows, not the bare ones.
    clearGoods();
    ImportGoods(dm, ReadGoodsRows(XlsReader(goodsFile)));

    // Call lists of 10,000 and 50,000 topics with one entry each, today: every row starts a new topic
    // group. The bare work writes the rows the import leaves (groups, entries, topics) by multi-row
    // inserts.
    const auto clearCalls = [&] {
        for (const char* table : {"x_waitb", "x_waitbhz", "x_dqytb"})
            run(db, QStringLiteral("delete from %1").arg(QLatin1String(table)));
    };
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const int rows : {Rows / 5, Rows}) {
        const QString callFile = testDb.folder() + QStringLiteral("/calls%1.xls").arg(rows);
        XlsFixture::write(callFile,
                          {QJsonArray{"议题", "内容", "时间"},
                           QJsonObject{{"repeat", rows}, {"cells", QJsonArray{"议题#", "代表#", ""}}}});
        const double calls =
            timeIt([&] { ImportCallList(dm, ReadCallRows(XlsReader(callFile), settings.deptNameLength())); },
                   clearCalls);
        const auto topic = [](int r) { return QStringLiteral("议题%1").arg(r + 1); };
        const auto number = [](int r) { return QStringLiteral("%1").arg(r + 1, 5, 10, QLatin1Char('0')); };
        const double callsBare = timeIt(
            [&] {
                db.transaction();
                multiRowInserts(
                    db, QStringLiteral("x_waitbhz"), {"drq", "dqyt", "zdhm", "zt", "pxid"}, rows, [&](int r) {
                        return QVariantList{today, topic(r), number(r), QStringLiteral("否"), r + 1};
                    });
                multiRowInserts(db, QStringLiteral("x_waitb"),
                                {"xm", "drq", "sj", "zt", "dqyt", "zdhm", "pxid"}, rows, [&](int r) {
                                    return QVariantList{QStringLiteral("代表%1").arg(r + 1).leftJustified(12),
                                                        today,
                                                        today + " 09:00:00",
                                                        QStringLiteral("否"),
                                                        topic(r),
                                                        number(r),
                                                        r + 1};
                                });
                multiRowInserts(db, QStringLiteral("x_dqytb"), {"dqyt"}, rows,
                                [&](int r) { return QVariantList{topic(r)}; });
                db.commit();
            },
            clearCalls);
        const QByteArray what = QStringLiteral("call-list import, %L1 rows").arg(rows).toUtf8();
        report(what.constData(), calls, callsBare, "multi-row inserts", 2.5);
        std::printf("%-38s %10.2f us a row\n", "", calls * 1000 / rows);
    }

    if (!sqlite) {
        std::printf("backup and restore: the embedded database only\n");
        return 0;
    }
    filesBench(dm, settings, testDb, megabytes);
    return 0;
}
