// The bill detail query under load: 1,000,000 saved lines of 100,000 bills over a year. Times the
// page's query (first rows of the list and the totals) for 30 days, the page's "查询" button clicked as
// a clerk clicks it until the list's first rows are laid out and painted, and the list for the year
// ordered by bill number and by goods name in pinyin, and the totals of the year, each through the
// functions the page calls and beside the same statements run bare in the same run (median of 7 runs
// after a warm-up). The database is the one MR_TEST_DB names (sqlite by default; postgres with
// MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD).
#include "AppGlobals.h"
#include "Controls.h"
#include "bench/BenchSeries.h"
#include "bench/BenchTiming.h"
#include "bills/DetailQueryPanel.h"
#include "bills/rules/BillQueries.h"
#include "db/Layout.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "shell/main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

constexpr int FirstRows = 257; // what the list reads when it opens: a batch and the row that says more follow

QSqlDatabase database() {
    return QSqlDatabase::database(TDemoDM::democnn, false);
}

void run(const QString& sql) {
    QSqlQuery q(database());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void fill(Dialect::Kind kind) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    // Bill i/10 of 100,000, spread evenly over 365 days from 2023-06-01.
    const QString day = lite
                            ? QStringLiteral("date('2023-06-01', '+' || ((i / 10) * 365 / 100000) || ' day')")
                            : QStringLiteral("to_char(date '2023-06-01' + ((i / 10) * 365 / 100000), "
                                             "'YYYY-MM-DD')");
    const QString serial = lite ? QStringLiteral("substr('000000' || (i / 10), -6, 6)")
                                : QStringLiteral("lpad((i / 10)::text, 6, '0')");
    run(QStringLiteral(
            "insert into x_djmxb(djh,khmc,khzjh,khdh,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,"
            "zhdj,skfs,sgdh,sj) select replace(d, '-', '') || %1, substr('张李王赵阿', (i / 10) % 5 + 1, 1) "
            "|| '客户' || ((i / 10) % 10000), 'kh' || ((i / 10) % 10000), '138', d, '收银', "
            "substr('阿可王雪张', i % 5 + 1, 1) || '商品' || (i % 5000), 'sp' || (i % 5000), 'g', "
            "'瓶', 3, 1, 3, 2.7, 2.7, case when i % 3 = 0 then '微信' else '现金' end, '001', "
            "d || ' 10:00:00' from (select i, %2 as d from (%3) as n) as s")
            .arg(serial, day, numberSeries(kind, 999999)));
    QElapsedTimer keys;
    keys.start();
    Layout::fillMissingSortKeys(TDemoDM::democnn);
    std::printf("sort keys of the filled lines written in %.1f s\n", double(keys.elapsed()) / 1000);
    run(QStringLiteral("analyze"));
}

// The same statement bare: the first rows as the list shows them, asked for as the list asks for them
// (one statement for no more rows, planned for them), every column of each.
void bareFirstRows(Dialect::Kind kind, const QString& sql) {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(Dialect::prepare(sql + QStringLiteral(" limit %1").arg(FirstRows), kind)))
        qFatal("%s", qPrintable(q.lastError().text()));
    const int columns = q.record().count();
    int rows = 0;
    for (; q.next(); ++rows)
        for (int column = 0; column < columns; ++column)
            q.value(column);
    if (rows == 0)
        qFatal("no rows: %s", qPrintable(sql));
}

// A statement with the values of its condition lines written in, for the bare statements.
QString literal(QString sql, const ConditionLines& lines) {
    for (auto it = lines.values.cbegin(); it != lines.values.cend(); ++it)
        sql.replace(QLatin1Char(':') + it.key() + QLatin1Char(' '),
                    QLatin1Char('\'') + it.value().toString() + QStringLiteral("' "));
    return sql;
}

// The list's statement as the page runs it, its values written in.
QString listSql(TDemoDM& dm, const ConditionLines& lines, DetailOrder order) {
    OpenDetailLines(dm, lines, order);
    const QString sql = literal(dm.qdjcx.sql(), lines);
    dm.qdjcx.close();
    return sql;
}

