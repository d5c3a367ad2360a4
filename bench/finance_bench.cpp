// The receivables statement under load: 10,000 customers, 1,000,000 saved bill lines and 200,000
// receipts (MR_BENCH_SCALE divides the background volumes), with three customers of 1,000, 10,000 and
// 50,000 lines over two years. Times the build of each one's statement, the save of the 10,000-line
// statement and the print of the 1,000-line one up to its prepared pages, each beside its bare SQL in
// the same run (median of 5 runs after a warm-up). The database is the one MR_TEST_DB names.
#include "AppGlobals.h"
#include "bench/BenchTiming.h"
#include "finance/rules/SavedStatements.h"
#include "finance/rules/Statement.h"
#include "finance/rules/StatementPrint.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "platform/data/Transaction.h"
#include "platform/report/BufferData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

// Reads the print buffers and lays out every page of the layout file (finance_bench_pages.cpp), or
// lays them out from buffers read already, as the print does with what the fill returns.
void buildPages(const QString& layoutFile);
void buildPagesFrom(const QString& layoutFile, const QList<report::BufferGroup>& groups);

namespace {

const QString Start = QStringLiteral("2023-01-01");
const QString End = QStringLiteral("2024-12-31");

QSqlDatabase database() {
    return QSqlDatabase::database(TDemoDM::democnn, false);
}

QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    bool ok = true;
    if (binds.isEmpty()) {
        ok = q.exec(sql); // unprepared: the server cannot prepare "analyze"
    } else {
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        ok = q.exec();
    }
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// Reads every field of every row, as a rule must.
int readAll(QSqlQuery& q) {
    int n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

struct Series {
    bool lite;
    QString rows(int count) const {
        return lite ? QStringLiteral(
                          "with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
                          "select i from n")
                          .arg(count)
                    : QStringLiteral("select i from generate_series(1, %1) as i").arg(count);
    }
    // A day of 2023-2024 from the row number.
    QString day(const QString& offset) const {
        return lite ? QStringLiteral("date('2023-01-01', '+' || (%1) || ' day')").arg(offset)
                    : QStringLiteral("to_char(date '2023-01-01' + (%1), 'YYYY-MM-DD')").arg(offset);
    }
};

void addLines(const Series& s, const QString& customer, int count) {
    exec(QStringLiteral(
             "insert into x_djmxb(djh,khmc,drq,spmc,spzjh,dw,sl,zhdj,je,zkhje,bz) "
             "select 'B' || i, %1, %2, '商品' || (i % 500), 'sp' || (i % 500), '个', 2, 1.25, 2.5, 2.5, '' "
             "from (%3) as s")
             .arg(customer, s.day(QStringLiteral("i * 730 / %1").arg(count)), s.rows(count)));
}

void addReceipts(const Series& s, const QString& customer, int count) {
    exec(QStringLiteral("insert into x_hkb(zddh,zy,hkje,djrq,czy,khmc,bz) "
                        "select 'HK' || i, '货款', 10.01, %1, '005', %2, '应收款' from (%3) as s")
             .arg(s.day(QStringLiteral("i * 730 / %1").arg(count)), customer, s.rows(count)));
}

void fill(bool lite, int scale) {
    const Series s{lite};
    exec(QStringLiteral(
             "insert into x_khmcb(khmc,khdh,pyzjh) select '客户' || i, '138' || i, 'kh' || i from (%1) as t")
             .arg(s.rows(10000)));
    addLines(s, QStringLiteral("'客户' || (i % 10000)"), (1000000 - 61000) / scale);
    addReceipts(s, QStringLiteral("'客户' || (i % 10000)"), 200000 / scale);
    for (int n : {1000, 10000, 50000}) {
        addLines(s, QStringLiteral("'重%1'").arg(n), n);
        addReceipts(s, QStringLiteral("'重%1'").arg(n), n / 10);
    }
    if (!lite)
        exec(QStringLiteral("analyze"));
}

// The build's bare work: the lines, the receipts and the opening sums read once, and as many rows
// inserted in one transaction.
void bareBuild(const QString& customer) {
    Transaction t(TDemoDM::democnn);
    exec("delete from x_cwmxb");
    exec("delete from x_cwhzb");
    QSqlQuery sums = exec(QStringLiteral("select sum(%1) from x_djmxb where khmc=? and drq<?")
                              .arg(CentsSql(QStringLiteral("zkhje"))),
                          {customer, Start});
    readAll(sums);
    QSqlQuery paid = exec(QStringLiteral("select sum(%1) from x_hkb where khmc=? and djrq<? and bz='应收款'")
                              .arg(CentsSql(QStringLiteral("hkje"))),
                          {customer, Start});
    readAll(paid);
    QSqlQuery receipts =
        exec("select djrq,hkje,zy from x_hkb where djrq>=? and djrq<=? and bz='应收款' and khmc=? "
             "order by zddh,iid",
             {Start, End, customer});
    int rows = readAll(receipts) + 28;
    QSqlQuery lines =
        exec("select djh,drq,spmc,spzjh,dw,sl,zhdj,zkhje,bz from x_djmxb where khmc=? and drq>=? and "
             "drq<=? order by drq,djh,iid",
             {customer, Start, End});
    rows += readAll(lines);
    // Written the cheapest way each database takes many rows: on the server many rows per statement.
    BatchInsert ins(TDemoDM::democnn, "x_cwmxb",
                    {"khbh", "khmc", "drq", "strdrq", "djh", "spmc", "xhgg", "dw", "sl", "dj", "je", "yfkje",
                     "qkje", "bzsm", "ksrq", "jsrq", "pxdrq"});
    for (int i = 0; i < rows; ++i)
        ins.add({customer, customer, Start, Start, "B", "商品", "sp", "个", 2.0, 1.25, 2.5,
                 QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>()), "", Start,
                 End, Start});
    ins.finish();
    t.commit();
}

void bareSave() {
    Transaction t(TDemoDM::democnn);
    exec("delete from x_cwmxb_bak where khbh='重10000'");
    exec("insert into x_cwmxb_bak(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq) "
         "select khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq from x_cwmxb order "
         "by pxdrq, iid");
    t.commit();
}

void barePrint() {
    {
        Transaction t(TDemoDM::democnn);
        exec("delete from tb_khb");
        exec("delete from tb_mxb");
        exec("insert into "
             "tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,drq,bzsm,zdjh,ixh,yfkje,qkje) "
             "select strdrq,djh,khbh,khmc,spmc,xhgg,dw,sl,'1.25',je,'2024-06-01',bzsm,'B1_1',iid,yfkje,qkje "
             "from x_cwmxb");
        exec("insert into tb_khb(ddbh,khbh,khmc,zdjh,bzsm) values('', '重1000', '重1000', 'B1_1', '')");
        t.commit();
    }
    buildPages(QStringLiteral(MR_SOURCE_DIR "/report/sdgck2w_dz.rmf"));
}

void run() {
    AppGlobals globals;
    const bool lite = globals.db->kind() == Dialect::Kind::Sqlite;
    const int scale = std::max(1, qEnvironmentVariableIntValue("MR_BENCH_SCALE"));
    QElapsedTimer fillTime;
    fillTime.start();
    fill(lite, scale);
    std::printf("%s: %d background lines, %d receipts, filled in %.1f s\n", lite ? "sqlite" : "postgres",
                (1000000 - 61000) / scale, 200000 / scale, fillTime.elapsed() / 1000.0);

    for (int n : {1000, 10000, 50000}) {
        const QString customer = QStringLiteral("重%1").arg(n);
        const double bare = medianMs([&](int) { bareBuild(customer); }, 5);
        const double ms = medianMs(
            [&](int) {
                BuildStatement(*globals.dm, {customer, Start, End}, "bench");
            },
            5);
        reportTiming(QStringLiteral("build, %1 lines").arg(n), ms, bare, {2, n <= 1000 ? 300.0 : 3000.0});
    }

    const qint64 big = BuildStatement(*globals.dm, {QStringLiteral("重10000"), Start, End}, "bench");
    const double bareSaveMs = medianMs([](int) { bareSave(); }, 5);
    const double saveMs = medianMs([&](int) { SaveStatement(*globals.dm, big); }, 5);
    QSqlQuery saved = exec("select count(*) from x_cwmxb");
    saved.next();
    reportTiming(QStringLiteral("save, %1 rows").arg(saved.value(0).toInt()), saveMs, bareSaveMs, {2, 1000});

    const qint64 small = BuildStatement(*globals.dm, {QStringLiteral("重1000"), Start, End}, "bench");
    const double barePrintMs = medianMs([](int) { barePrint(); }, 5);
    const double printMs = medianMs(
        [&](int) {
            const auto groups = FillCurrentStatementBuffers(*globals.dm, *globals.settings, small, "bench");
            if (!groups)
                qFatal("the statement changed");
            buildPagesFrom(QStringLiteral(MR_SOURCE_DIR "/report/sdgck2w_dz.rmf"), *groups);
        },
        5);
    reportTiming(QStringLiteral("print, 1,1xx rows, every page"), printMs, barePrintMs, {2, 1000});
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    run();
    return 0;
}
