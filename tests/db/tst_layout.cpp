// The layout version on open: older layouts (the first one this program shipped included) brought up
// to date in one transaction, a newer one refused, missing indexes created, foreign and damaged files
// and the usual driver faults reported as Chinese sentences.
#include "AppGlobals.h"
#include "RefusedFiles.h"
#include "SortKeys.h"
#include "db/DbSetup.h"
#include "db/Layout.h"
#include "db/PostgresServer.h"
#include "db/ScopedConnection.h"
#include "finance/rules/Statement.h"
#include "platform/data/AppError.h"
#include "platform/data/DbFault.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/Statement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUuid>

namespace {

// The schema script of a layout this program shipped: "first" (unversioned) or "version1".
QString shippedLayoutScript(const QString& name, Dialect::Kind kind) {
    return qEnvironmentVariable("MR_SOURCE_DIR") + QStringLiteral("/tests/db/layouts/%1-%2.sql")
                                                       .arg(name, kind == Dialect::Kind::Sqlite
                                                                      ? QStringLiteral("sqlite")
                                                                      : QStringLiteral("postgres"));
}

// Runs the statement and returns each row as its fields joined by '|', so a row ('张三', '议题')
// becomes "张三|议题". A NULL field turns into an empty string through toString(), which is why a work
// line without a desk reads "|002|丙".
QStringList rows(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q = runSql(db, sql);
    QStringList out;
    while (q.next()) {
        QStringList fields;
        // The field count is read again for each row, so one helper serves statements of any
        // width.
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Tables with their columns, indexes and triggers: what two databases of one layout share.
QStringList layoutOf(const QSqlDatabase& db) {
    // On SQLite there is one row per schema object. The left join keeps indexes and triggers,
    // which have no table info and so an empty column list. Sorting by type and name makes two
    // databases compare equal however their objects were created.
    if (Dialect::kindOf(db) == Dialect::Kind::Sqlite)
        return rows(
            db, QStringLiteral("select m.type, m.name, group_concat(c.name || ' ' || c.type || ' ' || c.pk) "
                               "from sqlite_master m left join pragma_table_info(m.name) c "
                               "where m.name not like 'sqlite_%' group by m.type, m.name "
                               "order by m.type, m.name"));
    // Columns are sorted by name, not by position. A table that gained a column at its end through
    // an upgrade then matches one created fresh with that column in another place. Type,
    // nullability and collation still have to agree.
    QStringList out =
        rows(db, QStringLiteral("select table_name, string_agg(column_name || ' ' || data_type || ' ' "
                                "|| is_nullable || ' ' || coalesce(collation_name,''), ',' order by "
                                "column_name) from information_schema.columns where "
                                "table_schema=current_schema() group by table_name order by 1"));
    // Index definitions are compared as text, so an index that was rebuilt with other columns or
    // another order shows up as a difference.
    out << rows(db,
                QStringLiteral("select indexname, indexdef from pg_indexes where schemaname=current_schema() "
                               "order by 1"));
    // Table storage options are included, so a missing option such as the parallel_workers that
    // makeVersion3 resets on x_cwmxb makes the layouts differ.
    out << rows(db, QStringLiteral("select relname, array_to_string(reloptions, ',') from pg_class where "
                                   "relnamespace=current_schema()::regnamespace and reloptions is not null "
                                   "order by 1"));
    return out;
}

} // namespace

// Each test builds fresh AppGlobals in init. The older-layout helpers below work on `other`, a
// second database beside the test's own, and each of them opens and closes its own
// ScopedConnection. cleanup drops that database again on the server.
class TestLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> g;
    // init sets it to old.db in the test folder on SQLite, and to a new database with a random
    // mrtest_ name on the server.
    ConnectionParams other; // a second database beside the test's own

    bool sqlite() const { return g->db->kind() == Dialect::Kind::Sqlite; }

    // A database of the given schema in `other`, recording no version, as the program made them
    // before versions were recorded, with a few rows.
    void makeUnversioned(const QString& schema) {
        // The tables come from the given schema script through the same setup routine the program
        // uses.
        if (sqlite())
            DbSetup::createSqlite(other.database, DbSetup::kDefaultAdminPassword, schema);
        else
            DbSetup::createPostgres(other, DbSetup::kDefaultAdminPassword, schema);
        // The connection closes when the function returns, before any caller opens the file or
        // database again.
        const ScopedConnection c(other);
        // This removes whatever version the script recorded. setVersion shows where the version
        // lives: user_version on SQLite, the db_layout table on the server.
        runSql(c.database(), sqlite() ? QStringLiteral("pragma user_version=0")
                                      : QStringLiteral("drop table if exists db_layout"));
        // These rows are what olderLayoutsAreUpgradedOnOpen expects to survive. There are two bill
        // lines in x_djmxb and one work line with no desk, so three ids exist before the test adds
        // a fourth.
        runSql(c.database(),
               QStringLiteral("insert into x_waitb(xm,drq,dqyt) values('张三','2024-01-02','议题')"));
        runSql(c.database(), QStringLiteral("insert into x_djmxb(djh,spmc) values('001','甲')"));
        runSql(c.database(), QStringLiteral("insert into x_djmxb(djh,spmc) values('001','乙')"));
        runSql(c.database(), QStringLiteral("insert into x_djmxlsb(djh,spmc) values('002','丙')"));
        // One goods row has no model (xhgg) and one customer row has a name. They give the
        // sort-key fill something to work on in makeVersion5.
        runSql(c.database(), QStringLiteral("insert into x_spmcb(spmc,xhgg) values('可乐','大')"));
        runSql(c.database(), QStringLiteral("insert into x_spmcb(spmc) values('雪碧')"));
        runSql(c.database(), QStringLiteral("insert into x_khmcb(khmc) values('张三')"));
    }

    // The unversioned database in `other` brought to layout 6: work lines without the time they were made.
    void makeVersion6() {
        // Layout 6 is made from the current layout by upgrading it and then taking away the work
        // lines' made column, rather than from a stored script.
        const ScopedConnection c(other);
        Layout::upgrade(c.name());
        runSql(c.database(), QStringLiteral("alter table x_djmxlsb drop column made"));
        // setVersion opens a connection of its own while c is still open. Recording the number is
        // the only thing that marks the result as layout 6.
        setVersion(other, 6);
    }

    // The unversioned database in `other` brought to layout 3: layout 6 with the statement work table
    // without its storage option on the server.
    void makeVersion3() {
        // The older layouts are built as a chain going down: 6, then 3, then 2. Each step strips
        // one change and writes its number over the previous one.
        makeVersion6();
        const ScopedConnection c(other);
        // Only the server has this storage option. On SQLite, layout 3 differs from layout 6 only
        // in the recorded number.
        if (!sqlite())
            runSql(c.database(), QStringLiteral("alter table x_cwmxb reset (parallel_workers)"));
        setVersion(other, 3);
    }

    // The unversioned database in `other` brought to layout 2: layout 3 without the sort keys and their
    // indexes.
    void makeVersion2() {
        makeVersion3();
        const ScopedConnection c(other);
        // The sort-key indexes are dropped before their columns.
        for (const QString index : {"x_djmxb_goods", "x_khmcb_order", "x_spmcb_order"})
            runSql(c.database(), QStringLiteral("drop index %1").arg(index));
        // Each entry names "table.column", so "x_djmxb.spmc_key" is split into the table x_djmxb
        // and the column spmc_key.
        for (const QString column :
             {"x_djmxb.spmc_key", "x_djmxlsb.spmc_key", "x_khmcb.khmc_key", "x_spmcb.spxh_key"})
            runSql(c.database(),
                   QStringLiteral("alter table %1 drop column %2")
                       .arg(column.section(QLatin1Char('.'), 0, 0), column.section(QLatin1Char('.'), 1)));
        setVersion(other, 2);
    }

    // The unversioned database in `other` brought to layout 5: a customer without a name and goods
    // without a model, whose keys put the missing name last on the server.
    void makeVersion5() {
        makeVersion6();
        const ScopedConnection c(other);
        // A customer with only a phone number, so khmc is NULL.
        runSql(c.database(), QStringLiteral("insert into x_khmcb(khdh) values('138')"));
        // The keys are first filled the way the current code fills them. On the server they are
        // then overwritten with the old rule, which put a missing name or model last using 0xff
        // bytes.
        Layout::fillMissingSortKeys(c.name());
        if (!sqlite()) {
            runSql(c.database(),
                   QStringLiteral("update x_khmcb set khmc_key = '\\xff'::bytea where khmc is null"));
            runSql(c.database(),
                   QStringLiteral("update x_spmcb set spxh_key = substring(spxh_key from 1 for "
                                  "length(spxh_key) - 1) || '\\xff'::bytea where xhgg is null"));
            // Exactly two rows are wrong: this nameless customer, and the goods '雪碧' that
            // makeUnversioned inserted without a model.
            QCOMPARE(wrongSortKeys(c.database()).size(), 2);
        }
        setVersion(other, 5);
    }

    // An older database in `other`: a shipped layout's script ("first", "version1"), or today's when
    // `shipped` is empty, recorded as layout `from` (0: no version recorded).
    void makeOlderLayout(const QString& shipped, int from) {
        // When `shipped` is empty, today's schema is used, so the later steps can strip it down to
        // an older layout.
        makeUnversioned(!shipped.isEmpty() ? shippedLayoutScript(shipped, g->db->kind())
                                           : (sqlite() ? DbSetup::kSqliteSchema : DbSetup::kPostgresSchema));
        // `from` 0 leaves the database unversioned. Layout 1 is the shipped script with only its
        // number set.
        if (from == 1)
            setVersion(other, 1);
        if (from == 2)
            makeVersion2();
        if (from == 3)
            makeVersion3();
        // Layout 4 is built as layout 6 under the number 4. The tests tell the two apart only by
        // the recorded version.
        if (from == 4) {
            makeVersion6();
            setVersion(other, 4);
        }
        if (from == 5)
            makeVersion5();
        if (from == 6)
            makeVersion6();
    }

    // The dialect comes from the test's own database, which is also the dialect of `other`. On the
    // server the table is emptied before the insert, so it always holds exactly one version row.
    void setVersion(const ConnectionParams& p, int version) {
        const ScopedConnection c(p);
        if (sqlite()) {
            runSql(c.database(), QStringLiteral("pragma user_version=%1").arg(version));
            return;
        }
        runSql(c.database(),
               QStringLiteral("create table if not exists db_layout (version integer not null)"));
        runSql(c.database(), QStringLiteral("delete from db_layout"));
        runSql(c.database(), QStringLiteral("insert into db_layout (version) values (%1)").arg(version));
    }

    // This returns the text of a DbError, or an empty string when the connection succeeded. Any
    // other exception goes on to the test.
    QString openError(const ConnectionParams& p) {
        try {
            g->dm->ConnectWith(p);
        } catch (const DbError& e) {
            return e.text();
        }
        return {};
    }

private slots:
    void init() {
        // `other` keeps every connection setting of the test's database and changes only the
        // database name below.
        g = std::make_unique<AppGlobals>(false);
        other = g->db->params();
        if (sqlite())
            other.database = g->db->folder() + QStringLiteral("/old.db");
        else
            other.database = QStringLiteral("mrtest_") + QUuid::createUuid().toString(QUuid::Id128);
    }
    // The program's connection is closed first, because the server does not drop a database that
    // still has sessions on it.
    void cleanup() {
        g->dm->Disconnect();
        if (!sqlite() && PostgresServer(other).exists(other.database))
            PostgresServer(other).drop(other.database);
        g.reset();
    }

    // An empty `shipped` means today's schema stripped down to layout `from`. A named script means
    // a layout as it was shipped.
    void olderLayoutsAreUpgradedOnOpen_data() {
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<int>("from");
        QTest::newRow("the first layout") << "first" << 0;
        QTest::newRow("the last layout without a version") << QString() << 0;
        QTest::newRow("layout 1, as last shipped") << "version1" << 1;
        QTest::newRow("layout 2, without sort keys") << QString() << 2;
        QTest::newRow("layout 3, the work table scanned in parallel") << QString() << 3;
        QTest::newRow("layout 4, amounts kept as typed") << QString() << 4;
        QTest::newRow("layout 5, a missing name sorting last on the server") << QString() << 5;
        QTest::newRow("layout 6, work lines without their time") << QString() << 6;
    }
    void olderLayoutsAreUpgradedOnOpen() {
        QFETCH(QString, shipped);
        QFETCH(int, from);
        makeOlderLayout(shipped, from);
        // As an older program left it: in rollback journal mode, which the open ends once it is upgraded.
        if (sqlite())
            runSql(ScopedConnection(other).database(), QStringLiteral("pragma journal_mode=delete"));
        // The open itself upgrades the database. No separate upgrade call is made here.
        g->dm->ConnectWith(other);
        const QSqlDatabase live = QSqlDatabase::database(TDemoDM::democnn);
        QCOMPARE(Layout::inspect(live).version, Layout::currentVersion());
        if (sqlite())
            QCOMPARE(rows(live, QStringLiteral("pragma journal_mode")), QStringList{"wal"});
        // "fresh" connects to the test's own database, which was created at the current layout.
        // The upgraded one must match it table for table.
        const QSqlDatabase fresh = g->db->openConnection(QStringLiteral("fresh"));
        QCOMPARE(layoutOf(live), layoutOf(fresh));
        QCOMPARE(wrongSortKeys(live), QStringList());

        // The rows are kept; the old work line belongs to no desk; a new one draws an id above all.
        QCOMPARE(rows(live, QStringLiteral("select xm, dqyt from x_waitb")), QStringList{"张三|议题"});
        // The work line from before desks existed keeps its data, and its desk is NULL, shown as
        // the empty first field.
        QCOMPARE(rows(live, QStringLiteral("select desk, djh, spmc from x_djmxlsb")), QStringList{"|002|丙"});
        // Four distinct ids over both tables means the upgrade kept ids unique between bills and
        // work lines: two bill lines, the old work line and this new one. Holding the largest of
        // them shows that new ids start above every existing one.
        runSql(live, QStringLiteral("insert into x_djmxlsb(desk,djh,spmc) values('d1','003','丁')"));
        QCOMPARE(
            rows(live, QStringLiteral("select count(distinct iid) from (select iid from x_djmxlsb union all "
                                      "select iid from x_djmxb) t")),
            QStringList{"4"});
        QCOMPARE(
            rows(live, QStringLiteral("select spmc from x_djmxlsb where iid=(select max(iid) from "
                                      "(select iid from x_djmxlsb union all select iid from x_djmxb) t)")),
            QStringList{"丁"});

        if (sqlite()) {
            // The schema changed in place, the indexes built again in the new order: the file is sound
            // and opens again.
            g->dm->Disconnect();
            // An empty result means the integrity check found nothing after the in-place schema
            // change.
            QCOMPARE(SqliteFile::checkFile(other.database), QString());
            g->dm->ConnectWith(other);
            // The upgrade leaves one copy of the file beside it, named by the old version. For
            // `from` 2 that is a name matching 升级前版本2-*-old.db.
            const QStringList copies =
                QDir(g->db->folder())
                    .entryList({QStringLiteral("升级前版本%1-*-old.db").arg(from)}, QDir::Files);
            QCOMPARE(copies.size(), 1);
            ConnectionParams copy = other;
            copy.database = g->db->folder() + QLatin1Char('/') + copies.first();
            const ScopedConnection c(copy);
            // The copy still opens at the old version and holds the old work line, so it can serve
            // to go back.
            QCOMPARE(Layout::inspect(c.database()).version, from);
            QCOMPARE(rows(c.database(), QStringLiteral("select spmc from x_djmxlsb")), QStringList{"丙"});
        }
    }

    // Earlier versions stored amounts as typed. Upgraded, they are rounded to the cent by the money
    // rule (the log counts the rows), and each month's statement opens where the previous one closed,
    // its sales and receipts carried over.
    void carriedOverAmountsOpenAtThePreviousClosing() {
        // The first shipped layout stores amounts as they were typed. The lines and receipts below
        // have three decimals on purpose.
        makeUnversioned(shippedLayoutScript(QStringLiteral("first"), g->db->kind()));
        {
            const ScopedConnection c(other);
            const auto line = [&c](const QString& day, const QString& bill, const QString& amount) {
                runSql(c.database(), QStringLiteral("insert into x_djmxb(djh,khmc,drq,spmc,sl,dj,je,zkhje) "
                                                    "values('%1','乙','%2','商品',1,%3,%3,%3)")
                                         .arg(bill, day, amount));
            };
            const auto receipt = [&c](const QString& day, const QString& number, const QString& amount) {
                runSql(c.database(), QStringLiteral("insert into x_hkb(zddh,khmc,djrq,hkje,bz) "
                                                    "values('%1','乙','%2',%3,'应收款')")
                                         .arg(number, day, amount));
            };
            // Six lines (B1 to B6) and four receipts carry more than two decimals. B7's 10.00
            // needs no rounding, which gives the count of 6 × 2 + 4 = 16 in the expected log
            // message.
            line(QStringLiteral("2024-07-05"), QStringLiteral("B1"), QStringLiteral("1.005"));
            line(QStringLiteral("2024-07-06"), QStringLiteral("B2"), QStringLiteral("1.005"));
            receipt(QStringLiteral("2024-07-07"), QStringLiteral("HK1"), QStringLiteral("0.015"));
            receipt(QStringLiteral("2024-07-08"), QStringLiteral("HK2"), QStringLiteral("0.015"));
            line(QStringLiteral("2024-08-05"), QStringLiteral("B3"), QStringLiteral("1.005"));
            line(QStringLiteral("2024-08-10"), QStringLiteral("B4"), QStringLiteral("1.005"));
            line(QStringLiteral("2024-08-20"), QStringLiteral("B5"), QStringLiteral("1.005"));
            line(QStringLiteral("2024-08-21"), QStringLiteral("B6"), QStringLiteral("-1.239"));
            receipt(QStringLiteral("2024-08-22"), QStringLiteral("HK3"), QStringLiteral("1.125"));
            receipt(QStringLiteral("2024-08-23"), QStringLiteral("HK4"), QStringLiteral("-0.125"));
            line(QStringLiteral("2024-09-02"), QStringLiteral("B7"), QStringLiteral("10.00"));
        }
        // je and zkhje of six lines, hkje of four receipts.
        QTest::ignoreMessage(
            QtInfoMsg,
            qPrintable(
                QStringLiteral("layout upgrade 0 -> %1: 金额取整到分：16 行").arg(Layout::currentVersion())));
        // The upgrade runs on this open, and the info message must be logged exactly as ignored
        // above or the test fails.
        g->dm->ConnectWith(other);
        const QSqlDatabase live = QSqlDatabase::database(TDemoDM::democnn);
        QCOMPARE(rows(live, QStringLiteral("select je, zkhje from x_djmxb where khmc='乙' order by drq")),
                 (QStringList{"1.01|1.01", "1.01|1.01", "1.01|1.01", "1.01|1.01", "1.01|1.01", "-1.23|-1.23",
                              "10|10"}));
        QCOMPARE(rows(live, QStringLiteral("select hkje from x_hkb where khmc='乙' order by djrq")),
                 (QStringList{"0.02", "0.02", "1.13", "-0.12"}));

        // This builds customer 乙's statement for the period, then reads only the opening-balance
        // row and the total row, in their listed order.
        const auto figures = [this, &live](const QString& start, const QString& end) {
            BuildStatement(*g->dm, {QStringLiteral("乙"), start, end}, QStringLiteral("管理员"));
            return rows(live, QStringLiteral("select strdrq, je, yfkje, qkje from x_cwmxb where strdrq in "
                                             "('上期余额(欠款)','总计') order by pxdrq"));
        };
        // Opening: sales, receipts, balance; total: the period's sales, receipts and the closing.
        QCOMPARE(figures(QStringLiteral("2024-08-01"), QStringLiteral("2024-08-31")),
                 (QStringList{"上期余额(欠款)|2.02|0.04|1.98", "总计|1.8|1.01|2.77"}));
        // September opens at August's closing: sales 2.02 + 1.8 = 3.82, receipts 0.04 + 1.01 =
        // 1.05, balance 2.77. Adding B7's 10 gives 12.77.
        QCOMPARE(figures(QStringLiteral("2024-09-01"), QStringLiteral("2024-09-30")),
                 (QStringList{"上期余额(欠款)|3.82|1.05|2.77", "总计|10|0|12.77"}));
    }

    // A step that fails rolls the whole upgrade back.
    void aFailedUpgradeChangesNothing() {
        // Something is put in the way of one upgrade step. On SQLite a table named x_djmxlsb_new
        // already exists; on the server another table references x_djmxlsb(iid).
        makeUnversioned(shippedLayoutScript(QStringLiteral("first"), g->db->kind()));
        {
            const ScopedConnection c(other);
            runSql(c.database(),
                   sqlite() ? QStringLiteral("create table x_djmxlsb_new (a)")
                            : QStringLiteral("create table blocker (iid bigint references x_djmxlsb(iid))"));
        }
        // The open must fail and leave the program disconnected, rather than working on a
        // half-upgraded file.
        QVERIFY(!openError(other).isEmpty());
        QVERIFY(!g->dm->IsConnected());
        const ScopedConnection c(other);
        // The version is still 0, the desk column was never added, and both bill lines are still
        // there. Nothing of the upgrade was kept.
        QCOMPARE(Layout::inspect(c.database()).version, 0);
        const QString columns =
            sqlite() ? QStringLiteral("select count(*) from pragma_table_info('x_djmxlsb') where name='desk'")
                     : QStringLiteral("select count(*) from information_schema.columns where "
                                      "table_name='x_djmxlsb' and column_name='desk'");
        QCOMPARE(rows(c.database(), columns), QStringList{"0"});
        QCOMPARE(rows(c.database(), QStringLiteral("select count(*) from x_djmxb")), QStringList{"2"});
    }

    void newerLayoutIsRefused() {
        // One above the current version is written into the test's own database. The refusal must
        // name both numbers and say the file is newer.
        setVersion(g->db->params(), Layout::currentVersion() + 1);
        const QString error = openError(g->db->params());
        QVERIFY2(error.contains(QString::number(Layout::currentVersion() + 1)) &&
                     error.contains(QString::number(Layout::currentVersion())) &&
                     error.contains(QStringLiteral("新")),
                 qPrintable(error));
        QVERIFY(!g->dm->IsConnected());
    }

    // The indexes are dropped through a separate connection whose handle ends with the block,
    // before the program opens the database.
    void missingIndexesAreCreatedOnOpen() {
        {
            const QSqlDatabase plain = g->db->openConnection(QStringLiteral("plain"));
            runSql(plain, QStringLiteral("drop index x_waitb_order"));
            runSql(plain, QStringLiteral("drop index x_djmxb_bill"));
        }
        g->dm->ConnectWith(g->db->params());
        const QSqlDatabase live = QSqlDatabase::database(TDemoDM::democnn);
        const QString sql = sqlite() ? QStringLiteral("select name from sqlite_master where name in "
                                                      "('x_waitb_order','x_djmxb_bill') order by 1")
                                     : QStringLiteral("select indexname from pg_indexes where indexname in "
                                                      "('x_waitb_order','x_djmxb_bill') order by 1");
        QCOMPARE(rows(live, sql), (QStringList{"x_djmxb_bill", "x_waitb_order"}));
        // An empty list shows that the open already created everything, so a second pass finds
        // nothing to create.
        QCOMPARE(Layout::createMissingIndexes(TDemoDM::democnn), QStringList());
    }

    // Rows another tool wrote without their sort keys get them on the next writable open, NULL names,
    // more rows than one reading and ids far apart included; once every row has its key, opening finds
    // nothing to fill.
    void missingSortKeysAreFilledOnOpen() {
        {
            const QSqlDatabase plain = g->db->openConnection(QStringLiteral("plain"));
            for (const QString sql :
                 {"insert into x_spmcb(spmc,xhgg) values('可乐','大')",
                  "insert into x_spmcb(spmc) values('雪碧')", "insert into x_spmcb(xhgg) values('小')",
                  "insert into x_khmcb(khmc) values('张三')", "insert into x_khmcb(khdh) values('138')",
                  "insert into x_djmxb(djh,spmc) values('001','甲')",
                  "insert into x_djmxb(djh) values('001')",
                  "insert into x_djmxlsb(desk,djh,spmc) values('d1','002','丙')",
                  "insert into x_djmxlsb(desk,djh,spmc) values('d2','002','丁')"})
                runSql(plain, sql);
            // More lines than the fill reads at once.
            runSql(plain, sqlite()
                              ? QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n "
                                               "where i < 60000) insert into x_djmxb(djh,spmc) "
                                               "select '002', '商品' || (i % 5000) from n")
                              : QStringLiteral("insert into x_djmxb(djh,spmc) select '002', '商品' || "
                                               "(i % 5000) from generate_series(1, 60000) as i"));
            // Ids far apart, the largest there is among them.
            runSql(plain, QStringLiteral("insert into x_djmxb(iid,djh,spmc) values(-5,'003','戊'), "
                                         "(9223372036854775807,'003','己')"));
            // The rows lacking keys are 3 goods, 2 customers, 2 + 2 bill and work lines, 60000
            // bulk lines and the 2 far-apart ids: 60011 in all.
            QCOMPARE(wrongSortKeys(plain).size(), 60011);
        }
        g->dm->ConnectWith(g->db->params());
        QCOMPARE(wrongSortKeys(QSqlDatabase::database(TDemoDM::democnn)), QStringList());
        // A count of 0 shows that the open filled every key, so the next fill has nothing to do.
        QCOMPARE(Layout::fillMissingSortKeys(TDemoDM::democnn), 0);
    }

