// A database changed through an overlay: the base file is never written nor given files beside it, the
// changes are read back, and the work file holds the changed pages only.
#include "platform/data/AppError.h"
#include "platform/data/SqliteOverlay.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// A connection of its own, closed when it goes.
struct Db {
    sqlite3* handle = nullptr;
    Db(const QString& name, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(name).constData(), &handle, flags | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            qFatal("cannot open %s: %s", qPrintable(name), sqlite3_errmsg(handle));
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const char* sql) {
        if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(handle));
    }
    QString text(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QStringList rows;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(handle));
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return rows.join(QLatin1Char('\n'));
    }
};

// The file's bytes and the files beside it.
QString stateOf(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QString state =
        QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    const QFileInfo info(file);
    for (const QString& other : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (other != info.fileName() && other.startsWith(info.fileName()))
            state += QLatin1Char(' ') + other;
    return state;
}

} // namespace

class TestSqliteOverlay : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString base() const { return dir.filePath(QStringLiteral("base/base.db")); }
    QString work() const { return dir.filePath(QStringLiteral("work.db.upgrade")); }

    // A base of about 1,000 pages: 4,000 rows of 1,000 characters.
    void makeBase(const char* journalMode) {
        QDir(dir.path()).mkpath(QStringLiteral("base"));
        QFile::remove(base());
        Db db(base(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.exec(QByteArray("pragma journal_mode=") + journalMode);
        db.exec("create table t (id integer primary key, v text); create index t_v on t(v);"
                "insert into t(v) with recursive n(i) as (select 1 union all select i+1 from n where i<4000) "
                "select hex(randomblob(500)) from n");
    }

private Q_SLOTS:
    // Changes made through the overlay are read back by a later connection; the base keeps its bytes
    // and gets nothing beside it, in either journal mode; the work file holds the changed pages only.
    void changesGoToTheWorkFileOnly_data() {
        QTest::addColumn<QString>("journalMode");
        QTest::newRow("rollback mode") << "delete";
        QTest::newRow("WAL mode, closed") << "wal";
    }
    void changesGoToTheWorkFileOnly() {
        QFETCH(QString, journalMode);
        makeBase(qPrintable(journalMode));
        const QString before = stateOf(base());
        {
            const SqliteOverlay overlay(base(), work());
            {
                Db db(overlay.uri(), SQLITE_OPEN_READWRITE);
                db.exec("pragma journal_mode=off");
                db.exec("begin; update t set v='甲' where id=7; delete from t where id>3990;"
                        "alter table t add column k blob; commit");
            }
            QVERIFY2(QFileInfo(work()).size() <= 40 * 4096,
                     qPrintable(QString::number(QFileInfo(work()).size())));
            Db reader(overlay.uri(), SQLITE_OPEN_READONLY);
            QCOMPARE(reader.text("select v from t where id=7"), QStringLiteral("甲"));
            QCOMPARE(reader.text("select count(*) from t"), QStringLiteral("3990"));
            QCOMPARE(reader.text("select count(*) from pragma_table_info('t') where name='k'"),
                     QStringLiteral("1"));
            QCOMPARE(reader.text("pragma journal_mode"), QStringLiteral("delete"));
            QCOMPARE(reader.text("pragma integrity_check"), QStringLiteral("ok"));
        }
        QCOMPARE(stateOf(base()), before);
        QVERIFY(!QFileInfo::exists(work()));
    }

    // A file that shrinks (VACUUM) and grows again reads as SQLite wrote it: nothing of the base shows
    // through past the cut.
    void shrinksAndGrowsAgain() {
        makeBase("delete");
        const QString before = stateOf(base());
        const SqliteOverlay overlay(base(), work());
        Db db(overlay.uri(), SQLITE_OPEN_READWRITE);
        db.exec("pragma journal_mode=off");
        const int pages = db.text("pragma page_count").toInt();
        db.exec("delete from t where id>100; vacuum");
        QVERIFY(db.text("pragma page_count").toInt() < pages / 10);
        db.exec("insert into t(v) with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                "select hex(randomblob(400)) from n");
        QCOMPARE(db.text("select count(*) from t"), QStringLiteral("3100"));
        QCOMPARE(db.text("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(stateOf(base()), before);
    }

    // A journal another program left beside the base is neither read nor removed, and a connection
    // that would write a journal beside the base fails instead.
    void journalsBesideTheBaseAreLeftAlone() {
        makeBase("delete");
        QFile journal(base() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, 'j'));
        journal.close();
        const QString before = stateOf(base());
        const SqliteOverlay overlay(base(), work());
        {
            Db db(overlay.uri(), SQLITE_OPEN_READWRITE);
            QCOMPARE(sqlite3_exec(db.handle, "update t set v='乙' where id=1", nullptr, nullptr, nullptr),
                     SQLITE_CANTOPEN);
            db.exec("pragma journal_mode=off");
            db.exec("update t set v='乙' where id=1");
            QCOMPARE(db.text("select v from t where id=1"), QStringLiteral("乙"));
        }
        QCOMPARE(stateOf(base()), before);
    }

    void missingBaseIsAnError() {
        QVERIFY_THROWS_EXCEPTION(AppError, SqliteOverlay(dir.filePath(QStringLiteral("none.db")), work()));
    }
};

QTEST_GUILESS_MAIN(TestSqliteOverlay)
#include "tst_sqliteoverlay.moc"