const QString TotalsSql =
    QStringLiteral("select sum(round(sl*1000000)) as expr1001,sum(%1) as expr1002,sum(%2) as "
                   "expr1003 from x_djmxb where")
        .arg(CentsSql(QStringLiteral("je")), CentsSql(QStringLiteral("zkhje")));

void benchList(TDemoDM& dm, Dialect::Kind kind, const QString& name, const QueryConditions& c,
               DetailOrder order, Goal goal) {
    const ConditionLines lines = BuildConditions(dm, c);
    const double ms = medianMs([&](int) { OpenDetailLines(dm, lines, order); });
    const QString bare = listSql(dm, lines, order);
    const double bareMs = medianMs([&](int) { bareFirstRows(kind, bare); });
    reportTiming(name, ms, bareMs, goal);
}

void benchTotals(TDemoDM& dm, Dialect::Kind kind, const QString& name, const QueryConditions& c) {
    const ConditionLines lines = BuildConditions(dm, c);
    const double ms = medianMs([&](int) { DetailTotals(dm, lines); });
    const QString bare = Dialect::prepare(literal(TotalsSql + lines.sql, lines), kind);
    const double bareMs = medianMs([&](int) {
        QSqlQuery q(database());
        if (!q.exec(bare) || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
    });
    reportTiming(name, ms, bareMs, {1.5, 1000});
}

// The page at the size the main window gives it, in the program's font, its button clicked as a clerk
// clicks it: the time until the list's first rows are laid out and painted, the totals beneath them.
double clickMs(AppGlobals& globals, const QueryConditions& c) {
    globals.session.rights = {QStringLiteral("所有")};
    DetailQueryPanel page(*globals.dm, *globals.settings, globals.session);
    page.resize(1024, 690);
    page.setDefaults(c.from, c.to);
    page.fillPayMethods({QStringLiteral("现金"), QStringLiteral("微信")});
    page.show();
    QApplication::processEvents();
    auto* button = control<QPushButton>(&page, QStringLiteral("BitBtn14"));
    return medianMs([&](int) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        page.grab();
        if (page.statusPanelText(1).isEmpty() || globals.dm->qdjcx.isEmpty())
            qFatal("the click showed no rows");
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication();
    AppGlobals globals;
    TDemoDM& dm = *globals.dm;
    const Dialect::Kind kind = globals.db->kind();
    std::printf("database: %s, 1,000,000 lines of 100,000 bills over 365 days\n",
                kind == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL");
    QElapsedTimer filling;
    filling.start();
    fill(kind);
    std::printf("filled in %.1f s\n", double(filling.elapsed()) / 1000);

    // The last 30 days, as the page opens on a database in use up to today.
    QueryConditions month;
    month.from = QStringLiteral("2024-05-02");
    month.to = QStringLiteral("2024-05-31");
    month.payMethod = QStringLiteral("所有");
    QueryConditions year = month;
    year.from = QStringLiteral("2023-06-01");
    year.to = QStringLiteral("2024-05-31");

    const double page = medianMs([&](int) { RunDetailQuery(dm, month, DetailOrder::ByNumber); });
    const ConditionLines monthLines = BuildConditions(dm, month);
    const QString monthList = listSql(dm, monthLines, DetailOrder::ByNumber);
    const double pageBare = medianMs([&](int) {
        bareFirstRows(kind, monthList);
        QSqlQuery q(database());
        if (!q.exec(Dialect::prepare(literal(TotalsSql + monthLines.sql, monthLines), kind)) || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
    });
    reportTiming(QStringLiteral("page query, 30 days (list + totals)"), page, pageBare, {1.3, 300});
    reportTiming(QStringLiteral("click, 30 days, until painted"), clickMs(globals, month), pageBare,
                 {1.5, 300});
    benchList(dm, kind, QStringLiteral("list, 30 days, by bill number"), month, DetailOrder::ByNumber,
              {1.3, 300});
    benchList(dm, kind, QStringLiteral("list, year, by bill number"), year, DetailOrder::ByNumber,
              {1.3, 2000});
    benchList(dm, kind, QStringLiteral("list, year, by goods (pinyin)"), year, DetailOrder::ByGoods,
              {1.3, 1000});
    benchTotals(dm, kind, QStringLiteral("totals, year"), year);
    return 0;
}
