// PageDown held through a long list whose rows were read once: the main window's waiting list with
// 100,000 entries of today, logged in as a clerk, read once by PageDown to its end; then PageDown is
// held from the top (presses marked as the keyboard's repeats, each followed by the events and the
// paint a real repeat gets). Prints the rows passed per second beside the same grid over the same list
// read whole into memory, the same after the list was opened again (rows read as the key passes them),
// and the statements sent while the key was held through rows already read (none is the goal). The
// database is the one MR_TEST_DB names (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT,
// MR_PG_USER and MR_PG_PASSWORD).
#include "AppGlobals.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "StatementWatch.h"
#include "bench/BenchSql.h"
#include "bench/BenchTiming.h"
#include "platform/data/Convert.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SafeApplication.h"
#include "shell/main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Entries = 100000;
constexpr int Topics = 5000;
constexpr int Presses = 200; // one held stretch: 200 repeats

void fill(Dialect::Kind kind) {
    const QString series = kind == Dialect::Kind::Sqlite
                               ? QStringLiteral("with recursive n(i) as (select 1 union all select i+1 "
                                                "from n where i < %1) select i from n")
                               : QStringLiteral("select i from generate_series(1, %1) as i");
    const QString group = kind == Dialect::Kind::Sqlite ? QStringLiteral("substr('0000' || g, -5, 5)")
                                                        : QStringLiteral("lpad(g::text, 5, '0')");
    exec(QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select '第' || i || '位 张三', "
                        "'%1', '%1 09:00:00', '否', '议题' || g, %2, g from (select i, (i % %3) + 1 as g "
                        "from (%4) as s) as t")
             .arg(Convert::todayText(), group)
             .arg(Topics)
             .arg(series.arg(Entries)));
    QSqlQuery analyze(database()); // not a statement the server prepares
    if (!analyze.exec(QStringLiteral("analyze")))
        qFatal("analyze: %s", qPrintable(analyze.lastError().text()));
}

// One press of a held PageDown, as the window system sends a repeat, then what a real repeat gets
// before the next one: the events, the paint.
void heldPageDown(QAbstractItemView* grid) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(grid, &press);
    QApplication::processEvents();
    grid->viewport()->repaint();
}

// Rows passed per second by PageDown held from the top, the median of several stretches after a
// warm-up; `before` runs ahead of each stretch, untimed.
double rowsPerSecond(
    QAbstractItemView* grid, const std::function<void()>& before = [] {}) {
    std::vector<double> rates;
    for (int run = -1; run < 7; ++run) {
        before();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QApplication::processEvents();
        QElapsedTimer held;
        held.start();
        for (int i = 0; i < Presses; ++i)
            heldPageDown(grid);
        const int rows = grid->currentIndex().row();
        if (rows < Presses)
            qFatal("PageDown moved %d rows in %d presses", rows, Presses);
        if (run >= 0)
            rates.push_back(rows / (double(held.nsecsElapsed()) / 1e9));
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    SafeApplication app(argc, argv);
    SetUpApplication();
    AppGlobals globals;
    Msg::setHandler([](Msg::Kind, const QString& text, const QString&) {
        std::printf("message: %s\n", qPrintable(text));
        return true;
    });
    const Dialect::Kind kind = globals.db->kind();
    std::printf("database: %s, %d waiting entries of today\n",
                kind == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", Entries);
    fill(kind);

    const std::unique_ptr<TFormmain> window = LogInMainWindow(*globals.dm, *globals.settings);
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
    auto* grid = control<ListGrid>(window.get(), QStringLiteral("DBGrid13"));
    grid->setFocus();
    // Every row read once: PageDown to the end, the grid painting each page.
    QElapsedTimer reading;
    reading.start();
    int presses = 0;
    for (; grid->currentIndex().row() < Entries - 1; ++presses)
        heldPageDown(grid);
    std::printf("rows read once by %d presses of PageDown in %.1f s\n", presses,
                double(reading.elapsed()) / 1000);
    double read = 0;
    QStringList sent;
    {
        const StatementWatch watch(TDemoDM::democnn);
        read = rowsPerSecond(grid);
        sent = watch.sent();
    }

    // The list opened again ("刷新当日数据"), Ctrl+End and Ctrl+Home: the keys are read, the rows
    // are read a batch at a time as the key passes them.
    auto* refresh = control<QPushButton>(window.get(), QStringLiteral("BitBtn74"));
    const double unread = rowsPerSecond(grid, [&] {
        QTest::mouseClick(refresh, Qt::LeftButton);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
    });
    // Bare: the same grid in the same window over the same list read whole into memory.
    globals.dm->qwcx.openWhole();
    const double bare = rowsPerSecond(grid);
    // As reportTiming prints it: the time per row against the bare grid's.
    reportTiming(QStringLiteral("PageDown held, rows already read"), 1000 / read, 1000 / bare, {1.3});
    reportTiming(QStringLiteral("PageDown held after Ctrl+End, Ctrl+Home"), 1000 / unread, 1000 / bare,
                 {1.3});
    std::printf("  rows/s: already read %.0f, after Ctrl+End %.0f, bare grid %.0f; goal: as fast as on "
                "SQLite\n",
                read, unread, bare);
    std::printf("  statements sent while held through rows already read: %s (goal: none)\n",
                sent.isEmpty() ? "none" : qPrintable(sent.join(QStringLiteral("; ")).left(300)));
    return 0;
}
