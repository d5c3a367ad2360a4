// The bill summary and the sales analysis over a year: 1,000,000 saved lines in 100,000 bills (10 lines
// each, 274 bills a day), 2,000 customers, 5,000 goods names in 3 models. Times the summary of the year
// (headers, the first bill's lines and the totals), one bill's lines, and the analysis per goods and per
// customer (the totals added up from the listed sums, all of which are read), each through the function the
// page calls and beside its bare SQL in the same run (median of 7 runs after a warm-up). The database is the
// one MR_TEST_DB names (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and
// MR_PG_PASSWORD).
#include "AppGlobals.h"
#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "bench/BenchSeries.h"
#include "bench/BenchSql.h"
#include "bench/BenchTiming.h"
#include "bills/rules/BillSummaries.h"
#include "bills/rules/QueryConditions.h"
#include "bills/rules/RoundedSums.h"
#include "bills/rules/SalesAnalysis.h"
#include "platform/data/Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

const QString From = QStringLiteral("2023-05-09");
const QString To = QStringLiteral("2024-05-07");
constexpr int FirstRows = 256; // what a grid reads of a fresh list

// Runs a statement with the named values of the page's conditions.
QSqlQuery execNamed(const QString& sql, const ConditionLines& lines) {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(Dialect::prepare(sql, Dialect::kindOf(database())));
    for (auto it = lines.values.cbegin(); it != lines.values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

void fill(Dialect::Kind kind) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    // Line i belongs to bill i / 10; bill b is of day b / 274 of the year.
    const QString day = lite ? QStringLiteral("date('2023-05-09', '+' || (i / 2740) || ' day')")
                             : QStringLiteral("to_char(date '2023-05-09' + (i / 2740), 'YYYY-MM-DD')");
    const QString pad =
        lite ? QStringLiteral("substr('000000' || %1, -6, 6)") : QStringLiteral("lpad((%1)::text, 6, '0')");
    const QString number =
        QStringLiteral("replace(%1, '-', '') || %2").arg(day, pad.arg(QStringLiteral("(i / 10) % 274 + 1")));
    exec(QStringLiteral(
             "insert into x_djmxb(djh,khmc,khzjh,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,zhdj,skfs,sgdh) "
             "select %1, '客户' || ((i / 10) % 2000), 'kh' || ((i / 10) % 2000), %2, '收银', "
             "'商品' || (i % 5000), 'sp' || (i % 5000), 'g' || (i % 3), '瓶', 0.1, 1, 0.1, 0.1, 0.1, "
             "'现金', '001' from (%3) as s")
             .arg(number, day, numberSeries(kind, 1000000 - 1)));
    exec(QStringLiteral(
        "insert into x_djhzb(djh,khmc,khzjh,drq,jsr,zsl,zje,zkhje,skfs,sgdh,ssje,zlje) select djh, "
        "min(khmc), "
        "min(khzjh), min(drq), '收银', sum(sl), sum(je), sum(zkhje), '现金', '001', 1, 0 from x_djmxb "
        "group by djh"));
    QSqlQuery analyze(database()); // not a statement that can be prepared
    if (!analyze.exec(QStringLiteral("analyze")))
        qFatal("analyze: %s", qPrintable(analyze.lastError().text()));
}

const QString LinesSql = QStringLiteral("select * from x_djmxb where djh= ? order by iid ");

void run() {
    AppGlobals globals;
    const Dialect::Kind kind = globals.db->kind();
    QElapsedTimer filling;
    filling.start();
    fill(kind);
    std::printf("%s: 1,000,000 saved lines in 100,000 bills over a year (filled in %.0f s)\n",
                kind == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", filling.elapsed() / 1000.0);
    TDemoDM& dm = *globals.dm;
    // The bare statements are the page's own: its conditions, its exact sums.
    const QString headerSums =
        TotalsColumns(QStringLiteral("zsl"), QStringLiteral("zje"), QStringLiteral("zkhje"));
    for (const QString& customer : {QString(), QStringLiteral("kh1")}) {
        const QueryConditions conditions{customer, "", {}, From, To, QStringLiteral("所有")};
        const ConditionLines lines = BuildConditions(dm, conditions);
        const QString where = QStringLiteral(" from x_djhzb where") + lines.sql;
        const double rule = medianMs([&](int) { OpenBillSummary(dm, conditions); });
        const double bare = medianMs([&](int) {
            QSqlQuery headers =
                execNamed(QStringLiteral("select *") + where + QStringLiteral(" order by djh "), lines);
            headers.next();
            const QString first = headers.value(QStringLiteral("djh")).toString();
            readRows(headers, FirstRows - 1);
            readRows(exec(LinesSql, {first}));
            readRows(execNamed(QStringLiteral("select ") + headerSums + where, lines));
        });
        reportTiming(QStringLiteral("summary of a year, customer \"%1\"").arg(customer), rule, bare,
                     {1.5, 300});
    }

    const double lines = medianMs([&](int i) {
        OpenSummaryLines(dm, QStringLiteral("20240101%1").arg((i + 1) * 30 + 1, 6, 10, QLatin1Char('0')));
    });
    const double linesBare = medianMs([&](int i) {
        readRows(
            exec(LinesSql, {QStringLiteral("20240101%1").arg((i + 1) * 30 + 1, 6, 10, QLatin1Char('0'))}));
    });
    reportTiming(QStringLiteral("one bill's lines"), lines, linesBare, {1.5, 20});

    const QString range = QStringLiteral(" from x_djmxb where drq>= ? and drq<= ? ");
    const QString sums = TotalsColumns(QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("zkhje"));
    const QString customer = QStringLiteral("coalesce(khmc,'')");
    const struct {
        const char* name;
        AnalysisBy by;
        QString sql;
    } analyses[] = {
        {"analysis per goods, a year", AnalysisBy::Goods,
         QStringLiteral("select spmc,xhgg, ") + sums + range +
             QStringLiteral("group by spmc,xhgg order by ") + PinyinOrder(dm, QStringLiteral("spmc")) +
             QLatin1Char(',') + PinyinOrder(dm, QStringLiteral("xhgg"))},
        {"analysis per customer, a year", AnalysisBy::Customer,
         QStringLiteral("select %1 as khmc, ").arg(customer) + sums + range +
             QStringLiteral("group by %1 order by %2").arg(customer, PinyinOrder(dm, customer))},
    };
    for (const auto& a : analyses) {
        const double rule = medianMs([&](int) { OpenSalesAnalysis(dm, dm.qfx, a.by, From, To); }, 5);
        const double bare = medianMs([&](int) { readRows(exec(a.sql, {From, To})); }, 5);
        reportTiming(QString::fromUtf8(a.name), rule, bare, {1.5, 1500});
    }
    dm.qdjhz.close();
    dm.qhzmx.close();
    dm.qfx.close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run();
    return 0;
}
