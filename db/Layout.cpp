#include "db/Layout.h"

#include "db/DbSetup.h"
#include "platform/data/AppError.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Convert.h"
#include "platform/data/DbFault.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "platform/data/PinyinCollation.h"
#include "platform/data/PinyinKey.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/Statement.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>

namespace Layout {

namespace {

using Kind = Dialect::Kind;

class Upgrader {
public:
    Upgrader(const QString& connectionName, Derived derived)
        : m_connection(connectionName), m_db(QSqlDatabase::database(connectionName, false)),
          m_kind(Dialect::kindOf(m_db)), m_derived(derived) {}

    Kind kind() const { return m_kind; }
    bool buildsDerived() const { return m_derived == Derived::Build; }
    const QString& connectionName() const { return m_connection; }
    void exec(const QString& sql) const { runSql(m_db, sql); }
    const QSqlDatabase& database() const { return m_db; }
    // A line for the upgrade's log.
    void note(const QString& line) const { m_notes.append(line); }
    const QStringList& notes() const { return m_notes; }
    QVariant value(const QString& sql) const {
        QSqlQuery q = runSql(m_db, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    bool hasColumn(const QString& table, const QString& column) const {
        const QString sql =
            m_kind == Kind::Sqlite
                ? QStringLiteral("select count(*) from pragma_table_info('%1') where name='%2'")
                : QStringLiteral(
                      "select count(*) from information_schema.columns "
                      "where table_schema=current_schema() and table_name='%1' and column_name='%2'");
        return value(sql.arg(table, column)).toInt() > 0;
    }

private:
    QString m_connection;
    QSqlDatabase m_db;
    Kind m_kind;
    Derived m_derived;
    mutable QStringList m_notes;
};

// A pinyin sort key kept beside the names it orders (see pinyinSortKey).
struct SortKeyColumn {
    QString table;
    QString key;
    QString names; // the key's values, in order
    bool byDesk;   // rows are told apart by desk and id, not by id alone
};
const SortKeyColumn kSortKeys[] = {
    {QStringLiteral("x_spmcb"), QStringLiteral("spxh_key"), QStringLiteral("spmc,xhgg"), false},
    {QStringLiteral("x_khmcb"), QStringLiteral("khmc_key"), QStringLiteral("khmc"), false},
    {QStringLiteral("x_djmxb"), QStringLiteral("spmc_key"), QStringLiteral("spmc"), false},
    {QStringLiteral("x_djmxlsb"), QStringLiteral("spmc_key"), QStringLiteral("spmc"), true},
};

bool lacksSortKeys(const QSqlDatabase& db, const SortKeyColumn& c) {
    QSqlQuery q = runSql(db, QStringLiteral("select 1 from %1 where %2 is null limit 1").arg(c.table, c.key));
    return q.next();
}

// SQLite: the statement that gives the rows without a key theirs, by the key function, where
// `condition` holds too.
QString sqliteKeyFill(const SortKeyColumn& c, const QString& condition = QStringLiteral("true")) {
    return QStringLiteral("update %1 set %2 = %3(%4) where %2 is null and %5")
        .arg(c.table, c.key, QLatin1String(kPinyinKeyFunction), c.names, condition);
}

// Writes the keys of the rows without one, inside the caller's transaction. SQLite's key function
// writes them in the file itself. On the server a chunk of rows is read whole (the driver streams a
// result, which the next statement would cut off), its keys go into a temporary table in batches (as
// hex text, for batches travel as text arrays) and reach the rows in one statement.
int fillSortKeys(const QString& connectionName, const SortKeyColumn& c) {
    constexpr int kChunk = 50000;
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const Kind kind = Dialect::kindOf(db);
    if (kind == Kind::Sqlite)
        return runSql(db, sqliteKeyFill(c)).numRowsAffected();
    runSql(db, QStringLiteral("create temporary table sort_key_fill (desk text, iid bigint, k text)"));
    const QString select =
        QStringLiteral("select %1, iid, %2 from %3 where %4 is null limit %5")
            .arg(c.byDesk ? QStringLiteral("desk") : QStringLiteral("''"), c.names, c.table, c.key)
            .arg(kChunk);
    const QString update =
        QStringLiteral("update %1 set %2 = decode(f.k, 'hex') from sort_key_fill f where %1.iid = f.iid%3")
            .arg(c.table, c.key, c.byDesk ? QStringLiteral(" and %1.desk = f.desk").arg(c.table) : QString());
    const int nameCount = int(c.names.count(QLatin1Char(','))) + 1;
    int filled = 0;
    for (;;) {
        QList<QVariantList> chunk;
        QSqlQuery rows = runSql(db, select);
        while (rows.next()) {
            QVariantList names;
            for (int i = 0; i < nameCount; ++i)
                names << rows.value(2 + i);
            const QByteArray key = pinyinSortKey(names, kind);
            chunk.append({rows.value(0), rows.value(1), QString::fromLatin1(key.toHex())});
        }
        rows.finish();
        BatchInsert keys(connectionName, QStringLiteral("sort_key_fill"),
                         {QStringLiteral("desk"), QStringLiteral("iid"), QStringLiteral("k")});
        for (const QVariantList& row : std::as_const(chunk))
            keys.add(row);
        keys.finish();
        const int written = runSql(db, update).numRowsAffected();
        runSql(db, QStringLiteral("delete from sort_key_fill"));
        filled += written;
        // A row that cannot be told apart by its id (no id) keeps no key rather than looping.
        if (chunk.size() < kChunk || written == 0)
            break;
    }
    runSql(db, QStringLiteral("drop table sort_key_fill"));
    return filled;
}

// SQLite: the keys written a range of rows at a time, each range committed apart, so that the log beside
// a large file stays small. A key only repeats its names: rows an interruption left without one get
// theirs on the next fill. The rows are walked in rowid order ('+' keeps the key's index out of it).
int fillSqliteSortKeysInRanges(const QString& connectionName, const SortKeyColumn& c) {
    constexpr qint64 kRange = 50000;
    constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    int filled = 0;
    qint64 from = std::numeric_limits<qint64>::min();
    for (;;) {
        QSqlQuery next = runSql(db, QStringLiteral("select rowid from %1 where rowid >= %2 and +%3 is null "
                                                   "order by rowid limit 1")
                                        .arg(c.table)
                                        .arg(from)
                                        .arg(c.key));
        if (!next.next())
            break;
        const qint64 first = next.value(0).toLongLong();
        next.finish();
        const qint64 last = first > kLastRowid - kRange ? kLastRowid : first + kRange - 1;
        Transaction transaction(connectionName);
        filled += runSql(db, sqliteKeyFill(c, QStringLiteral("rowid between %1 and %2").arg(first).arg(last)))
                      .numRowsAffected();
        transaction.commit();
        if (last == kLastRowid)
            break;
        from = last + 1;
    }
    return filled;
}

// SQLite: rebuilds a table under the definition `create` (made for the name table_new), copying the
// given columns (all when empty), and keeps its AUTOINCREMENT counter.
void rebuildSqliteTable(const Upgrader& u, const QString& table, const QString& create,
                        const QString& columns = {}) {
    const QVariant seq =
        u.value(QStringLiteral("select seq from sqlite_sequence where name='%1'").arg(table));
    u.exec(create);
    if (columns.isEmpty())
        u.exec(QStringLiteral("insert into %1_new select * from %1").arg(table));
    else
        u.exec(QStringLiteral("insert into %1_new (%2) select %2 from %1").arg(table, columns));
    u.exec(QStringLiteral("drop table %1").arg(table));
    u.exec(QStringLiteral("alter table %1_new rename to %1").arg(table));
    if (seq.isValid())
        u.exec(QStringLiteral("insert into sqlite_sequence (name, seq) select '%1', %2 where not exists "
                              "(select 1 from sqlite_sequence where name='%1')")
                   .arg(table)
                   .arg(seq.toLongLong()));
}

// The names of (name, text) pairs.
QStringList tableNames(const QList<QPair<QString, QString>>& tables) {
    QStringList names;
    for (const auto& table : tables)
        names << table.first;
    return names;
}

// SQLite: the tables whose columns still name the pinyin collation get plain columns, so that any SQLite
// tool opens the file. A row is stored alike under either collation: only the tables' text in the schema
// changes, not their pages (a rebuild would write every row again and free every page it had). The
// tables' indexes, ordered by the old collation, are dropped as a rebuild drops them (the current ones
// are made after the last step), and what keys the table itself keeps is built again.
void dropSqliteCollations(const Upgrader& u) {
    QSqlQuery tables = runSql(u.database(), QStringLiteral("select name, sql from sqlite_master where "
                                                           "type='table' and sql like '%collate pinyin%'"));
    QList<QPair<QString, QString>> found;
    while (tables.next())
        found.append({tables.value(0).toString(), tables.value(1).toString()});
    tables.finish();
    if (found.isEmpty())
        return;
    static const QRegularExpression collation(QStringLiteral("\\s+COLLATE\\s+pinyin"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& table : tableNames(found)) {
        QSqlQuery indexes =
            runSql(u.database(), QStringLiteral("select name from sqlite_master where type='index' "
                                                "and tbl_name='%1' and sql is not null")
                                     .arg(table));
        QStringList names;
        while (indexes.next())
            names << indexes.value(0).toString();
        indexes.finish();
        for (const QString& index : std::as_const(names))
            u.exec(QStringLiteral("drop index %1").arg(index));
    }
    // The documented way to change a table's text without touching its rows: the schema's version goes
    // up, so that every connection reads the schema again.
    const int schemaVersion = u.value(QStringLiteral("pragma schema_version")).toInt();
    u.exec(QStringLiteral("pragma writable_schema=ON"));
    for (const auto& [table, sql] : std::as_const(found)) {
        QString plain = sql;
        plain.remove(collation);
        Statement update;
        update.setSql(
            QStringLiteral("update sqlite_master set sql = :sql where type='table' and name = :name"));
        update.bind(QStringLiteral("sql"), plain);
        update.bind(QStringLiteral("name"), table);
        update.run(u.connectionName(), true);
    }
    u.exec(QStringLiteral("pragma schema_version=%1").arg(schemaVersion + 1));
    u.exec(QStringLiteral("pragma writable_schema=OFF"));
    for (const QString& table : tableNames(found))
        u.exec(QStringLiteral("reindex %1").arg(table));
}

// SQLite: a work line without an id draws the saved lines' next one.
void createWorkLineIdTrigger(const Upgrader& u) {
    u.exec(QStringLiteral(
        "create trigger if not exists x_djmxlsb_new_iid after insert on x_djmxlsb "
        "when new.iid is null\n"
        "begin\n"
        "    update sqlite_sequence set seq = seq + 1 where name = 'x_djmxb';\n"
        "    update x_djmxlsb set iid = (select seq from sqlite_sequence where name = 'x_djmxb') "
        "where rowid = new.rowid;\n"
        "end"));
}

// Version 1, the first recorded: the earlier layouts get the desk column on the bill work lines (keyed
// by desk and id, ids from the saved lines' counter), plain SQLite columns, and the topic index over
// the entry text.
void toVersion1(const Upgrader& u) {
    if (u.kind() == Kind::Postgres) {
        u.exec(
            QStringLiteral("alter table x_djmxlsb add column if not exists desk text not null default ''"));
        u.exec(QStringLiteral("alter table x_djmxlsb drop constraint if exists x_djmxlsb_pkey"));
        u.exec(QStringLiteral("alter table x_djmxlsb alter column iid set not null"));
        u.exec(QStringLiteral("alter table x_djmxlsb add primary key (desk, iid)"));
        u.exec(QStringLiteral("drop index if exists x_waitb_topic"));
        return;
    }
    u.exec(QStringLiteral("drop trigger if exists x_djmxlsb_shared_iid"));
    u.exec(QStringLiteral("drop trigger if exists x_djmxb_shared_iid"));
    u.exec(QStringLiteral("drop index if exists x_waitb_topic"));
    if (!u.hasColumn(QStringLiteral("x_djmxlsb"), QStringLiteral("desk"))) {
        rebuildSqliteTable(
            u, QStringLiteral("x_djmxlsb"),
            QStringLiteral(
                "create table x_djmxlsb_new (iid INTEGER, djh TEXT, khmc TEXT, khzjh TEXT, khdh TEXT, "
                "khdz TEXT, drq TEXT, jsr TEXT, ywy TEXT, spmc TEXT, spzjh TEXT, xhgg TEXT, dw TEXT, "
                "dj REAL, sl REAL, je REAL, zkhje REAL, zhdj REAL, bz TEXT, zdjh TEXT, skfs TEXT, "
                "sgdh TEXT, zbh TEXT, sj TEXT, desk TEXT NOT NULL DEFAULT '', PRIMARY KEY (desk, iid))"),
            QStringLiteral(
                "iid,djh,khmc,khzjh,khdh,khdz,drq,jsr,ywy,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,zhdj,bz,"
                "zdjh,skfs,sgdh,zbh,sj"));
        u.exec(QStringLiteral("delete from sqlite_sequence where name='x_djmxlsb'"));
    }
    dropSqliteCollations(u);
    // The saved lines' counter stays above every line id either table holds.
    u.exec(QStringLiteral("insert into sqlite_sequence (name, seq) select 'x_djmxb', 0 "
                          "where not exists (select 1 from sqlite_sequence where name='x_djmxb')"));
    u.exec(
        QStringLiteral("update sqlite_sequence set seq=max(seq,(select coalesce(max(iid),0) from x_djmxlsb),"
                       "(select coalesce(max(iid),0) from x_djmxb)) where name='x_djmxb'"));
    createWorkLineIdTrigger(u);
}

// Version 2: the server's bill index of the saved lines also holds the line order and the day; the
// old one is dropped here and the new one made with the missing indexes.
void toVersion2(const Upgrader& u) {
    if (u.kind() == Kind::Postgres)
        u.exec(QStringLiteral("drop index if exists x_djmxb_bill"));
}

// Version 3: the pinyin sort keys beside the names that long lists sort by, filled for every row.
void toVersion3(const Upgrader& u) {
    for (const SortKeyColumn& c : kSortKeys) {
        if (!u.hasColumn(c.table, c.key))
            u.exec(QStringLiteral("alter table %1 add column %2 %3")
                       .arg(c.table, c.key,
                            u.kind() == Kind::Sqlite ? QStringLiteral("BLOB") : QStringLiteral("bytea")));
        if (u.buildsDerived())
            fillSortKeys(u.connectionName(), c);
    }
}

// Version 4: the server never scans the statement work table with parallel workers.
void toVersion4(const Upgrader& u) {
    if (u.kind() == Kind::Postgres)
        u.exec(QStringLiteral("alter table x_cwmxb set (parallel_workers = 0)"));
}

// The money columns: amounts, discounted prices and the statements' figures (quantities and unit
// prices keep their decimals).
const char* const kMoneyColumns[] = {
    "x_djmxb.je",       "x_djmxb.zkhje",      "x_djmxb.zhdj",       "x_djmxlsb.je",       "x_djmxlsb.zkhje",
    "x_djmxlsb.zhdj",   "x_djhzb.zje",        "x_djhzb.zkhje",      "x_djhzb.ssje",       "x_djhzb.zlje",
    "x_hkb.hkje",       "tb_khb.ddje",        "tb_mxb.ddje",        "tb_mxb.yfkje",       "tb_mxb.qkje",
    "x_cwmxb.je",       "x_cwmxb.yfkje",      "x_cwmxb.qkje",       "x_cwhzb.sqje",       "x_cwhzb.bqxsje",
    "x_cwhzb.bqfkje",   "x_cwhzb.bqjyje",     "x_cwmxb_bak.je",     "x_cwmxb_bak.yfkje",  "x_cwmxb_bak.qkje",
    "x_cwhzb_bak.sqje", "x_cwhzb_bak.bqxsje", "x_cwhzb_bak.bqfkje", "x_cwhzb_bak.bqjyje",
};

// Rounds the column's amounts that carry more decimals than money by the money rule; returns how many
// rows changed. The distinct values off a whole cent, few beside the rows, go with their rounded
// values into the temporary table money_fix and reach the rows in one statement.
int roundMoneyColumn(const Upgrader& u, const QString& table, const QString& column) {
    QSqlQuery found = runSql(
        u.database(), QStringLiteral("select distinct %1 from %2 where abs(%1*100.0-round(%1*100.0))>1e-6")
                          .arg(column, table));
    QList<QVariantList> changes;
    while (found.next()) {
        const double stored = found.value(0).toDouble();
        const double rounded = RoundAmount(stored);
        if (rounded != stored)
            changes.append({stored, rounded});
    }
    found.finish();
    if (changes.isEmpty())
        return 0;
    BatchInsert fix(u.connectionName(), QStringLiteral("money_fix"),
                    {QStringLiteral("stored"), QStringLiteral("rounded")});
    for (const QVariantList& change : std::as_const(changes))
        fix.add(change);
    fix.finish();
    const int changed = runSql(u.database(), QStringLiteral("update %1 set %2 = f.rounded from money_fix f "
                                                            "where %1.%2 = f.stored")
                                                 .arg(table, column))
                            .numRowsAffected();
    u.exec(QStringLiteral("delete from money_fix"));
    return changed;
}

// Version 5: amounts that earlier versions stored as typed (1.005, 10.125) rounded to the cent by the
// money rule, so sums of rounded rows and rounded sums agree; the log says how many rows changed.
void toVersion5(const Upgrader& u) {
    u.exec(QStringLiteral(
        "create temporary table money_fix (stored double precision, rounded double precision)"));
    int changed = 0;
    for (const char* name : kMoneyColumns) {
        const QString table = QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0);
        const QString column = QString::fromLatin1(name).section(QLatin1Char('.'), 1);
        if (u.hasColumn(table, column))
            changed += roundMoneyColumn(u, table, column);
    }
    u.exec(QStringLiteral("drop table money_fix"));
    u.note(QStringLiteral("金额取整到分：%1 行").arg(changed));
}

// Version 6: a missing name sorts first on the server too, as on SQLite: the server's keys of rows with
// a NULL name are written again.
void toVersion6(const Upgrader& u) {
    if (u.kind() != Kind::Postgres)
        return;
    for (const SortKeyColumn& c : kSortKeys) {
        QStringList missing;
        for (const QString& name : c.names.split(QLatin1Char(',')))
            missing << name + QStringLiteral(" is null");
        u.exec(QStringLiteral("update %1 set %2 = null where %3")
                   .arg(c.table, c.key, missing.join(QStringLiteral(" or "))));
        if (u.buildsDerived())
            fillSortKeys(u.connectionName(), c);
    }
}

// Version 7: a work line records when it was made, so that no desk clears the lines of a desk that may
// still be running. Lines already there count from the upgrade. SQLite adds such a column only by
// rebuilding the table; its trigger goes with the old table and is made again.
void toVersion7(const Upgrader& u) {
    if (u.kind() == Kind::Postgres) {
        u.exec(QStringLiteral(
            "alter table x_djmxlsb add column if not exists made timestamptz not null default now()"));
        return;
    }
    if (u.hasColumn(QStringLiteral("x_djmxlsb"), QStringLiteral("made")))
        return;
    rebuildSqliteTable(
        u, QStringLiteral("x_djmxlsb"),
        QStringLiteral("create table x_djmxlsb_new (iid INTEGER, djh TEXT, khmc TEXT, khzjh TEXT, khdh TEXT, "
                       "khdz TEXT, drq TEXT, jsr TEXT, ywy TEXT, spmc TEXT, spzjh TEXT, xhgg TEXT, dw TEXT, "
                       "dj REAL, sl REAL, je REAL, zkhje REAL, zhdj REAL, bz TEXT, zdjh TEXT, skfs TEXT, "
                       "sgdh TEXT, zbh TEXT, sj TEXT, desk TEXT NOT NULL DEFAULT '', spmc_key BLOB, "
                       "made TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, PRIMARY KEY (desk, iid))"),
        QStringLiteral("iid,djh,khmc,khzjh,khdh,khdz,drq,jsr,ywy,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,zhdj,bz,"
                       "zdjh,skfs,sgdh,zbh,sj,desk,spmc_key"));
    createWorkLineIdTrigger(u);
}

// The steps that bring an older layout up to date, in order: step N leaves layout version N. A change
// of the layout adds the next numbered step here and makes the same change in both schema scripts.
// The schema scripts' indexes that a database lacks are created after the last step, so a step that
// adds an indexed column adds the column and leaves the index to the scripts.
struct Step {
    int version;
    void (*apply)(const Upgrader&);
};
const Step kSteps[] = {
    {1, toVersion1}, {2, toVersion2}, {3, toVersion3}, {4, toVersion4},
    {5, toVersion5}, {6, toVersion6}, {7, toVersion7},
};

int recordedVersion(const QSqlDatabase& db) {
    if (Dialect::kindOf(db) == Kind::Sqlite) {
        QSqlQuery q = runSql(db, QStringLiteral("pragma user_version"));
        return q.next() ? q.value(0).toInt() : 0;
    }
    QSqlQuery table = runSql(db, QStringLiteral("select to_regclass('db_layout') is not null"));
    if (!table.next() || !table.value(0).toBool())
        return 0;
    QSqlQuery q = runSql(db, QStringLiteral("select version from db_layout"));
    return q.next() ? q.value(0).toInt() : 0;
}

bool hasTable(const QSqlDatabase& db, const QString& table) {
    const QString sql =
        Dialect::kindOf(db) == Kind::Sqlite
            ? QStringLiteral("select count(*) from sqlite_master where type='table' and name='%1'")
            : QStringLiteral("select count(*) from information_schema.tables "
                             "where table_schema=current_schema() and table_name='%1'");
    QSqlQuery q = runSql(db, sql.arg(table));
    return q.next() && q.value(0).toInt() > 0;
}

void stamp(const QSqlDatabase& db, int version) {
    if (Dialect::kindOf(db) == Kind::Sqlite) {
        runSql(db, QStringLiteral("pragma user_version=%1").arg(version));
        return;
    }
    runSql(db, QStringLiteral("create table if not exists db_layout (version integer not null)"));
    runSql(db, QStringLiteral("delete from db_layout"));
    runSql(db, QStringLiteral("insert into db_layout (version) values (%1)").arg(version));
}

QStringList indexNames(const QSqlDatabase& db) {
    const QString sql =
        Dialect::kindOf(db) == Kind::Sqlite
            ? QStringLiteral("select name from sqlite_master where type='index'")
            : QStringLiteral("select indexname from pg_indexes where schemaname=current_schema()");
    QSqlQuery q = runSql(db, sql);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The current layout's indexes: name and statement, from the schema script.
QList<QPair<QString, QString>> layoutIndexes(Kind kind) {
    static const QRegularExpression createIndex(QStringLiteral("^CREATE\\s+INDEX\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> indexes;
    const QString script = kind == Kind::Sqlite ? DbSetup::kSqliteSchema : DbSetup::kPostgresSchema;
    for (const QString& statement : DbSetup::scriptStatements(script)) {
        const QRegularExpressionMatch m = createIndex.match(statement);
        if (m.hasMatch())
            indexes.append({m.captured(1), statement});
    }
    return indexes;
}

// Whether the table holds at least `rows` rows (where `condition` holds), reading no more than that.
bool holdsRows(const QSqlDatabase& db, const QString& table, const QString& condition, int rows) {
    QSqlQuery q = runSql(db, QStringLiteral("select count(*) from (select 1 from %1 where %2 limit %3)")
                                 .arg(table, condition)
                                 .arg(rows));
    return q.next() && q.value(0).toInt() >= rows;
}

} // namespace

int currentVersion() {
    return std::end(kSteps)[-1].version;
}

Found inspect(const QSqlDatabase& db) {
    Found found;
    found.ours = hasTable(db, QStringLiteral("zgxxb"));
    found.version = recordedVersion(db);
    return found;
}

void stampCurrent(const QSqlDatabase& db) {
    stamp(db, currentVersion());
}

QString newerMessage(int found) {
    return QStringLiteral("数据库的结构版本是 %1，比本程序的结构版本 %2 新。请使用新版本的程序打开它。")
        .arg(found)
        .arg(currentVersion());
}

QStringList createMissingIndexes(const QString& connectionName) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QStringList present = indexNames(db);
    QStringList created;
    for (const auto& [name, statement] : layoutIndexes(Dialect::kindOf(db))) {
        if (present.contains(name))
            continue;
        runSql(db, statement);
        created << name;
    }
    return created;
}

QStringList upgrade(const QString& connectionName, Derived derived) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    Transaction transaction(connectionName);
    if (Dialect::kindOf(db) == Kind::Postgres)
        runSql(db, QStringLiteral("select pg_advisory_xact_lock(hashtext('db_layout'))"));
    // Read under the write lock: another desk may have upgraded it meanwhile.
    const int from = recordedVersion(db);
    if (from >= currentVersion())
        return {};
    const Upgrader upgrader(connectionName, derived);
    for (const Step& step : kSteps) {
        if (step.version > from)
            step.apply(upgrader);
    }
    if (derived == Derived::Build)
        createMissingIndexes(connectionName);
    stamp(db, currentVersion());
    transaction.commit();
    return upgrader.notes();
}

QString safetyCopyName(const QString& fileName, int fromVersion) {
    const QFileInfo file(fileName);
    return file.absoluteDir().filePath(
        QStringLiteral("升级前版本%1-%2-%3")
            .arg(fromVersion)
            .arg(Convert::now().toString(QStringLiteral("yyyyMMddHHmmss")), file.fileName()));
}

// Only reads until the file is known to be a sound database of this program: a file that is refused
// stays byte for byte as it was.
void prepareOnOpen(const QString& connectionName, bool readOnly) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const bool embedded = Dialect::kindOf(db) == Kind::Sqlite;
    const Found found = inspect(db);
    if (!found.ours)
        throw DbError::fromDriver(QStringLiteral("not a database of this program: no table zgxxb"));
    if (found.version > currentVersion())
        throw DbError(newerMessage(found.version));
    // Its schema reads, yet pages that only a later read meets may be damaged: nothing is written to it
    // before they were all checked.
    if (embedded) {
        const QString damage = SqliteFile::checkFile(db.databaseName());
        if (!damage.isEmpty())
            throw DbError(describeDamage(damage));
    }
    if (found.version < currentVersion()) {
        if (readOnly)
            throw DbError(QStringLiteral("数据库的结构版本是 %1，需要升级到 %2，但数据库文件是只读的。"
                                         "请让管理员给予写权限后再打开。")
                              .arg(found.version)
                              .arg(currentVersion()));
        if (embedded) {
            // Checked just now: the copy only copies.
            SqliteFile::copyDatabase(db.databaseName(), safetyCopyName(db.databaseName(), found.version),
                                     SqliteFile::Checked::No);
        }
        for (const QString& line : upgrade(connectionName))
            qInfo("layout upgrade %d -> %d: %s", found.version, currentVersion(), qUtf8Printable(line));
    } else if (!readOnly) {
        createMissingIndexes(connectionName);
        fillMissingSortKeys(connectionName);
    }
    if (embedded && !readOnly)
        useWriteAheadLog(db);
}

bool lacksDerivedOfManyRows(const QString& connectionName) {
    constexpr int kManyRows = 10000;
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    for (const SortKeyColumn& c : kSortKeys) {
        if (holdsRows(db, c.table, c.key + QStringLiteral(" is null"), kManyRows))
            return true;
    }
    static const QRegularExpression onTable(QStringLiteral("\\bON\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList present = indexNames(db);
    for (const auto& [name, statement] : layoutIndexes(Dialect::kindOf(db))) {
        if (!present.contains(name) &&
            holdsRows(db, onTable.match(statement).captured(1), QStringLiteral("true"), kManyRows))
            return true;
    }
    return false;
}

int fillMissingSortKeys(const QString& connectionName) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QList<SortKeyColumn> lacking;
    for (const SortKeyColumn& c : kSortKeys) {
        if (lacksSortKeys(db, c))
            lacking << c;
    }
    int filled = 0;
    if (Dialect::kindOf(db) == Kind::Sqlite) {
        for (const SortKeyColumn& c : std::as_const(lacking))
            filled += fillSqliteSortKeysInRanges(connectionName, c);
        return filled;
    }
    if (lacking.isEmpty())
        return 0;
    Transaction transaction(connectionName);
    for (const SortKeyColumn& c : std::as_const(lacking))
        filled += fillSortKeys(connectionName, c);
    transaction.commit();
    return filled;
}

} // namespace Layout
