// Customers and goods master data under load: 50,000 goods (a fifth of them imported with a model)
// and 10,000 customers. Times the page loads, the searches, the goods box save, the customer save and
// the table number save through the functions the handlers call, each beside the bare SQL of the same
// work in the same run (median of 7 runs after a warm-up). The database is the one MR_TEST_DB names
// (sqlite by default; postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD).
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bench/BenchTiming.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/rules/TableNumbers.h"
#include "db/Layout.h"
#include "platform/data/Dialect.h"
#include "platform/data/PinyinKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// 256 rows of the first batch plus one; readFirstPage adds it as the limit of every bare
// statement, so the bare read stops where the grid's first read stops.
const int PageRows = 257; // a grid's first batch and the row that tells whether more follow

// Takes the program's own connection by name without opening it, binds the values by position and
// stops the program on any failed statement. The query comes back before its first row, so callers
// call next() first.
QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// Reads the rows a grid shows first, every column of each, asked for as the grid asks for them.
void readFirstPage(const QString& sql, const QVariantList& binds = {}) {
    // The limit goes after the caller's text, so each statement passed in must end with its order
    // by and carry no limit of its own.
    QSqlQuery q = exec(sql + QStringLiteral(" limit %1").arg(PageRows), binds);
    const int columns = q.record().count();
    // Every value is asked for, not just the row moved to, so the bare side also pays for reading
    // each column, as the grid does.
    while (q.next())
        for (int c = 0; c < columns; ++c)
            q.value(c);
}

// Puts the bare saves inside one transaction on the program's connection. Since exec stops the
// program on a failed statement, a commit is never reached after a failure.
void transaction(const std::function<void()>& work) {
    QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn, false);
    db.transaction();
    work();
    db.commit();
}

// Goods names are two characters cut from one text plus i/5: for i = 12, (12 % 11) * 2 + 1 = 3
// gives 雪碧, and 12 / 5 = 2 makes 雪碧2. Five rows share each pyzjh. Only rows with i % 5 = 0 get a
// model, M plus i % 7. Customers take one of ten surnames by i % 10.
void fill(Dialect::Kind kind, int goods, int customers) {
    const bool lite = kind == Dialect::Kind::Sqlite;
    // Yields the numbers 1 to %1. Its %1 is filled with the row count before the text goes into
    // the outer statement as %2.
    const QString series =
        lite ? QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n "
                              "where i < %1) select i from n")
             : QStringLiteral("select i from generate_series(1, %1) as i");
    // Both functions take the text, a 1-based start and a length, so one statement serves both
    // databases.
    const QString cut = lite ? QStringLiteral("substr") : QStringLiteral("substring");
    exec(QStringLiteral(
             "insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh) select %1('可乐雪碧果汁茶水面包饼干牛奶咖啡啤酒', "
             "(i % 11) * 2 + 1, 2) || (i / 5), case when i % 5 = 0 then 'M' || (i % 7) else '' end, "
             "'单位' || (i % 40), i % 100, 'sp' || (i / 5) from (%2) as s")
             .arg(cut, series.arg(goods)));
    exec(
        QStringLiteral(
            "insert into x_khmcb(khmc,khdh,khdz,pyzjh) select %1('张王李赵刘陈杨黄吴周', (i % 10) + 1, 1) || "
            "'客户' || i, '138' || i, '地址' || i, 'kh' || i from (%2) as s")
            .arg(cut, series.arg(customers)));
    // Table numbers '1' to '50'. The '' || i makes each number text.
    exec(QStringLiteral("insert into x_zbhb(zbh) select '' || i from (%1) as s").arg(series.arg(50)));
    QElapsedTimer keys;
    keys.start();
    // The inserts above leave spxh_key unset, and the goods page and search orders rely on it. So
    // the keys are written before anything is timed, and their time is printed apart.
    Layout::fillMissingSortKeys(TDemoDM::democnn);
    std::printf("sort keys of the filled rows written in %.1f s\n", double(keys.elapsed()) / 1000);
    // Gives the planner the filled tables' statistics before the first timing.
    QSqlQuery analyze(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!analyze.exec(QStringLiteral("analyze")))
        qFatal("analyze: %s", qPrintable(analyze.lastError().text()));
    QSqlQuery n =
        exec(QStringLiteral("select (select count(*) from x_spmcb), (select count(*) from x_khmcb)"));
    n.next();
    // The counts must equal the asked numbers, so the goods and customer tables have to start
    // empty.
    if (n.value(0).toInt() != goods || n.value(1).toInt() != customers)
        qFatal("fixture: %d goods, %d customers", n.value(0).toInt(), n.value(1).toInt());
}

// The rule is timed first, then the bare SQL. The int each function gets lets the saves write a
// different price or phone each run.
void compare(const QString& name, const std::function<void(int)>& rule, const std::function<void(int)>& bare,
             Goal goal) {
    const double ms = medianMs(rule);
    reportTiming(name, ms, medianMs(bare), goal);
}

// "张" becomes "%张%", a match anywhere in the text. The goods searches below bind only a trailing
// %.
QString likeAnywhere(const QString& t) {
    return QLatin1Char('%') + t + QLatin1Char('%');
}

