// A grid's dataset on long lists: the first batch, a batch read at row 100,000 and at row 1,000,000 of
// the called history while scrolling, the return to row 100,000 of 100,000 waiting entries after an edit
// (reopen, then locate, as the queue's handlers do), and Ctrl+End on the 1,000,000-row history (time and
// the memory it adds). Each against its goal and the first batch. The database is the one MR_TEST_DB
// names (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD).
// Only the dataset's long-standing calls are used, so the same file measures an older dataset too.
#include "TestDb.h"
#include "bench/BenchSeries.h"
#include "platform/data/Dialect.h"
#include "platform/data/SqlDataSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("list_bench");
constexpr int kHistoryRows = 1000000;
constexpr int kWaitingRows = 100000;
constexpr int kBatch = 256;
const QString kToday = QStringLiteral("2023-06-01");
const QString kHistorySql =
    QStringLiteral("select * from x_pdhmb where drq>= :rq0 and drq<= :rq1 order by drq,zdhm,iid");
const QString kWaitingSql =
    QStringLiteral("select * from x_waitb where drq= :drq and zt= :zt order by drq,pxid,iid");

void run(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(kConnection));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// 1,000,000 calls over 500 days and 100,000 entries waiting today, one statement each.
void fill(Dialect::Kind kind) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    const QString day = lite ? QStringLiteral("date('2022-01-01', '+' || (i % 500) || ' days')")
                             : QStringLiteral("to_char(date '2022-01-01' + (i % 500), 'YYYY-MM-DD')");
    const QString group = lite ? QStringLiteral("substr('00' || (i % 100), -3, 3)")
                               : QStringLiteral("lpad((i % 100)::text, 3, '0')");
    run(QStringLiteral(
            "insert into x_pdhmb(pdhm,sj,drq,dqyt,zdhm) select '第' || i || '位 张三', d || ' 09:00:00', "
            "d, '议题' || (i % 1000), z from (select i, %1 as d, %2 as z from (%3) as s) as t")
            .arg(day, group, numberSeries(kind, kHistoryRows - 1)));
    // Names as people have them: a surname and two given characters, many repeated.
    const QString given = QStringLiteral("'伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂'");
    const QString name =
        QStringLiteral("substr('张李王赵钱孙周吴郑冯陈褚卫蒋沈韩杨朱秦尤许何吕施', (i*7)%24+1, 1) || "
                       "substr(%1, (i*13)%24+1, 1) || substr(%1, (i*17)%24+1, 1)")
            .arg(given);
    run(QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select %1, '%2', "
                       "'%2 09:00:00', '否', '议题' || (i % 1000), %3, i % 1000 from (%4) as s")
            .arg(name, kToday, group, numberSeries(kind, kWaitingRows - 1)));
    // As the server's autovacuum leaves a table after a bulk insert: its pages marked all-visible.
    run(lite ? QStringLiteral("analyze") : QStringLiteral("vacuum analyze"));
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double timeIt(const std::function<void()>& work, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(msSince(t));
    }
    return median(ms);
}

long residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// The history from a day on (the whole of it by default).
void openHistory(SqlDataSet& ds, const QString& firstDay = QStringLiteral("2000-01-01")) {
    ds.setSql(kHistorySql);
    ds.bind(QStringLiteral("rq0"), firstDay);
    ds.bind(QStringLiteral("rq1"), QStringLiteral("2099-12-31"));
    ds.open();
}

// The batches a scrolling grid reads from row `from` on, one at a time; the median of one batch.
double batchesFrom(SqlDataSet& ds, int from, int runs) {
    if (ds.fetchAtLeast(from) < from)
        qFatal("the list ends before row %d", from);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const int last = from + (i + 1) * kBatch - 1;
        if (last >= kHistoryRows)
            qFatal("batch %d ends past the list", i);
        QElapsedTimer t;
        t.start();
        ds.fetchAtLeast(last + 1);
        const QVariant shown = ds.valueAt(std::min(last, ds.rowCount() - 1), QStringLiteral("pdhm"));
        ms.push_back(msSince(t));
        if (shown.isNull())
            qFatal("row %d was not read", last);
    }
    return median(ms);
}

