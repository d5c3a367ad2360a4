// The bill entry under load: 50,000 goods, 10,000 customers and 1,000,000 saved bill lines (400 days of
// 250 bills of 10 lines), with a 500-line bill in the work lines. Times the goods and customer
// look-ups, adding, changing and deleting a line (totals, unit list and grid reload included), a new
// bill, saving the 500-line bill and moving to the previous and next bill, each through the functions
// the handlers call and beside its bare SQL in the same run (median of 7 runs after a warm-up). The
// database is the one MR_TEST_DB names (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT,
// MR_PG_USER and MR_PG_PASSWORD).
#include "AppGlobals.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Operators.h"
#include "app/rules/temp.h"
#include "bench/BenchSql.h"
#include "bench/BenchTiming.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillMoves.h"
#include "bills/rules/BillSave.h"
#include "bills/rules/Lookups.h"
#include "db/Layout.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/PinyinKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Today and Bill match the fixed clock set in run. The fill numbers a day's bills 000001 to
// 000250, so this number is one past that range. The filled days end on 2024-05-06, the day before
// Today.
const QString Today = QStringLiteral("2024-05-07");
const QString Desk = QStringLiteral("bench-desk");
const QString Bill = QStringLiteral("20240507000251");

void fill(Dialect::Kind kind) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    // Counts from 1 up to the number given to arg; each insert below picks its own upper bound.
    const QString series =
        lite ? QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n "
                              "where i < %1) select i from n")
             : QStringLiteral("select i from generate_series(1, %1) as i");
    // Each block of 2500 consecutive i falls on one day, which is 250 bills of 10 lines. For
    // example, i = 2500 gives 2023-04-04.
    const QString day = lite ? QStringLiteral("date('2023-04-03', '+' || (i / 2500) || ' day')")
                             : QStringLiteral("to_char(date '2023-04-03' + (i / 2500), 'YYYY-MM-DD')");
    // Zero-pads to six digits, so 7 becomes 000007.
    const QString pad =
        lite ? QStringLiteral("substr('000000' || %1, -6, 6)") : QStringLiteral("lpad((%1)::text, 6, '0')");
    // Every seventh goods name gets the 可乐 suffix, so the look-up on that text has matches.
    exec(QStringLiteral(
             "insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) select '商品' || i || case when i % 7 = 0 then "
             "'可乐' else '' end, 'g' || (i % 13), '单位' || (i % 40), i % 100, 'sp' || i from (%1) as s")
             .arg(series.arg(50000)));
    // Every tenth customer's key starts with zh, which gives 1000 of the 10000 customers for the
    // prefix look-up.
    exec(QStringLiteral(
             "insert into x_khmcb(khmc,khdh,khdz,pyzjh) select '客户' || i, '138' || i, '地址' || i, "
             "case when i % 10 = 0 then 'zh' || i else 'kh' || i end from (%1) as s")
             .arg(series.arg(10000)));
    // Ten consecutive i share a bill number. For example, i = 25 gives (2 % 250) + 1 = 3, and so
    // 20230403000003.
    const QString number =
        QStringLiteral("replace(%1, '-', '') || %2").arg(day, pad.arg(QStringLiteral("(i / 10) % 250 + 1")));
    exec(QStringLiteral(
             "insert into x_djmxb(djh,khmc,drq,jsr,spmc,spzjh,dw,dj,sl,je,zkhje,zhdj) select %1, '客户' || "
             "(i % 10000), %2, '收银', '商品' || (i % 50000), 'sp' || i, '瓶', 3, 1, 3, 3, 3 from (%3) as s")
             .arg(number, day, series.arg(1000000 - 1)));
    // Writes one header per distinct bill number, taken from the lines just filled.
    exec(QStringLiteral(
        "insert into x_djhzb(djh,khmc,drq,jsr,zsl,zje,zkhje,sgdh) select distinct djh, '客户', drq, "
        "'收银', 10, 30, 30, '001' from x_djmxb"));
    QElapsedTimer keys;
    keys.start();
    // Writes the sort keys the inserted rows lack; the time it takes is printed on its own.
    Layout::fillMissingSortKeys(TDemoDM::democnn);
    std::printf("sort keys of the filled rows written in %.1f s\n", double(keys.elapsed()) / 1000);
    // Runs unprepared, and its planner statistics cover the filled tables before any timing
    // starts.
    QSqlQuery analyze(database()); // not a statement that can be prepared
    if (!analyze.exec(QStringLiteral("analyze")))
        qFatal("analyze: %s", qPrintable(analyze.lastError().text()));
}

