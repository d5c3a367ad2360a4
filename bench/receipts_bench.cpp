// The receipts list over 200,000 receipts of 10,000 customers in two years: times the query and total
// as "查询统计" runs them, until the grid's first rows are there, beside the bare SQL of the same
// statements reading the same rows. The database is the one MR_TEST_DB names (sqlite by default;
// postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD).
#include "BenchTiming.h"
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "finance/rules/Receipts.h"
#include "platform/data/Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

namespace {

// Receipt i, for i from 0 to Receipts - 1, falls on day i % Days after 2023-01-01 and belongs to
// customer i % Customers. Since 200,000 = 730 × 273 + 710, days 0 to 709 get 274 receipts each and
// the last 20 days get 273.
constexpr int Receipts = 200000;
constexpr int Customers = 10000;
constexpr int Days = 730;
constexpr int FirstRows = 256; // what the grid shows first

// Any failing statement ends the benchmark with qFatal, showing the SQL and the driver's error, so
// a fill cannot carry on over a half-filled table.
void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// One statement per database that generates the receipts, numbered per day.
void fillReceipts(QSqlDatabase db, Dialect::Kind kind) {
    // Both forms count i from 0 through %1 inclusive. The number is 'HK', the day as YYMMDD,
    // '001', then i / Days + 1 padded to five digits. For i = 731 that is day 1 and sequence 2,
    // which gives 'HK23010200100002'. The amount is (i % 997) + 0.5.
    const QString rows =
        kind == Dialect::Kind::Sqlite
            ? QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1), "
                             "d(i, drq) as (select i, date('2023-01-01', '+' || (i % %2) || ' days') from n) "
                             "select 'HK' || substr(replace(drq, '-', ''), 3) || '001' || substr('0000' || "
                             "(i / %2 + 1), -5, 5), "
                             "'', '', '货款', (i % 997) + 0.5, drq, '005', '1380000', '客户' || (i % %3), "
                             "'应收款' from d")
            : QStringLiteral(
                  "select 'HK' || to_char(d, 'YYMMDD') || '001' || lpad((i / %2 + 1)::text, 5, '0'), '', '', "
                  "'货款', (i % 997) + 0.5, to_char(d, 'YYYY-MM-DD'), '005', '1380000', '客户' || (i % %3), "
                  "'应收款' from (select i, date '2023-01-01' + (i % %2) as d from generate_series(0, %1) as "
                  "i) as s");
    // The three arg calls fill %1 with the last i, %2 with Days and %3 with Customers, in that
    // order.
    run(db, QStringLiteral("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz) ") +
                rows.arg(Receipts - 1).arg(Days).arg(Customers));
    // Refreshes the planner's statistics after the bulk insert, so the timed statements are
    // planned for the filled table. SQLite's form names no table.
    run(db, kind == Dialect::Kind::Sqlite ? QStringLiteral("analyze") : QStringLiteral("analyze x_hkb"));
}

// The list's and the total's statements as plain SQL: the list's first rows read, the total read.
void bareQuery(QSqlDatabase db, const ReceiptFilter& f) {
    const Dialect::Kind kind = Dialect::kindOf(db);
    // This condition holds for every named receipt, so each later filter can be appended with
    // "and". A customer filter replaces the condition with a like match instead.
    QString where = QStringLiteral(" from x_hkb where khmc is not null ");
    QStringList values;
    if (!f.customer.isEmpty()) {
        where = QStringLiteral(" from x_hkb where khmc like ? escape '\\' ");
        // The customer is matched anywhere in khmc: '客户4321' is bound as '%客户4321%'.
        values << QLatin1Char('%') + f.customer + QLatin1Char('%');
    }
    if (!f.from.isEmpty()) {
        where += QStringLiteral(" and djrq>= ? ");
        values << f.from;
    }
    if (!f.to.isEmpty()) {
        where += QStringLiteral(" and djrq<= ? ");
        values << f.to;
    }
    where += QStringLiteral(" and bz= ? ");
    // The bz condition is always last, so the order of values matches the order of the ? marks.
    values << ReceiptKind;
    QSqlQuery list(db);
    // Forward-only, so the driver need not keep the rows already passed.
    list.setForwardOnly(true);
    list.prepare(
        Dialect::prepare(QStringLiteral("select *") + where + QStringLiteral(" order by zddh"), kind));
    QSqlQuery sum(db);
    sum.prepare(Dialect::prepare(QStringLiteral("select sum(hkje)") + where, kind));
    // The list and the total share one where clause, so every value is bound to both in the same
    // order.
    for (const QString& v : values) {
        list.addBindValue(v);
        sum.addBindValue(v);
    }
    if (!list.exec())
        qFatal("%s", qPrintable(list.lastError().text()));
    // Only the first FirstRows rows are fetched, touching column 0 of each. finish then releases
    // the result, so the remaining rows are never read.
    for (int r = 0; r < FirstRows && list.next(); ++r)
        list.value(0);
    list.finish();
    // The total has to yield its single row. A failed execution or an empty result stops the run.
    if (!sum.exec() || !sum.next())
        qFatal("%s", qPrintable(sum.lastError().text()));
}

// Medians of OpenReceipts through the data module and of bareQuery over the same filter are passed
// to reportTiming. shown keeps the grid model's row count from the last timed call.
void measure(const char* what, TDemoDM& dm, QSqlDatabase db, const ReceiptFilter& f) {
    int shown = 0;
    const double ms = medianMs([&](int) {
        OpenReceipts(dm, f);
        shown = dm.qsrcx.rowCount();
    });
    const double bare = medianMs([&](int) { bareQuery(db, f); });
    reportTiming(QString::fromUtf8(what), ms, bare, {1.5, 500});
    std::printf("  first rows shown: %d\n", shown);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestDb testDb;
    auto dm = std::make_unique<TDemoDM>();
    dm->ConnectWith(testDb.params());
    // The connection the data module opened under democnn, so the module and the bare SQL read the
    // same database.
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
    std::printf("database: %s, %d receipts of %d customers over %d days\n",
                testDb.kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", Receipts, Customers, Days);
    QElapsedTimer fill;
    fill.start();
    fillReceipts(db, testDb.kind());
    std::printf("filled in %.1f s\n", double(fill.elapsed()) / 1000);

    // Filter fields are customer, from and to, in brace order. An empty customer means every
    // customer. Both periods lie inside the filled span, 2023-01-01 to 2024-12-30.
    measure("one month, every customer", *dm, db,
            {{}, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")});
    measure("one year, one customer", *dm, db,
            {QStringLiteral("客户4321"), QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
    measure("no period, every customer (200,000)", *dm, db, {});

    // The module's query is closed and the local handle dropped before the module is destroyed, so
    // no query or handle from here is still in use at that point.
    dm->qsrcx.close();
    db = QSqlDatabase();
    dm.reset();
    return 0;
}