void report(const char* what, double ms, double firstBatchMs, double goalMs, const char* goal) {
    std::printf("%-46s %10.2f ms   %8.1f x first batch   goal %-22s %s\n", what, ms, ms / firstBatchMs, goal,
                ms <= goalMs ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick")); // one run of the slow cases
    TestDb testDb;
    testDb.openConnection(kConnection);
    std::printf("database: %s\n", testDb.kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL");
    QElapsedTimer filling;
    filling.start();
    fill(testDb.kind());
    std::printf("%d history rows, %d waiting entries, filled in %.1f s\n", kHistoryRows, kWaitingRows,
                double(filling.elapsed()) / 1000);

    // Ctrl+End first, on a fresh program: the memory it adds is all its own.
    SqlDataSet history(kConnection);
    openHistory(history);
    const long before = residentMb();
    QElapsedTimer t;
    t.start();
    const int rows = history.recordCount();
    const QVariant lastRow = history.valueAt(rows - 1, QStringLiteral("pdhm"));
    const double ctrlEndMs = msSince(t);
    const long added = residentMb() - before;
    if (rows != kHistoryRows || lastRow.isNull())
        qFatal("Ctrl+End reached row %d", rows);

    // Every batch measured reads rows on pages not read before, as a grid scrolling down does: each
    // day's calls lie one to a page across the table, and days 80 apart share no page.
    int day = 130;
    const double firstBatch = timeIt(
        [&] {
            openHistory(history, QDate(2022, 1, 1).addDays(day).toString(Qt::ISODate));
            day += 80;
        },
        5);
    std::printf("%-46s %10.2f ms\n", "first batch (open, rows 0-255)", firstBatch);
    openHistory(history);
    report("batch at row 100,000 (rows 99,840-101,631)", batchesFrom(history, 99840, 7), firstBatch,
           2 * firstBatch, "<= 2 x first batch");
    // The last seven whole batches before the list's last 64 rows.
    openHistory(history);
    report("batch at row 1,000,000 (rows 998,144-999,935)", batchesFrom(history, 998144, quick ? 1 : 7),
           firstBatch, 2 * firstBatch, "<= 2 x first batch");

    // 修改 → 确定 on the last of 100,000 entries: the entry is saved, the list read again, the cursor
    // put back on it.
    SqlDataSet waiting(kConnection);
    waiting.setSql(kWaitingSql);
    waiting.bind(QStringLiteral("drq"), kToday);
    waiting.bind(QStringLiteral("zt"), QStringLiteral("否"));
    waiting.open();
    waiting.setCurrentRow(waiting.recordCount() - 1);
    const QVariant chosen = waiting.value(QStringLiteral("iid"));
    int edits = 0;
    const double returnMs = timeIt(
        [&] {
            run(QStringLiteral("update x_waitb set xm = '改%1' where iid = %2")
                    .arg(++edits)
                    .arg(chosen.toLongLong()));
            waiting.reopen();
            if (!waiting.locate(QStringLiteral("iid"), chosen) || waiting.currentRow() != kWaitingRows - 1)
                qFatal("the edited entry was not found again");
        },
        quick ? 1 : 5);
    report("return to row 100,000 of 100,000 after an edit", returnMs, firstBatch, 300, "<= 300 ms");

    // The list as shown on opening, then one action that reaches its last entry.
    const QString lastName = waiting.text(QStringLiteral("xm"));
    auto fromOpening = [&](
                           const std::function<void()>& action, const std::function<void()>& first = [] {}) {
        std::vector<double> ms;
        for (int i = 0; i < (quick ? 1 : 5); ++i) {
            waiting.open();
            first();
            QElapsedTimer timer;
            timer.start();
            action();
            ms.push_back(msSince(timer));
            if (waiting.value(QStringLiteral("iid")) != chosen)
                qFatal("the last entry was not reached");
        }
        return median(ms);
    };
    report("find of row 100,000 of 100,000",
           fromOpening([&] { waiting.setCurrentRow(waiting.findRow(QStringLiteral("xm"), lastName, 0)); }),
           firstBatch, 300, "<= 300 ms");
    report("Ctrl+End at 100,000 rows", fromOpening([&] {
               waiting.setCurrentRow(waiting.recordCount() - 1);
               waiting.valueAt(waiting.currentRow(), QStringLiteral("xm"));
           }),
           firstBatch, 300, "<= 300 ms");
    int clicks = 0;
    report("title-click sort, row 100,000 of 100,000 chosen",
           fromOpening(
               [&] {
                   waiting.sortBy(QStringLiteral("xm"),
                                  ++clicks % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
                   waiting.valueAt(waiting.currentRow(), QStringLiteral("xm"));
               },
               [&] { waiting.locate(QStringLiteral("iid"), chosen); }),
           firstBatch, 300, "<= 300 ms");

    const double ctrlEndAgain = timeIt(
        [&] {
            openHistory(history);
            history.recordCount();
            history.valueAt(history.rowCount() - 1, QStringLiteral("pdhm"));
        },
        quick ? 1 : 3);
    report("Ctrl+End at 1,000,000 rows (first time)", ctrlEndMs, firstBatch, 1000, "<= 1000 ms");
    report("Ctrl+End at 1,000,000 rows (again)", ctrlEndAgain, firstBatch, 1000, "<= 1000 ms");
    std::printf("%-46s %10ld MB   goal <= 200 MB   %s\n", "memory Ctrl+End added", added,
                added <= 200 ? "met" : "NOT met");
    return 0;
}