void run() {
    TestDb db;
    TGlobal settings(db.folder() + QStringLiteral("/meetingroom.ini"));
    db.applyTo(settings);
    TDemoDM dm;
    dm.Connect(settings.serverName(), settings);
    const bool lite = db.kind() == Dialect::Kind::Sqlite;
    // ilike makes the PostgreSQL search ignore case, as SQLite's like already does for ASCII
    // letters.
    const QString like = lite ? QStringLiteral("like") : QStringLiteral("ilike");
    // The same pinyin order as the program's statements: by the stored key, after a search's filter
    // as the rules write it.
    const QString goodsOrder = QStringLiteral("spxh_key");
    // The bare search statements end with the same order the rules write after a filter, so both
    // sides sort the same way.
    const QString searchOrder = Dialect::keyOrderAfterFilter(goodsOrder, db.kind());
    fill(db.kind(), 50000, 10000);
    std::printf("%s, 50,000 goods, 10,000 customers\n", lite ? "SQLite" : "PostgreSQL");
    // A page opens in 50 ms; a search answers as a look-up does; a save stays near its bare statements.
    const Goal pageGoal{1.5, 50};
    const Goal searchGoal{1.5, lite ? 50.0 : 150.0};
    const Goal saveGoal{1.5};

    compare(
        "customers page load", [&](int) { OpenCustomers(dm); },
        [&](int) { readFirstPage(QStringLiteral("select * from x_khmcb order by iid")); }, pageGoal);
    compare(
        "goods page load", [&](int) { OpenGoods(dm); },
        [&](int) { readFirstPage(QStringLiteral("select * from x_spmcb order by ") + goodsOrder); },
        pageGoal);

    for (const QString& text : {QStringLiteral("张"), QStringLiteral("kh12"), QStringLiteral("99")}) {
        compare(
            QStringLiteral("customer search '%1'").arg(text), [&](int) { OpenCustomerSearch(dm, text); },
            [&](int) {
                readFirstPage(
                    QStringLiteral("select * from x_khmcb where khmc %1 ? or pyzjh %1 ? order by iid")
                        .arg(like),
                    {likeAnywhere(text), likeAnywhere(text)});
            },
            searchGoal);
    }
    // For the empty QString() the bare side binds "%", which matches every goods row.
    for (const QString& text :
         {QStringLiteral("a"), QStringLiteral("sp12"), QStringLiteral("可乐"), QString()}) {
        compare(
            QStringLiteral("goods search '%1'").arg(text), [&](int) { OpenGoodsSearch(dm, text); },
            [&](int) {
                readFirstPage(
                    (QStringLiteral("select * from x_spmcb where spmc %1 ? or pyzjh %1 ? order by ") +
                     searchOrder)
                        .arg(like),
                    {text + '%', text + '%'});
            },
            searchGoal);
    }

    compare(
        "goods box save",
        [&](int i) {
            // The same name, key and empty model each run, with the price changed by i.
            SaveGoods(dm, {"可乐100", "sp100", "瓶", QString::number(3 + i), ""});
        },
        [&](int i) {
            // The bare save drops any row with that name, key and empty model, then inserts it
            // anew with its pinyin sort key. So repeated runs leave one such row.
            transaction([&] {
                exec(QStringLiteral("delete from x_spmcb where spmc=? and pyzjh=? and coalesce(xhgg,'')=''"),
                     {QStringLiteral("可乐100"), QStringLiteral("sp100")});
                exec(
                    QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh,spxh_key) values(?,?,?,?,?,?)"),
                    {QStringLiteral("可乐100"), QStringLiteral(""), QStringLiteral("瓶"), 3.0 + i,
                     QStringLiteral("sp100"),
                     pinyinSortKey({QStringLiteral("可乐100"), QStringLiteral("")}, db.kind())});
            });
        },
        saveGoal);
    compare(
        "customer save (stored name)",
        [&](int i) {
            SaveCustomer(dm, {"张客户500", "", QString::number(i), ""});
        },
        [&](int i) {
            transaction([&] {
                QSqlQuery c = exec(QStringLiteral("select count(*) from x_khmcb where khmc=?"),
                                   {QStringLiteral("张客户500")});
                c.next();
                // nullif turns an empty value into null, so coalesce keeps the stored phone or
                // address. Here the address is given empty and stays as it was.
                exec(QStringLiteral("update x_khmcb set khdh=coalesce(nullif(?,''),khdh), "
                                    "khdz=coalesce(nullif(?,''),khdz) "
                                    "where khmc=?"),
                     {QString::number(i), QStringLiteral(""), QStringLiteral("张客户500")});
            });
        },
        saveGoal);
    compare(
        "table number save", [&](int) { SaveTableNumber(dm, QStringLiteral("17")); },
        [&](int) {
            // Delete, then insert, so table number 17 is held once however many runs save it.
            transaction([&] {
                exec(QStringLiteral("delete from x_zbhb where zbh=?"), {QStringLiteral("17")});
                exec(QStringLiteral("insert into x_zbhb(zbh) values(?)"), {QStringLiteral("17")});
            });
        },
        saveGoal);

    dm.qkh2.close();
    dm.qsp.close();
}

} // namespace

int main(int argc, char** argv) {
    // Created before any connection, since Qt's SQL drivers load as plugins through the
    // application object.
    QCoreApplication app(argc, argv);
    run();
    return 0;
}
