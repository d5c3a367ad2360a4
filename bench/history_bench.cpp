// The called history with 1,000,000 rows: times the history query of one day and the export of a
// 65,535-row list through the functions the handlers call, each beside its bare SQL, and the time and
// memory of the whole history in its grid, shown and read to its last row by Ctrl+End. The database is the
// one MR_TEST_DB names (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and
// MR_PG_PASSWORD).
#include "Controls.h"
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/xls.h"
#include "platform/data/Dialect.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"
#include "queue/HistoryPanel.h"
#include "queue/rules/History.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int HistoryRows = 1000000;
constexpr int Days = 500; // 2,000 calls a day
const QString FirstDay = QStringLiteral("2023-01-01");
const QString QueriedDay = QStringLiteral("2023-06-01");

void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// One statement per database that generates the rows, so the fill takes seconds.
void fillHistory(QSqlDatabase db, Dialect::Kind kind) {
    const QString rows =
        kind == Dialect::Kind::Sqlite
            ? QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1), "
                             "d(i, drq) as (select i, date('%2', '+' || (i % %3) || ' days') from n) "
                             "select '第' || i || '位 张三', drq || ' 09:00:00', drq, '议题' || (i % 1000), "
                             "substr('00' || (i % 100), -3, 3) from d")
            : QStringLiteral("select '第' || i || '位 张三', d || ' 09:00:00', d, '议题' || (i % 1000), "
                             "lpad((i % 100)::text, 3, '0') from (select i, to_char(date '%2' + (i % %3), "
                             "'YYYY-MM-DD') as d from generate_series(0, %1) as i) as s");
    run(db, QStringLiteral("insert into x_pdhmb(pdhm,sj,drq,dqyt,zdhm) ") +
                rows.arg(HistoryRows - 1).arg(FirstDay).arg(Days));
    run(db, kind == Dialect::Kind::Sqlite ? QStringLiteral("analyze") : QStringLiteral("analyze x_pdhmb"));
}

// The median of several runs, in milliseconds.
double timeIt(const std::function<void()>& work, int runs = 7) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Runs a select and reads every field of every row.
void bareSelect(QSqlDatabase db, const QString& sql, const QStringList& binds) {
    QSqlQuery q(db);
    q.prepare(Dialect::prepare(sql, Dialect::kindOf(db)));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    int fields = 0;
    while (q.next())
        fields += int(q.value(0).isValid()) + int(q.value(1).isValid()) + int(q.value(2).isValid()) +
                  int(q.value(3).isValid());
    if (fields == 0)
        qFatal("no rows: %s", qPrintable(sql));
}

// Every figure here must stay within 1.5 times its bare statements.
void report(const char* what, double ms, double bareMs) {
    constexpr double goal = 1.5;
    std::printf("%-44s %10.2f ms   bare SQL %10.2f ms   ratio %5.2f   goal <= %.1fx: %s\n", what, ms, bareMs,
                ms / bareMs, goal, ms / bareMs <= goal ? "met" : "NOT met");
}

long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TestDb testDb;
    TGlobal settings(testDb.folder() + QStringLiteral("/meetingroom.ini"));
    testDb.applyTo(settings);
    auto dm = std::make_unique<TDemoDM>();
    dm->ConnectWith(testDb.params());
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
    Msg::setHandler([](Msg::Kind, const QString&, const QString&) { return true; });
    std::printf("database: %s, %d history rows over %d days\n",
                testDb.kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", HistoryRows, Days);

    QElapsedTimer fill;
    fill.start();
    fillHistory(db, testDb.kind());
    std::printf("filled in %.1f s\n", double(fill.elapsed()) / 1000);

    // The history query of one day, as "查询" runs it: the probe, the query, and every row fetched.
    const QString historySql =
        QStringLiteral("select * from x_pdhmb where drq>= :rq0 and drq<= :rq1 order by drq,zdhm,iid  ");
    const double query = timeIt([&] {
        dm->EnsureConnection(settings);
        OpenCalledHistory(*dm, QueriedDay, QueriedDay);
        dm->qpdcx.recordCount();
    });
    const double queryBare = timeIt([&] {
        run(db, QStringLiteral("SELECT 1"));
        bareSelect(db, historySql, {QueriedDay, QueriedDay});
    });
    report("history query of one day (2,000 rows)", query, queryBare);

    // The export of a 65,535-row list through "导出Excel" on the history grid.
    const QString last = QStringLiteral("2023-02-02"); // 33 days of 2,000 calls, cut to the sheet's limit
    const QString file = testDb.folder() + QStringLiteral("/history.xls");
    SetExportFileChooser([&] { return file; });
    SetExportFolderOpener([](const QString&) {});
    HistoryPanel panel(*dm, settings);
    QPushButton* exportButton = control<QPushButton>(&panel, QStringLiteral("BitBtn62"));
    const QString listSql = QStringLiteral("select * from x_pdhmb where drq>= :rq0 and drq<= :rq1 "
                                           "order by drq,zdhm,iid limit %1")
                                .arg(MaxExportRecords);
    dm->qpdcx.setSql(listSql);
    dm->qpdcx.bind(QStringLiteral("rq0"), FirstDay);
    dm->qpdcx.bind(QStringLiteral("rq1"), last);
    const double exportMs = timeIt(
        [&] {
            dm->qpdcx.open();
            exportButton->click();
        },
        3);
    const double exportBare = timeIt([&] { bareSelect(db, listSql, {FirstDay, last}); }, 3);
    report("export of 65,535 rows to .xls", exportMs, exportBare);
    std::printf("  written: %lld bytes\n", QFile(file).size());

    // The whole history in its grid: shown (its first rows), then read to the last row by Ctrl+End, as
    // the clerk reaches it.
    const long before = statusKb("VmRSS:");
    panel.resize(1000, 700);
    panel.show();
    OpenCalledHistory(*dm, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    QApplication::processEvents();
    const int shownRows = dm->qpdcx.rowCount();
    const long shownMb = statusKb("VmRSS:") / 1024;
    ListGrid* grid = control<ListGrid>(&panel, QStringLiteral("DBGrid12"));
    grid->setFocus();
    QElapsedTimer toEnd;
    toEnd.start();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    const double toEndMs = double(toEnd.nsecsElapsed()) / 1e6;
    const int endRows = dm->qpdcx.rowCount();
    const long peakMb = statusKb("VmHWM:") / 1024;
    std::printf(
        "1,000,000-row history in its grid (resident before %ld MB):\n"
        "  shown:             %7d rows fetched, resident %4ld MB\n"
        "  Ctrl+End:          %7d rows fetched, resident %4ld MB, peak %4ld MB, %9.1f ms, on the last "
        "row: %s\n"
        "  goals: every row read: %s; peak < 200 MB: %s; last row within 1 s: %s\n",
        before / 1024, shownRows, shownMb, endRows, statusKb("VmRSS:") / 1024, peakMb, toEndMs,
        grid->currentIndex().row() == endRows - 1 ? "yes" : "no", endRows == HistoryRows ? "met" : "NOT met",
        peakMb < 200 ? "met" : "NOT met", toEndMs <= 1000 ? "met" : "NOT met");

    db = QSqlDatabase();
    dm.reset();
    return 0;
}