// Clears this desk's work lines and inserts 500, one per goods from 商品1 to 商品500.
void fillWorkBill() {
    exec(QStringLiteral("delete from x_djmxlsb where desk=?"), {Desk});
    QSqlDatabase db = database();
    // One transaction makes the 500 inserts commit at once.
    db.transaction();
    for (int i = 0; i < 500; ++i)
        exec(QStringLiteral("insert into x_djmxlsb(desk,djh,khmc,drq,jsr,spmc,spzjh,dw,dj,sl,je,zkhje,zhdj) "
                            "values(?,?,'客户1',?,'收银',?,?,'瓶',3,1,3,3,3)"),
             {Desk, Bill, Today, QStringLiteral("商品%1").arg(i + 1), QStringLiteral("sp%1").arg(i + 1)});
    db.commit();
}

// A pinyin sort key after the look-up's filter, as the rules order.
QString keyAfterFilter(const QString& column) {
    return Dialect::keyOrderAfterFilter(column, Dialect::kindOf(database()));
}

// What the grid and the boxes read after each change to the lines.
void bareAfterLineChange() {
    QSqlQuery totals =
        exec(QStringLiteral("select sum(sl),sum(je),sum(zkhje) from x_djmxlsb where desk=?"), {Desk});
    readRows(totals);
    QSqlQuery units = exec(QStringLiteral("select distinct dw from x_spmcb"));
    readRows(units);
    QSqlQuery lines = exec(QStringLiteral("select * from x_djmxlsb where desk=? order by iid"), {Desk});
    readRows(lines);
}

void ruleAfterLineChange(TDemoDM& dm, const TGlobal& settings) {
    WorkLineTotals(dm, settings);
    GoodsUnits(dm);
    OpenWorkLines(dm, settings);
    // Moves the grid's current row to the last line, as after a change made in the form.
    dm.qsplsb.setCurrentRow(dm.qsplsb.recordCount() - 1);
}

// The goods number wraps at 50000, so every index names goods that exist. The quantity 2 at price
// 3 gives an amount of 6.
LineEntry benchLine(int i) {
    LineEntry e;
    e.date = Today;
    e.number = Bill;
    e.customer = QStringLiteral("客户1");
    e.cashier = QStringLiteral("收银");
    e.goods = QStringLiteral("商品%1").arg(i % 50000 + 1);
    e.code = QStringLiteral("sp%1").arg(i % 50000 + 1);
    e.unit = QStringLiteral("瓶");
    e.price = QStringLiteral("3");
    e.quantity = QStringLiteral("2");
    e.amount = QStringLiteral("6");
    return e;
}