    // Files that are no database of this program, or a damaged one, say so in Chinese, the driver's
    // text after it cut to a few lines; the file stays byte for byte as it was, without journal files.
    void foreignAndDamagedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        const QString foreign = QStringLiteral("这不是本程序的数据库。");
        const QString damaged = QStringLiteral("数据库文件已损坏。");
        QTest::newRow("text file") << "text" << foreign;
        QTest::newRow("random bytes") << "random" << foreign;
        QTest::newRow("empty file") << "empty" << foreign;
        QTest::newRow("another program's database") << "other" << foreign;
        QTest::newRow("our tables dropped") << "dropped" << foreign;
        QTest::newRow("truncated") << "truncated" << damaged;
        QTest::newRow("damaged, of an older layout") << "damaged older" << damaged;
        QTest::newRow("pages overwritten, of the current layout") << "overwritten" << damaged;
        QTest::newRow("page 4 zeroed, of the current layout") << "zeroed page 4" << damaged;
    }
    void foreignAndDamagedFiles() {
        if (!sqlite())
            QSKIP("files of the embedded database");
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        // The handle is used to truncate the file or to write it from scratch, depending on the
        // case.
        QFile file(other.database);
        if (kind == QLatin1String("other")) {
            RefusedFiles::makeForeign(other.database);
        } else if (kind == QLatin1String("damaged older")) {
            RefusedFiles::makeDamagedOlderLayout(other.database);
        } else if (kind == QLatin1String("overwritten")) {
            RefusedFiles::makeDamagedCurrentLayout(other.database, RefusedFiles::Damage::OverwrittenPages);
        } else if (kind == QLatin1String("zeroed page 4")) {
            RefusedFiles::makeDamagedCurrentLayout(other.database, RefusedFiles::Damage::ZeroedPage4);
        } else if (kind == QLatin1String("dropped") || kind == QLatin1String("truncated")) {
            {
                // The "dropped" and "truncated" cases start from a real database of this program
                // and then spoil it.
                DbSetup::createSqlite(other.database, DbSetup::kDefaultAdminPassword);
                const ScopedConnection c(other);
                // Dropping zgxxb makes the file no longer one of this program. The truncated case
                // first adds 3000 rows of 600 hex characters each, so cutting the file in half
                // loses data pages.
                runSql(c.database(),
                       kind == QLatin1String("dropped")
                           ? QStringLiteral("drop table zgxxb")
                           : QStringLiteral("insert into x_waitb(xm) select hex(randomblob(300)) from "
                                            "(with recursive n(i) as (select 1 union all select i+1 "
                                            "from n where i<3000) select i from n)"));
            }
            if (kind == QLatin1String("truncated"))
                QVERIFY(file.resize(file.size() / 2));
        } else {
            // The text, random and empty cases write the file directly. An empty file gets no
            // bytes at all.
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                file.write("甲,乙\n丙,丁\n");
            else if (kind == QLatin1String("random"))
                for (int i = 0; i < 1024; ++i)
                    file.putChar(char(QRandomGenerator::global()->generate()));
            file.close();
        }
        // This records the file's state before the open, so the test can check afterwards that the
        // open changed nothing.
        const QString before = RefusedFiles::stateOf(other.database);
        QString error = openError(other);
        // A cut file can pass the open. The query reads x_waitb, whose pages were cut away, so the
        // damage is reported there.
        if (error.isEmpty()) {
            // A truncated file may open: the first read of a lost page reports it.
            try {
                Query q(TDemoDM::democnn);
                q.setSql(QStringLiteral("select count(*) as n from x_waitb where xm like 'x%'"));
                q.open();
            } catch (const DbError& e) {
                error = e.text();
            }
        }
        // The program disconnects before the comparison so that its connection no longer holds the
        // file.
        g->dm->Disconnect();
        QCOMPARE(RefusedFiles::stateOf(other.database), before);
        QVERIFY2(error.startsWith(sentence) && error.contains(QStringLiteral("\n详细信息：")),
                 qPrintable(error));
        // At most five line breaks: the sentence plus a detail block of a few lines.
        QVERIFY2(error.count(QLatin1Char('\n')) <= 5, qPrintable(error));
        // A refused file must not leave the backup copy that an upgrade would make.
        QCOMPARE(QDir(g->db->folder()).entryList({QStringLiteral("升级前*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void faultSentences_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("sentence");
        // Each row pairs a raw driver message with the beginning of the sentence expected for it.
        // The server texts cover disk full, lock timeout and connection faults, as the SQLite ones
        // do.
        QTest::newRow("not a database") << "file is not a database Unable to fetch row"
                                        << "这不是本程序的数据库。";
        QTest::newRow("malformed") << "database disk image is malformed"
                                   << "数据库文件已损坏。";
        QTest::newRow("disk full") << "database or disk is full Unable to fetch row"
                                   << "磁盘已满";
        QTest::newRow("pg disk full") << "ERROR:  could not extend file \"base/1/2\": No space left on device"
                                      << "磁盘已满";
        QTest::newRow("read-only file") << "attempt to write a readonly database"
                                        << "数据库文件或所在文件夹是只读的";
        QTest::newRow("locked") << "database is locked Unable to fetch row"
                                << "另一台工作站占用数据库的时间过长";
        QTest::newRow("pg lock timeout") << "ERROR:  canceling statement due to lock timeout"
                                         << "另一台工作站";
        QTest::newRow("server down")
            << "connection to server at \"10.0.0.9\", port 10117 failed: Connection refused"
            << "无法连接数据库服务器";
        QTest::newRow("unknown host") << "could not translate host name \"kq\" to address"
                                      << "无法连接数据库服务器";
        // An unknown fault gets a general prefix followed by the driver's own text.
        QTest::newRow("other") << "no such table: x_yyb"
                               << "数据库操作失败：no such table: x_yyb";
    }
    void faultSentences() {
        QFETCH(QString, driver);
        QFETCH(QString, sentence);
        const QString text = describeDbFault(driver);
        // The sentence comes first, and the driver's text is kept whole at the end.
        QVERIFY2(text.startsWith(sentence) && text.endsWith(driver), qPrintable(text));
    }

    // A check's hundreds of findings shrink to their first lines, each no wider than a screen holds, and
    // say how many there were.
    void longDetailIsCut() {
        QStringList findings;
        // There are 300 findings, each over 200 characters wide, so the detail must be cut both in
        // the number of lines and in their width.
        for (int i = 1; i <= 300; ++i)
            findings << QStringLiteral("Page %1: btreeInitPage() returns error code 11 %2")
                            .arg(i)
                            .arg(QString(200, u'x'));
        const QString text = describeDamage(findings.join(QLatin1Char('\n')));
        // The first finding stays, the fourth is gone, and the total of 300 is stated.
        QVERIFY2(text.startsWith(QStringLiteral("数据库文件已损坏。")) &&
                     text.contains(QStringLiteral("Page 1: ")) &&
                     !text.contains(QStringLiteral("Page 4: ")) && text.contains(QStringLiteral("300")),
                 qPrintable(text));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // At most six lines in all, each no wider than 130 characters, so the 200-character tail
        // of each finding is cut.
        QVERIFY2(lines.size() <= 6, qPrintable(text));
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 130, qPrintable(line));
    }

    void upgradeCommand_data() {
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<int>("from");
        QTest::newRow("the first layout") << "first" << 0;
        QTest::newRow("layout 1, as last shipped") << "version1" << 1;
        QTest::newRow("layout 3, the work table scanned in parallel") << QString() << 3;
        QTest::newRow("layout 5, a missing name sorting last on the server") << QString() << 5;
        QTest::newRow("layout 6, work lines without their time") << QString() << 6;
    }
    // The command is a separate program run on an older server database. Its exit code and error
    // output are checked instead of any exception.
    void upgradeCommand() {
        if (sqlite())
            QSKIP("the command upgrades a server database");
        QFETCH(QString, shipped);
        QFETCH(int, from);
        makeOlderLayout(shipped, from);
        // The program's folder comes from MR_PROGRAM_DIR. Its arguments are the word "upgrade" and
        // then host, port, database, user and password in that order.
        const QString program =
            qEnvironmentVariable("MR_PROGRAM_DIR") + QStringLiteral("/meetingroom-dbsetup");
        const QStringList args = {QStringLiteral("upgrade"),
                                  other.host,
                                  QString::number(other.port),
                                  other.database,
                                  other.user,
                                  other.password};
        QProcess run;
        run.start(program, args);
        // The test waits up to a minute for the upgrade to finish.
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        {
            const ScopedConnection c(other);
            QCOMPARE(Layout::inspect(c.database()).version, Layout::currentVersion());
            // After the command, the database must be at the current version and match a fresh
            // one, just as an upgrade on open does.
            QCOMPARE(layoutOf(c.database()), layoutOf(g->db->openConnection(QStringLiteral("fresh"))));
        }
        // Marked one version newer, the same command must refuse with exit code 1 and print the
        // same message as the refusal on open.
        setVersion(other, Layout::currentVersion() + 1);
        run.start(program, args);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(QString::fromUtf8(run.readAllStandardError())
                    .contains(Layout::newerMessage(Layout::currentVersion() + 1)));
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
