// Import and backup speed: 50,000 goods rows and a 50,000-row call list read from .xls and written
// through the import rules, beside the bare inserts of the same rows in one transaction; the backup and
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

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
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

void plainCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    TestDb testDb;
    TGlobal settings(testDb.folder() + QStringLiteral("/meetingroom.ini"));
    testDb.applyTo(settings);
    settings.setDeptNameLength(QStringLiteral("12"));
    DemoDM = new TDemoDM;
    DemoDM->Connect(settings.serverName(), settings);
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
    const bool sqlite = testDb.kind() == Dialect::Kind::Sqlite;
    std::printf("database: %s\n", sqlite ? "SQLite" : "PostgreSQL");

    // Goods: 50,000 distinct goods with specs, units and prices.
    const QString goodsFile = testDb.folder() + QStringLiteral("/goods.xls");
    XlsFixture::write(goodsFile,
                      {QJsonArray{"商品名称", "型号规格", "单位", "单价"},
                       QJsonObject{{"repeat", Rows}, {"cells", QJsonArray{"矿泉水#", "规格#", "瓶", 2.5}}}});
    const auto clearGoods = [&] { run(db, QStringLiteral("delete from x_spmcb")); };
    const double goods =
        timeIt([&] { ImportGoods(*DemoDM, ReadGoodsRows(XlsReader(goodsFile))); }, clearGoods);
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
    ImportGoods(*DemoDM, ReadGoodsRows(XlsReader(goodsFile)));

    // A call list of 50,000 topics with one entry each, today: every row starts a new topic group.
    const QString callFile = testDb.folder() + QStringLiteral("/calls.xls");
    XlsFixture::write(callFile, {QJsonArray{"议题", "内容", "时间"},
                                 QJsonObject{{"repeat", Rows}, {"cells", QJsonArray{"议题#", "代表#", ""}}}});
    const auto clearCalls = [&] {
        for (const char* table : {"x_waitb", "x_waitbhz", "x_dqytb"})
            run(db, QStringLiteral("delete from %1").arg(QLatin1String(table)));
    };
    const double calls =
        timeIt([&] { ImportCallList(*DemoDM, ReadCallRows(XlsReader(callFile), settings.deptNameLength())); },
               clearCalls);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const double callsBare = timeIt(
        [&] {
            bareWrites(
                db,
                {QStringLiteral("delete from x_waitbhz where dqyt=? and drq=?"),
                 QStringLiteral("insert into x_waitbhz(drq,dqyt,zdhm,zt,pxid) values(?,?,?,?,?)"),
                 QStringLiteral("delete from x_waitb where xm=? and drq=? and dqyt=?"),
                 QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(?,?,?,?,?,?,?)"),
                 QStringLiteral("delete from x_dqytb where dqyt=?"),
                 QStringLiteral("insert into x_dqytb(dqyt) values(?)")},
                [&](int r) {
                    const QString topic = QStringLiteral("议题%1").arg(r + 1);
                    const QString entry = QStringLiteral("代表%1").arg(r + 1).leftJustified(12);
                    const QString number = QStringLiteral("%1").arg(r + 1, 5, 10, QLatin1Char('0'));
                    return QVariantList{
                        topic, today,  today, topic, number, QStringLiteral("否"), r + 1,
                        entry, today,  topic, entry, today,  today + " 09:00:00",  QStringLiteral("否"),
                        topic, number, r + 1, topic, topic};
                });
        },
        clearCalls);
    report("call-list import, 50,000 rows", calls, callsBare, "bare statements", 2.5);

    if (!sqlite) {
        std::printf("backup and restore: the embedded database only\n");
        return 0;
    }

    // A large database: notes of 1,000 characters make up the size.
    QElapsedTimer fill;
    fill.start();
    run(db, QStringLiteral(
                "insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all select i+1 from n "
                "where i < %1) select hex(randomblob(500)) from n")
                .arg(megabytes * 1000));
    // At rest: with no grid reading, the -wal file's pages go into the file, so the plain copy copies them
    // all.
    for (SqlDataSet* data : DemoDM->dataSets())
        data->close();
    run(db, QStringLiteral("pragma wal_checkpoint(truncate)"));
    const QString live = db.databaseName();
    std::printf("database of %lld MB filled in %.1f s\n", QFile(live).size() >> 20,
                double(fill.elapsed()) / 1000);

    const QString backupFolder = testDb.folder() + QStringLiteral("/backup");
    const auto nothing = [] {};
    const double backup = timeIt([&] { BackupDatabase(*DemoDM, settings, backupFolder); }, nothing, 3);
    const double copy =
        timeIt([&] { plainCopy(live, testDb.folder() + QStringLiteral("/copy.db")); }, nothing, 3);
    const double check =
        timeIt([&] { SqliteFile::checkFile(testDb.folder() + QStringLiteral("/copy.db")); }, nothing, 3);
    report("backup (checked copy)", backup, copy, "plain copy + fsync", 2.0);
    std::printf("%-34s %10.1f ms   ratio to copy + check %5.2f\n", "  quick_check of the copy", check,
                backup / (copy + check));

    settings.setAutoBackupPath(testDb.folder() + QStringLiteral("/auto"));
    // The operator waits for the restore; the checkpoint that follows it runs in the background and is
    // waited for apart, before the next run.
    std::vector<double> checkpoints;
    const auto waitForCheckpoint = [&] {
        QElapsedTimer t;
        t.start();
        SqliteFile::waitForCheckpoint(live);
        checkpoints.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    const double restore = timeIt(
        [&] {
            if (RestoreDatabase(*DemoDM, settings, backupFolder + QStringLiteral("/qkvDemo.db")) !=
                RestoreResult::Done)
                qFatal("restore failed");
        },
        [&] {
            waitForCheckpoint();
            QDir(settings.autoBackupPath()).removeRecursively();
        },
        3);
    waitForCheckpoint();
    report("restore (check, safety copy, replace)", restore, copy, "plain copy + fsync", 4.0);
    // The first wait came before any restore.
    checkpoints.erase(checkpoints.begin());
    std::sort(checkpoints.begin(), checkpoints.end());
    std::printf("%-38s %10.1f ms   after the restore, in the background\n", "  its checkpoint",
                checkpoints[checkpoints.size() / 2]);
    return 0;
}