void run() {
    AppGlobals globals;
    TestDb& db = *globals.db;
    globals.settings->setDeskId(Desk);
    globals.settings->setRememberPrice(false);
    // A fixed clock keeps bill numbers and dates on Today in every run.
    Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0)));
    QElapsedTimer filling;
    filling.start();
    fill(db.kind());
    std::printf("%s: 50,000 goods, 10,000 customers, 1,000,000 saved lines (filled in %.0f s)\n",
                db.kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL", filling.elapsed() / 1000.0);
    TDemoDM& dm = *globals.dm;
    TGlobal& settings = *globals.settings;
    // A look-up answers the Enter key: 50 ms on the embedded file, 150 ms on the server.
    const Goal lookupGoal{1.5, db.kind() == Dialect::Kind::Sqlite ? 50.0 : 150.0};

    // The empty text matches every goods row, which makes it the widest look-up timed.
    for (const QString& text :
         {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("可乐"), QString()}) {
        const double rule = medianMs([&](int) { LookupGoods(dm, text); });
        const double bare = medianMs([&](int) {
            const QString like = QLatin1Char('%') + text + QLatin1Char('%');
            // The same order as the rule's: pinyin, by the stored key.
            firstRows(QStringLiteral("select * from x_spmcb where spmc like ? escape '\\' or pyzjh like ? "
                                     "escape '\\' or xhgg like ? escape '\\' order by %1")
                          .arg(keyAfterFilter(QStringLiteral("spxh_key"))),
                      {like, like, like}, 257);
        });
        reportTiming(QStringLiteral("goods look-up \"%1\"").arg(text), rule, bare, lookupGoal);
    }
    const double customer = medianMs([&](int) {
        // The prefix pattern makes the bare version search for zh%.
        LookupCustomer(dm, {QStringLiteral("zh"), LikePattern::Prefix, BillHeaderCustomerSql(dm)});
    });
    const double customerBare = medianMs([&](int) {
        firstRows(
            QStringLiteral("select * from x_khmcb where khmc like ? escape '\\' or pyzjh like ? escape '\\' "
                           "order by %1")
                .arg(keyAfterFilter(QStringLiteral("khmc_key"))),
            {QStringLiteral("zh%"), QStringLiteral("zh%")}, 256);
    });
    reportTiming(QStringLiteral("customer look-up \"zh\""), customer, customerBare, lookupGoal);

    // Refilled so the add timings start from exactly 500 lines. Each call adds one line, and the
    // offset keeps goods distinct: the warm-up index -1 adds 商品10.
    fillWorkBill();
    const double add = medianMs([&](int i) {
        AddLine(dm, settings, benchLine(i + 10));
        ruleAfterLineChange(dm, settings);
    });
    // The same insert, customer check, customer update and goods check as the rule, in one
    // transaction, followed by the same reads.
    const double addBare = medianMs([&](int i) {
        QSqlDatabase d = database();
        d.transaction();
        exec(QStringLiteral(
                 "insert into x_djmxlsb(desk,djh,khmc,khzjh,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,bz,"
                 "ywy,zkhje,zhdj,spmc_key) "
                 "values(?,?,'客户1','kh','','',?,'收银',?,?,'','瓶',3,2,6,'','',6,3,?)"),
             {Desk, Bill, Today, QStringLiteral("商品%1").arg(i + 20), QStringLiteral("sp%1").arg(i + 20),
              pinyinSortKey({QStringLiteral("商品%1").arg(i + 20)}, Dialect::kindOf(database()))});
        QSqlQuery c =
            exec(QStringLiteral("select count(*) from x_khmcb where khmc=?"), {QStringLiteral("客户1")});
        readRows(c);
        exec(QStringLiteral(
                 "update x_khmcb set khdh=coalesce(nullif(?,''),khdh),khdz=coalesce(nullif(?,''),khdz) "
                 "where khmc=?"),
             {QString(QLatin1String("")), QString(QLatin1String("")), QStringLiteral("客户1")});
        QSqlQuery g = exec(QStringLiteral("select count(*) from x_spmcb where spmc=? and pyzjh=?"),
                           {QStringLiteral("商品%1").arg(i + 20), QStringLiteral("sp%1").arg(i + 20)});
        readRows(g);
        d.commit();
        bareAfterLineChange();
    });
    reportTiming(QStringLiteral("add a line (500-line bill)"), add, addBare, {1.5, 50});

    // Every change run rewrites this same oldest line.
    QSqlQuery first = exec(QStringLiteral("select min(iid) from x_djmxlsb where desk=?"), {Desk});
    first.next();
    const qint64 iid = first.value(0).toLongLong();
    const double modify = medianMs([&](int i) {
        ModifyLine(dm, settings, benchLine(i + 30), iid);
        ruleAfterLineChange(dm, settings);
    });
    const double modifyBare = medianMs([&](int i) {
        QSqlDatabase d = database();
        d.transaction();
        exec(QStringLiteral(
                 "update x_djmxlsb set djh=?,khmc='客户1',khzjh='kh',khdh='',khdz='',drq=?,jsr='收银',spmc=?,"
                 "spzjh=?,xhgg='',dw='瓶',dj=3,sl=2,je=6,bz='',zkhje=6,zhdj=3,spmc_key=? where desk=? and "
                 "iid=?"),
             {Bill, Today, QStringLiteral("商品%1").arg(i + 30), QStringLiteral("sp%1").arg(i + 30),
              pinyinSortKey({QStringLiteral("商品%1").arg(i + 30)}, Dialect::kindOf(database())), Desk, iid});
        d.commit();
        bareAfterLineChange();
    });
    reportTiming(QStringLiteral("change a line"), modify, modifyBare, {1.5});

    // Each call deletes the newest line. The two add timings made 8 calls each (a warm-up plus 7
    // runs), adding 16 lines, and the two delete timings remove those 16, which leaves 500.
    const double remove = medianMs([&](int) {
        QSqlQuery last = exec(QStringLiteral("select max(iid) from x_djmxlsb where desk=?"), {Desk});
        last.next();
        DeleteLine(dm, settings, last.value(0).toLongLong());
        ruleAfterLineChange(dm, settings);
    });
    const double removeBare = medianMs([&](int) {
        QSqlQuery last = exec(QStringLiteral("select max(iid) from x_djmxlsb where desk=?"), {Desk});
        last.next();
        exec(QStringLiteral("delete from x_djmxlsb where desk=? and iid=?"), {Desk, last.value(0)});
        bareAfterLineChange();
    });
    reportTiming(QStringLiteral("delete a line"), remove, removeBare, {1.5});

    // Refilled so every save writes exactly the 500-line bill.
    fillWorkBill();
    const double save = medianMs([&](int) {
        BillHeader h;
        h.date = Today;
        h.customer = QStringLiteral("客户1");
        h.queueNumber = QStringLiteral("5");
        // With loadedNumber set to Bill, each run replaces the same saved bill instead of adding a
        // new one; the bare version deletes that bill and inserts it again.
        h.loadedNumber = Bill;
        SaveBill(dm, settings, h);
    });
    const double saveBare = medianMs([&](int) {
        const QString columns = BillLineColumns();
        QSqlDatabase d = database();
        d.transaction();
        exec(QStringLiteral(
                 "update x_djmxlsb set jsr='',ywy='',sgdh='005',khmc='客户1',khdh='',khdz='',drq=?,skfs='',"
                 "zbh='',sj=? where desk=?"),
             {Today, Today + QStringLiteral(" 10:00:00"), Desk});
        QSqlQuery n =
            exec(QStringLiteral("select djh from x_djmxlsb where desk=? order by iid limit 1"), {Desk});
        readRows(n);
        exec(QStringLiteral("delete from x_djmxb where djh=?"), {Bill});
        exec(QStringLiteral("delete from x_djhzb where djh=?"), {Bill});
        exec(QStringLiteral("insert into x_djmxb(%1) select %1 from x_djmxlsb where desk=?").arg(columns),
             {Desk});
        QSqlQuery t =
            exec(QStringLiteral("select sum(sl),sum(je),sum(zkhje) from x_djmxlsb where desk=?"), {Desk});
        readRows(t);
        exec(QStringLiteral(
                 "insert into x_djhzb(djh,khmc,khzjh,khdh,khdz,drq,jsr,zsl,zje,ywy,zkhje,skfs,sgdh,bzsm,ssje,"
                 "zlje,zbh) values(?,'客户1','kh1','','',?,'',500,1500,'',1500,'','005','',0,0,'')"),
             {Bill, Today});
        d.commit();
    });
    reportTiming(QStringLiteral("save the 500-line bill"), save, saveBare, {1.5, 200});

    const double newBill = medianMs([&](int) {
        MakeBillNumber(*globals.dm);
        MakeBillQueueNumber(*globals.dm);
        GoodsUnits(dm);
        OperatorNames(dm);
        // EmptyWorkLines clears this desk's lines, so after the first call the work bill is empty;
        // the bare version deletes them too.
        EmptyWorkLines(dm, settings);
        OpenWorkLines(dm, settings);
        PayMethods(dm);
    });
    const double newBillBare = medianMs([&](int) {
        for (const auto& [sql, binds] : std::vector<std::pair<QString, QVariantList>>{
                 {QStringLiteral("select max(djh) from x_djmxb where djh like ?"),
                  {QStringLiteral("20240507%")}},
                 {QStringLiteral("select max(sgdh) from x_djhzb where drq=?"), {Today}},
                 {QStringLiteral("select distinct dw from x_spmcb"), {}},
                 {QStringLiteral("select * from zgxxb"), {}},
                 {QStringLiteral("select * from x_djmxlsb where desk=? order by iid"), {Desk}},
                 {QStringLiteral("select * from x_skfsb order by skfs"), {}}}) {
            QSqlQuery q = exec(sql, binds);
            readRows(q);
        }
        exec(QStringLiteral("delete from x_djmxlsb where desk=?"), {Desk});
    });
    reportTiming(QStringLiteral("new bill"), newBill, newBillBare, {1.5, 50});

    const double moves = medianMs([&](int i) {
        // Odd indexes move forward and even ones back. The warm-up index -1 gives -1 % 2 == -1,
        // which is true, so the warm-up moves forward.
        const QString target = NeighbourBill(dm, Bill, i % 2 ? 1 : -1, QDate(2024, 5, 7));
        LoadSavedBill(dm, settings, target);
        OpenWorkLines(dm, settings);
        ReadSavedHeader(dm, target);
        WorkLineTotals(dm, settings);
    });
    const double movesBare = medianMs([&](int i) {
        // The bare neighbour search stays within 2024-05-07: the next bill lies between Bill and
        // 20240508, the previous one between 20240507 and Bill.
        QSqlQuery n = exec(i % 2 ? QStringLiteral("select min(djh) from x_djhzb where djh>? and djh<?")
                                 : QStringLiteral("select max(djh) from x_djhzb where djh>=? and djh<?"),
                           i % 2 ? QVariantList{Bill, QStringLiteral("20240508")}
                                 : QVariantList{QStringLiteral("20240507"), Bill});
        n.next();
        const QString target = n.value(0).toString();
        QSqlDatabase d = database();
        d.transaction();
        // The target's saved lines replace this desk's work lines in one transaction.
        exec(QStringLiteral("delete from x_djmxlsb where desk=?"), {Desk});
        exec(QStringLiteral("insert into x_djmxlsb(desk,%1) select ?,%1 from x_djmxb where djh=?")
                 .arg(BillLineColumns()),
             {Desk, target});
        d.commit();
        for (const auto& [sql, binds] : std::vector<std::pair<QString, QVariantList>>{
                 {QStringLiteral("select * from x_djmxlsb where desk=? order by iid"), {Desk}},
                 {QStringLiteral("select * from x_djhzb where djh=?"), {target}},
                 {QStringLiteral("select sum(sl),sum(je),sum(zkhje) from x_djmxlsb where desk=?"), {Desk}}}) {
            QSqlQuery q = exec(sql, binds);
            readRows(q);
        }
    });
    reportTiming(QStringLiteral("previous / next bill"), moves, movesBare, {1.5});

    // Closes the datasets the timings left open before run returns and the globals are destroyed.
    dm.qsplsb.close();
    dm.qdcsp.close();
    dm.qdckh.close();
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark draws nothing; a core application is enough for the SQL and the datasets.
    QCoreApplication app(argc, argv);
    run();
    return 0;
}
