// Backup of the embedded database into a folder, restore of a backup, and the backup dialog.
#include "../queue/QueueFixture.h"
#include "CompletionList.h"
#include "Controls.h"
#include "RefusedFiles.h"
#include "SmallVolume.h"
#include "SortKeys.h"
#include "Watchdog.h"
#include "app/qdlj.h"
#include "app/qdlj2.h"
#include "app/rules/AutoBackup.h"
#include "app/rules/Backup.h"
#include "app/xtbf.h"
#include "db/DbSetup.h"
#include "db/Layout.h"
#include "platform/data/PinyinCollation.h"
#include "platform/ui/ButtonEdit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace {

// The text the backup dialog shows when the session runs on the server database;
// serverDatabaseIsRefused expects it twice, once after the backup button and once after the
// restore button.
const QString ServerMessage = QStringLiteral("当前连接的是服务器数据库，请在数据库服务器上备份与恢复！");

// Runs one statement on the fixture's live connection (the `false` only looks the connection up,
// it does not open it). A refused statement ends the whole test process through qFatal, so later
// comparisons never run on a half-prepared database.
void run(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The topics of a database file, in order.
QStringList topicsIn(const QString& fileName) {
    // Reads a database file through a connection of its own, opened read-only, so the program's
    // own connection and the file's contents are left as they are. A file that will not open or
    // has no topics table yields the single entry "<unreadable>", which no expected topic list
    // equals.
    QStringList topics;
    {
        // The database and query live in this inner block so both are gone before removeDatabase;
        // Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select dqyt from x_dqytb order by iid")))
            while (q.next())
                topics << q.value(0).toString();
        else
            topics << QStringLiteral("<unreadable>");
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return topics;
}

// The same query as topicsIn, but on the live connection through the fixture, so the two lists
// compare directly.
QStringList liveTopics() {
    QStringList topics;
    for (const QStringList& r : QueueFixture::rows(QStringLiteral("select dqyt from x_dqytb order by iid")))
        topics << r.first();
    return topics;
}

// One insert per topic, in list order, each through run so a refused insert stops the run.
void addTopics(const QStringList& topics) {
    for (const QString& topic : topics)
        run(QStringLiteral("insert into x_dqytb(dqyt) values('%1')").arg(topic));
}

// Files of a folder, hidden ones (a left-over temporary copy) included.
QStringList filesIn(const QString& folder) {
    // Hidden files count too: the temporary copies that the leftover tests plant all start with a
    // dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Runs statements on a database file through a connection of its own.
void execIn(const QString& fileName, const char* sql) {
    // Uses the SQLite C interface so that several statements separated by semicolons run in one
    // call, as makeFirstLayout's callers pass them. The pinyin collation is registered first
    // because statements on tables or indexes declared with it fail without it.
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(fileName).constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(fileName));
    registerPinyinCollation(db);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
    sqlite3_close(db);
}

// A backup of the first layout this program shipped at `file`, after the statements.
void makeFirstLayout(const QString& file, const char* sql) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);
    DbSetup::createSqlite(file, DbSetup::kDefaultAdminPassword,
                          qEnvironmentVariable("MR_SOURCE_DIR") + "/tests/db/layouts/first-sqlite.sql");
    execIn(file, sql);
}

// Names of the indexes of the live database, sorted so lists taken before and after a restore
// compare regardless of creation order; SQLite's own automatic indexes (named sqlite_...) are left
// out.
QStringList liveIndexes() {
    QStringList names;
    for (const QStringList& r : QueueFixture::rows(
             QStringLiteral("select name from sqlite_master where type='index' and name not like 'sqlite_%' "
                            "order by name")))
        names << r.first();
    return names;
}

// The layout version the live database reports now, compared with Layout::currentVersion after
// upgrades.
int liveVersion() {
    return Layout::inspect(QSqlDatabase::database(TDemoDM::democnn, false)).version;
}

// Only the permission bits: 07777 drops the file-type bits of st_mode, so a regular file with mode
// 0640 gives 0640. A file that cannot be stat'ed leaves st zeroed and gives 0.
mode_t modeOf(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_mode & 07777;
}

// Plants a file of 4096 bytes of 'x': not a database, only a name in a folder for the cleanup
// tests to keep or remove.
void writeFile(const QString& file) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(4096, 'x')) != 4096)
        qFatal("cannot write %s", qPrintable(file));
}

} // namespace

// Each test gets a fresh fixture in init (a live database, a data module, settings, and the
// recorded message boxes and scripted answer in `boxes` and `answer`) and drops it in cleanup.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;

    // The fixture database's folder holds the live file; folders and files given without a leading
    // slash are looked up here.
    QString program() const { return f->db->folder(); }
    QString live() const { return program() + QStringLiteral("/qkvDemo.db"); }

    // A backup of the live database as it is now, in its own folder.
    QString makeBackup(const QString& folderName) {
        const QString folder = program() + QLatin1Char('/') + folderName;
        if (BackupDatabase(*f->dm, *f->settings, folder) != BackupResult::Done)
            qFatal("backup into %s failed", qPrintable(folder));
        return folder + QStringLiteral("/qkvDemo.db");
    }

private Q_SLOTS:
    // On the embedded database every test starts with the two topics 甲 and 乙; the server session
    // gets none.
    void init() {
        f = std::make_unique<QueueFixture>();
        if (f->db->kind() == Dialect::Kind::Sqlite)
            addTopics({"甲", "乙"});
    }
    // Dropping the fixture closes its connections and removes its files before the next test.
    void cleanup() { f.reset(); }

    // On the server database both operations refuse; the server is backed up on the server.
    void serverDatabaseIsRefused() {
        // This test needs a Postgres session; the fixture's kind decides which database the run
        // uses.
        if (f->db->kind() != Dialect::Kind::Postgres)
            QSKIP("a server session only");
        // Both operations are refused before writing anything: no file with ".db" in its name
        // appears in the program folder.
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, program()), BackupResult::ServerDatabase);
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, live()), RestoreResult::ServerDatabase);
        QVERIFY(filesIn(program()).filter(QStringLiteral(".db")).isEmpty());

        // The dialog path: BitBtn1 asks for a backup, then rb3 switches to restore mode and
        // BitBtn2 restores the file typed into Edit2. Each attempt shows ServerMessage and the
        // window stays open.
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        control<QPushButton>(&form, QStringLiteral("BitBtn1"))->click();
        control<QRadioButton>(&form, QStringLiteral("rb3"))->setChecked(true);
        control<ButtonEdit>(&form, QStringLiteral("Edit2"))->setText(QStringLiteral("/tmp/any.db"));
        control<QPushButton>(&form, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(f->boxes, (QStringList{ServerMessage, ServerMessage}));
        QVERIFY(form.isVisible());
    }

    // The default folder is made; a second backup replaces the first. The copy tells its progress up to
    // the whole file, for the bar the exit copy shows too.
    void backupTwice() {
        // A backup into program()/backup, a folder that does not exist yet, must succeed and pass
        // SqliteFile::checkFile (an empty string means no problem found).
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QString folder = program() + QStringLiteral("/backup");
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder), BackupResult::Done);
        QCOMPARE(SqliteFile::checkFile(folder + "/qkvDemo.db"), QString());
        QCOMPARE(topicsIn(folder + "/qkvDemo.db"), (QStringList{"甲", "乙"}));
        // The topic added after the first backup must show up in the second, proving the second
        // copy replaced the first rather than being skipped.
        addTopics({"丙"});
        QList<QPair<int, int>> told;
        // The progress callback gets (done, total); the last call has done equal to total, which
        // is what a bar needs to reach its end.
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder, nullptr,
                                [&told](int done, int total) {
                                    told.append({done, total});
                                }),
                 BackupResult::Done);
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last().first, told.last().second);
        QCOMPARE(topicsIn(folder + "/qkvDemo.db"), (QStringList{"甲", "乙", "丙"}));
        // The replacing backup leaves only qkvDemo.db: no hidden temporary file beside it.
        QCOMPARE(filesIn(folder), QStringList{"qkvDemo.db"});
    }

    // A backup, a safety copy and an exit copy are readable as the live file is.
    void copiesTakeTheLiveFilesMode_data() {
        // Three modes, each a different mix of group and other read rights, so a copy made with a
        // fixed mode would fail at least one row.
        QTest::addColumn<int>("mode");
        QTest::newRow("0644") << 0644;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0600") << 0600;
    }
    void copiesTakeTheLiveFilesMode() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(int, mode);
        // Setting owner-read only first makes the live file's mode differ from every row's value,
        // so the chmod below is what gives it the mode under test; chmod sets the exact octal
        // bits.
        QVERIFY(QFile::setPermissions(live(), QFileDevice::ReadOwner)); // anything else first
        QCOMPARE(::chmod(QFile::encodeName(live()).constData(), mode_t(mode)), 0);
        const QString backup = makeBackup(QStringLiteral("bk"));
        QCOMPARE(modeOf(backup), mode_t(mode));
        // A relative automatic folder, so the restore's safety copy lands in program()/auto under
        // SafetyCopyName of the fixture's clock.
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        QCOMPARE(modeOf(program() + "/auto/" + SafetyCopyName(Convert::now())), mode_t(mode));
        // The restore writes into the live file and its mode must stay the one set above.
        QCOMPARE(modeOf(live()), mode_t(mode));
        const QDateTime hour(QDate(2024, 5, 7), QTime(14, 0));
        // The exit copy of the hour 14:00 on 2024-05-07 is named 2024050714qkvDemo.db and must
        // carry the live file's mode too.
        QVERIFY(CopyLocalDatabase(live(), program(), QStringLiteral("exit"), hour));
        QCOMPARE(modeOf(program() + "/exit/2024050714qkvDemo.db"), mode_t(mode));
    }

    // What killed copies left in a folder goes at the next backup, restore or exit copy into it; a copy
    // still running (its file locked) and the operator's own files stay.
    void leftoversOfKilledCopiesAreRemoved_data() {
        // One row for each operation that writes into a folder: a backup, a restore's safety copy
        // and an exit copy.
        QTest::addColumn<QString>("operation");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
        QTest::newRow("exit copy") << "exit copy";
    }
    void leftoversOfKilledCopiesAreRemoved() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, operation);
        const QString backup = makeBackup(QStringLiteral("bk"));
        const QString folder = program() + QStringLiteral("/copies");
        QVERIFY(QDir().mkdir(folder));
        // The leftovers are hidden names made of a dot, the name one of the three operations
        // writes (the backup file, a safety copy, an hourly copy), a dot and six characters.
        const QStringList leftovers{".qkvDemo.db.a1B2c3", ".恢复前20240507140000qkvDemo.db.Zx9Yw8",
                                    ".2024050714qkvDemo.db.QWErty"};
        // Files that must survive: the locked ".running" file, names whose base is not one of this
        // program's copy names, a visible ".bak", a hidden name with an eight-character suffix,
        // and a name without the full hour.
        const QStringList own{".qkvDemo.db.running",  "mine.db",       ".mine.db.ABCDEF", "qkvDemo.db.bak",
                              ".qkvDemo.db.toolong1", "2023qkvDemo.db"};
        for (const QString& name : leftovers + own)
            writeFile(folder + QLatin1Char('/') + name);
        // A copy in progress holds its file locked.
        const int running = ::open(QFile::encodeName(folder + "/.qkvDemo.db.running").constData(), O_RDONLY);
        // An exclusive flock on the ".running" file stands for a copy still in progress; the lock
        // is released only after the operation.
        QCOMPARE(::flock(running, LOCK_EX), 0);
        if (operation == QLatin1String("backup")) {
            QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder), BackupResult::Done);
        } else if (operation == QLatin1String("restore")) {
            f->settings->setAutoBackupPath(folder);
            QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        } else {
            QVERIFY(CopyLocalDatabase(live(), program(), folder, QDateTime(QDate(2024, 5, 7), QTime(15, 0))));
        }
        ::close(running);
        // removeOne does nothing when a name is absent, so removing all three possible results
        // lets one expected list serve every row: what remains must be exactly the operator's own
        // files.
        QStringList left = filesIn(folder);
        left.removeOne(QStringLiteral("qkvDemo.db"));
        left.removeOne(SafetyCopyName(Convert::now()));
        left.removeOne(QStringLiteral("2024050715qkvDemo.db"));
        QStringList expected = own;
        expected.sort();
        left.sort();
        QCOMPARE(left, expected);
    }

    // A restore keeps the newest three safety copies and nothing else of the folder changes.
    void restoreKeepsTheNewestSafetyCopies() {
        // The backup that will be restored is made before the planted files, in its own folder bk.
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QString backup = makeBackup(QStringLiteral("bk"));
        const QString folder = program() + QStringLiteral("/auto");
        QVERIFY(QDir().mkdir(folder));
        f->settings->setAutoBackupPath(folder);
        // Four safety-copy names with their time stamps, the oldest being 20231231235959. With the
        // new copy made by the restore, the newest three are the new one, 20240103 and 20240102;
        // 20240101 and 20231231 go.
        const QStringList older{"恢复前20240101080000qkvDemo.db", "恢复前20240102080000qkvDemo.db",
                                "恢复前20240103080000qkvDemo.db", "恢复前20231231235959qkvDemo.db"};
        // Names close to a safety copy's but not one: no time stamp, an extra ".bak", an hourly
        // copy's name and a bare qkvDemo.db. All of them stay.
        const QStringList own{"恢复前备份qkvDemo.db", "恢复前20240101080000qkvDemo.db.bak",
                              "2024010108qkvDemo.db", "qkvDemo.db"};
        for (const QString& name : older + own)
            writeFile(folder + QLatin1Char('/') + name);
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        QStringList expected =
            own + QStringList{SafetyCopyName(Convert::now()), "恢复前20240102080000qkvDemo.db",
                              "恢复前20240103080000qkvDemo.db"};
        expected.sort();
        QStringList left = filesIn(folder);
        left.sort();
        QCOMPARE(left, expected);
        // The limit the restore applies is the one the dialog's hint names (只保留最近3份).
        QCOMPARE(KeptSafetyCopies, 3);
    }

    // Every spelling of the program folder (or of the live file) is refused, and the live file stays.
    void liveFileIsNeverATarget_data() {
        // Each row spells the program folder, or the live file, differently; every one must
        // resolve to the live file and give LiveFile.
        QTest::addColumn<QString>("folder");
        QTest::newRow("program folder") << "<program>";
        QTest::newRow("with a trailing slash and a dot") << "<program>/./";
        QTest::newRow("relative: the program folder itself") << ".";
        QTest::newRow("through a symlink") << "<link>";
        QTest::newRow("the live file itself") << "<program>/qkvDemo.db";
    }
    void liveFileIsNeverATarget() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, folder);
        QTemporaryDir other;
        // The link lies in another temporary folder and points at the program folder, so only a
        // target compared after resolving links is refused.
        QVERIFY(QFile::link(program(), other.filePath("link")));
        folder.replace("<program>", program()).replace("<link>", other.filePath("link"));
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder), BackupResult::LiveFile);
        // After the refusal the live file still passes the check and holds its two topics, i.e.
        // nothing was written into it.
        QCOMPARE(SqliteFile::checkFile(live()), QString());
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
    }

    // A relative folder lies in the program folder, wherever the program was started from.
    void relativeFolderIsInTheProgramFolder() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The spaces around " bk " are trimmed and the folder is made inside the program folder;
        // "no/such" has a missing parent folder and gives FolderMissing.
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, QStringLiteral(" bk ")), BackupResult::Done);
        QCOMPARE(topicsIn(program() + "/bk/qkvDemo.db"), (QStringList{"甲", "乙"}));
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, QStringLiteral("no/such")),
                 BackupResult::FolderMissing);
    }

    // A volume that refuses the copy (read-only, full) keeps the earlier backup and gets no half-written
    // file.
    void failedBackupKeepsTheEarlierOne_data() {
        // Either way the second backup cannot be written; only the volume's state differs.
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only volume") << true;
        QTest::newRow("full volume") << false;
    }
    void failedBackupKeepsTheEarlierOne() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(bool, readOnly);
        const QString folder = program() + QStringLiteral("/usb");
        QVERIFY(QDir().mkdir(folder));
        const qint64 size = QFileInfo(live()).size();
        // A tmpfs only 64 KiB larger than the live file: the first backup fits, the grown database
        // below does not.
        SmallVolume volume(folder, size + 64 * 1024);
        if (!volume.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder), BackupResult::Done);
        if (readOnly)
            QVERIFY(volume.remountReadOnly());
        addTopics({"丙"});
        // Adds about 400,000 characters of hex text (200,000 random bytes, two characters each) to
        // the live database, so its copy outgrows the small volume in the full-volume row.
        run(QStringLiteral("insert into x_bzsmb(bzsm) values(hex(randomblob(200000)))"));
        QString reason;
        // A failing backup gives Failed and a non-empty reason, the text kept for the log.
        QCOMPARE(BackupDatabase(*f->dm, *f->settings, folder, &reason), BackupResult::Failed);
        QVERIFY(!reason.isEmpty());
        // Only the earlier backup remains, with its two topics: the failed copy left no hidden
        // file and did not touch it.
        QCOMPARE(filesIn(folder), QStringList{"qkvDemo.db"});
        QCOMPARE(topicsIn(folder + "/qkvDemo.db"), (QStringList{"甲", "乙"}));
    }

    // A desk in the middle of a write does not hold the backup up: the copy holds what was committed,
    // rows still in the WAL file included.
    void backupDoesNotWaitForAWriter() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The fixture's live database is in WAL mode with a non-empty -wal file, so the copy must
        // take committed rows from the log as well as the main file.
        QVERIFY(QFileInfo(live() + "-wal").size() > 0);
        sqlite3* writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(live()).constData(), &writer), SQLITE_OK);
        registerPinyinCollation(writer);
        // A second connection holds an exclusive transaction with the uncommitted topic 丁 while
        // the backup runs; it commits only after the backup returned.
        QCOMPARE(sqlite3_exec(writer, "begin exclusive; insert into x_dqytb(dqyt) values('丁')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        const BackupResult result = BackupDatabase(*f->dm, *f->settings, program() + "/backup");
        sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        QCOMPARE(result, BackupResult::Done);
        // The copy holds only the committed topics: 丁 was not yet committed when it was taken.
        QCOMPARE(topicsIn(program() + "/backup/qkvDemo.db"), (QStringList{"甲", "乙"}));
        // The copy stands alone: rollback journal, no WAL file beside it.
        QFile copy(program() + "/backup/qkvDemo.db");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Bytes 18 and 19 of a SQLite header are the file format's write and read versions: 1
        // means rollback journal, 2 means WAL.
        QCOMPARE(copy.read(20).mid(18, 2), QByteArray("\x01\x01"));
        QVERIFY(!QFileInfo::exists(program() + "/backup/qkvDemo.db-wal"));
    }

    // Files that are not a backup of this program are refused before anything is touched.
    void restoreRefusesWhatIsNotABackup_data() {
        // Each kind spoils the fresh backup in one way; all of them must give NotABackup before
        // anything is written.
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("truncated database") << "truncated";
        QTest::newRow("damaged last page") << "damaged";
        QTest::newRow("missing table") << "missing table";
        QTest::newRow("extra trigger") << "trigger";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("another program's database, in WAL mode") << "foreign wal";
        QTest::newRow("damaged, of an older layout") << "damaged older";
        QTest::newRow("damaged, of an older layout, in WAL mode") << "damaged older wal";
        QTest::newRow("of an older layout without a table, in WAL mode") << "missing table older wal";
    }
    void restoreRefusesWhatIsNotABackup() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, kind);
        const QString file = makeBackup(QStringLiteral("bk"));
        // The text row overwrites the backup file with a line of comma-separated text.
        if (kind == QLatin1String("text")) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write("甲,乙\n");
        } else if (kind == QLatin1String("truncated")) {
            QFile db(file);
            // The truncated row keeps half of the file's bytes.
            QVERIFY(db.resize(db.size() / 2));
        } else if (kind == QLatin1String("damaged")) {
            // The schema still reads; only the check of every page finds the damage.
            QFile db(file);
            QVERIFY(db.open(QIODevice::ReadWrite));
            // The last page of the file is hit, taking a page size of 4096 bytes: the first 16
            // bytes of that page become 0xff.
            QVERIFY(db.seek(db.size() - 4096));
            QCOMPARE(db.write(QByteArray(16, '\xff')), 16);
        } else if (kind == QLatin1String("empty")) {
            QFile db(file);
            // The empty row keeps the file with zero bytes.
            QVERIFY(db.resize(0));
        } else if (kind.startsWith(QLatin1String("foreign")) ||
                   kind.startsWith(QLatin1String("damaged older"))) {
            // Foreign and older damaged files replace the backup entirely; a name ending in " wal"
            // makes them in WAL mode, the others in rollback mode.
            QVERIFY(QFile::remove(file));
            const auto journal = kind.endsWith(QLatin1String(" wal")) ? RefusedFiles::Journal::Wal
                                                                      : RefusedFiles::Journal::Rollback;
            if (kind.startsWith(QLatin1String("foreign")))
                RefusedFiles::makeForeign(file, journal);
            else
                RefusedFiles::makeDamagedOlderLayout(file, journal);
        } else if (kind == QLatin1String("missing table older wal")) {
            // The first layout marked as older (user_version 0), in WAL mode, with table x_yyb
            // dropped.
            makeFirstLayout(file, "pragma journal_mode=wal; pragma user_version=0; drop table x_yyb");
        } else {
            // The remaining kinds change the backup through its own connection: either a table of
            // the program is dropped, or a trigger the program's layout does not have is added on
            // x_waitb.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            const char* sql = kind == QLatin1String("missing table")
                                  ? "drop table x_yyb"
                                  : "create trigger t after insert on x_waitb begin delete from x_waitb; end";
            QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // The live data gains a third topic, so a restore that went ahead would be seen in
        // liveTopics.
        addTopics({"丙"});
        // The file's state is taken after it was spoiled and compared after the refusal: the
        // refused restore must not change the file, not even by opening it.
        const QString before = RefusedFiles::stateOf(file);
        QString reason;
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file, {}, &reason), RestoreResult::NotABackup);
        QVERIFY2(!reason.isEmpty(), "the reason is kept for the log");
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙", "丙"}));
        // No safety copy was made: the automatic folder does not even exist.
        QVERIFY(!QFileInfo::exists(f->settings->autoBackupPath()));
        QCOMPARE(RefusedFiles::stateOf(file), before);
        // No upgrade work file is left in the program folder, even for the rows of an older
        // layout.
        QCOMPARE(filesIn(program()).filter("upgrade"), QStringList());
    }

    // A restore into the file while another desk restores into it says so at once and changes nothing;
    // the other one ends well.
    void restoreMeetingAnotherRestoreIsRefused() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // Two backups that differ: the first has 甲 and 乙, the second also 丙.
        const QString first = makeBackup(QStringLiteral("bk"));
        addTopics({"丙"});
        const QString second = makeBackup(QStringLiteral("bk2"));
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        // A second data module on the same settings stands for another desk connected to the same
        // live file.
        TDemoDM otherDesk(QStringLiteral("other-desk"), nullptr);
        otherDesk.Connect(f->settings->serverName(), *f->settings);
        std::optional<RestoreResult> meanwhile;
        // On the first progress call of this restore the other desk starts its own restore;
        // `meanwhile` keeps only that first attempt's result.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, first,
                                 [&](int, int) {
                                     if (!meanwhile)
                                         meanwhile = RestoreDatabase(otherDesk, *f->settings, second);
                                 }),
                 RestoreResult::Done);
        // The other desk's restore gives Busy at once, while this one ends Done with the first
        // backup's topics and a single safety copy.
        QCOMPARE(meanwhile, std::optional(RestoreResult::Busy));
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
        QCOMPARE(filesIn(program() + "/auto").size(), 1);
        otherDesk.Disconnect();
    }

    // Restores one after another within one second each leave a safety copy of their own.
    void safetyCopiesNeverShareAName() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The backup holds 甲 and 乙; each later restore brings the live file back to that.
        const QString backup = makeBackup(QStringLiteral("bk"));
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        // The fixture's clock stands still.
        addTopics({"丙"});
        // The first safety copy, taken before this restore, holds 甲, 乙 and 丙.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        addTopics({"丁"});
        // The second restore falls in the same second of the fixture's clock; its copy, with 甲, 乙
        // and 丁, gets the name one second later (093016) instead of replacing 093015.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        const QString folder = program() + "/auto/";
        QCOMPARE(filesIn(folder),
                 (QStringList{"恢复前20240507093015qkvDemo.db", "恢复前20240507093016qkvDemo.db"}));
        QCOMPARE(topicsIn(folder + "恢复前20240507093015qkvDemo.db"), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(topicsIn(folder + "恢复前20240507093016qkvDemo.db"), (QStringList{"甲", "乙", "丁"}));
    }

    // Three refusals: a link to the live file in another folder, the live file's own relative
    // name, and a name that does not exist. None of them changes the live topics.
    void restoreRefusesTheLiveFileAndMissingFiles() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QTemporaryDir other;
        QVERIFY(QFile::link(live(), other.filePath("link.db")));
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, other.filePath("link.db")), RestoreResult::LiveFile);
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, QStringLiteral("qkvDemo.db")),
                 RestoreResult::LiveFile);
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, other.filePath("none.db")),
                 RestoreResult::FileMissing);
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
    }

    // A sound backup replaces the live data, leaves a safety copy of what was there, and the open lists
    // show the restored rows.
    void restoreValidBackup() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The backup holds 甲 and 乙; the live file then gets 丙.
        const QString file = makeBackup(QStringLiteral("bk"));
        addTopics({"丙"});
        // A dataset of the data module is open on the topics with 3 rows before the restore; after
        // it the dataset is still open and shows the restored 2 rows.
        f->dm->qyt.setSql(QStringLiteral("select * from x_dqytb order by iid "));
        f->dm->qyt.open();
        QCOMPARE(f->dm->qyt.recordCount(), 3);
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        int steps = 0;
        // The backup is named relative to the program folder.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, QStringLiteral("bk/qkvDemo.db"),
                                 [&steps](int done, int total) {
                                     // Every progress call keeps done within total.
                                     QVERIFY(done <= total);
                                     ++steps;
                                 }),
                 RestoreResult::Done);
        QVERIFY(steps > 0);
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
        QVERIFY(f->dm->qyt.isOpen());
        QCOMPARE(f->dm->qyt.recordCount(), 2);
        // The safety copy keeps the three topics the live file held before the restore.
        const QString safety = program() + "/auto/" + SafetyCopyName(Convert::now());
        QCOMPARE(topicsIn(safety), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(SqliteFile::checkFile(live()), QString());
        // The backup file itself is left unchanged by the restore.
        QCOMPARE(topicsIn(file), (QStringList{"甲", "乙"}));
    }

    // A backup of the first layout this program shipped is restored and brought up to date; the
    // backup file itself stays as it was.
    void restoreUpgradesAnOlderBackup() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The live database's indexes before the restore, for the comparison after the upgrade.
        const QStringList indexes = liveIndexes();
        const QString file = program() + "/old/qkvDemo.db";
        // The first layout marked as older (user_version 0) with one topic and one bill line; that
        // layout's bill lines have no desk column.
        makeFirstLayout(file, "pragma user_version=0; insert into x_dqytb(dqyt) values('旧');"
                              "insert into x_djmxlsb(djh,spmc) values('001','甲')");
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        QString reason;
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file, {}, &reason), RestoreResult::Done);
        QCOMPARE(liveTopics(), QStringList{"旧"});
        QCOMPARE(liveVersion(), Layout::currentVersion());
        QCOMPARE(liveIndexes(), indexes);
        // The upgraded bill line keeps its goods name and reads with an empty desk.
        QCOMPARE(QueueFixture::rows(QStringLiteral("select desk, spmc from x_djmxlsb")),
                 (QList<QStringList>{{"", "甲"}}));
        QCOMPARE(filesIn(program()).filter("upgrade"), QStringList());
        // The backup file keeps its old topic, so the upgrade worked on the restored data, not on
        // the backup.
        QCOMPARE(topicsIn(file), QStringList{"旧"});
        // The upgrade added the desk column to x_djmxlsb: exactly one column of that name.
        QCOMPARE(QueueFixture::rows(QStringLiteral("select count(*) from pragma_table_info('x_djmxlsb') "
                                                   "where name='desk'")),
                 (QList<QStringList>{{"1"}}));
    }

    // The upgrade of an older backup rebuilds its tables; the pages that frees go neither into the
    // live file nor into the copies made of it later.
    void restoredOlderBackupIsNoLargerThanItsData() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // A first-layout backup in rollback mode with 30,000 history rows of 200 hex characters
        // each.
        const QString file = program() + "/old/qkvDemo.db";
        // The history's names sort by pinyin in that layout: the upgrade rebuilds the table.
        makeFirstLayout(file,
                        "pragma journal_mode=delete; pragma user_version=0; insert into x_pdhmb(pdhm, dqyt) "
                        "with recursive n(i) as (select 1 union all select i+1 from n where i < 30000) "
                        "select hex(randomblob(100)), '议题' from n");
        // The backup's size is taken before the restore, as the measure the live file is held to.
        const qint64 backupSize = QFileInfo(file).size();
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file), RestoreResult::Done);
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select count(*) from x_pdhmb")),
                 QStringLiteral("30000"));
        // After the checkpoint the log's pages are in the main file, so page_count and
        // freelist_count describe the file on disk.
        SqliteFile::waitForCheckpoint(live());
        const int pages = QueueFixture::scalar(QStringLiteral("pragma page_count")).toInt();
        const int freePages = QueueFixture::scalar(QStringLiteral("pragma freelist_count")).toInt();
        // At most 2% of the pages may be free: with 10,000 pages, at most 200.
        QVERIFY2(freePages <= pages / 50,
                 qPrintable(QStringLiteral("%1 of %2 pages free").arg(freePages).arg(pages)));
        const qint64 liveSize = QFileInfo(live()).size();
        // The live file may exceed the backup by a quarter at most: a backup of 8,000,000 bytes
        // allows 10,000,000.
        QVERIFY2(liveSize <= backupSize * 5 / 4,
                 qPrintable(QStringLiteral("backup %1 bytes, live file %2").arg(backupSize).arg(liveSize)));
        // A backup made now copies the live data, not its free pages, so it is no larger than the
        // live file.
        QVERIFY(QFileInfo(makeBackup(QStringLiteral("bk"))).size() <= liveSize);
    }

    // An older backup is brought up to date without a copy of it beside the live file: while its pages
    // go into the live file, the work file beside it holds only what the upgrade changed. A sales
    // history's upgrade gives every line a sort key and the lines new indexes: those are built in the
    // live file after the restore, once the restore's log went into the file, so that the log beside it
    // never holds the restored pages and the keys both.
    void olderBackupIsNotCopiedForItsRestore_data() {
        // Each row gives the statement that fills the older backup, the table to count afterwards,
        // its row count and whether the upgrade adds sort keys.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("notes") << "insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all "
                                  "select i+1 from n where i < 20000) select hex(randomblob(500)) from n"
                               << "x_bzsmb" << 20000 << false;
        // Example for i = 1234: bill '00000123', customer 客户70 (1234 mod 97), date 2020-01-05
        // (1234/300 = 4 days on), goods 可口乐 (1234 mod 4 = 2 picks characters 7 to 9), quantity 3
        // (1 + 1234 mod 7) and amount 7.5. Ten lines share each bill number.
        QTest::newRow("bill lines")
            << "insert into x_djmxb(djh,khmc,drq,spmc,xhgg,dw,dj,sl,je) with recursive n(i) as (select 1 "
               "union all select i+1 from n where i < 60000) select printf('%08d', i/10), '客户' || (i%97), "
               "date('2020-01-01', '+' || (i/300) || ' days'), substr('矿泉水雪碧汁可口乐红茶饮', (i%4)*3+1, "
               "3), hex(randomblob(20)), '瓶', 2.5, 1 + i%7, 2.5 * (1 + i%7) from n"
            << "x_djmxb" << 60000 << true;
    }
    void olderBackupIsNotCopiedForItsRestore() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, rows);
        QFETCH(QString, table);
        QFETCH(int, count);
        QFETCH(bool, keyed);
        const QStringList indexes = liveIndexes();
        const QString file = program() + "/old/qkvDemo.db";
        // The older layout in rollback mode, filled by the row's statement.
        makeFirstLayout(file, qPrintable("pragma journal_mode=delete; pragma user_version=0; " + rows));
        const qint64 backupSize = QFileInfo(file).size();
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        qint64 beside = 0;
        // Called on every progress step: keeps the size of the largest file in the program folder
        // whose name contains "upgrade".
        const auto measure = [&](int, int) {
            for (const QString& name : filesIn(program()).filter(QStringLiteral("upgrade")))
                beside = std::max(beside, QFileInfo(program() + QLatin1Char('/') + name).size());
        };
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file, measure), RestoreResult::Done);
        // The work file beside the live file stays under a tenth of the backup's size: a backup of
        // 20 MB allows under 2 MB.
        QVERIFY2(beside < backupSize / 10,
                 qPrintable(
                     QStringLiteral("backup %1 bytes, beside the live file %2").arg(backupSize).arg(beside)));
        if (keyed) {
            // For the sort-keyed row the live file's log after the restore stays smaller than the
            // backup.
            const qint64 log = QFileInfo(live() + QStringLiteral("-wal")).size();
            QVERIFY2(log < backupSize,
                     qPrintable(QStringLiteral("backup %1 bytes, log %2").arg(backupSize).arg(log)));
        }
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select count(*) from %1").arg(table)),
                 QString::number(count));
        QCOMPARE(liveVersion(), Layout::currentVersion());
        QCOMPARE(liveIndexes(), indexes);
        // Every sort key written by the upgrade matches its line, by the shared SortKeys check.
        QCOMPARE(wrongSortKeys(QSqlDatabase::database(TDemoDM::democnn)), QStringList());
        QCOMPARE(filesIn(program()).filter("upgrade"), QStringList());
    }

    // What a killed restore of an older backup left beside the live file (its upgrade copy with the
    // copy's journals, the hidden file of the copy in progress) goes at the next start, backup, restore
    // and exit copy; a restore that still runs holds its copy, which then stays.
    void leftoversOfAKilledUpgradeAreRemoved_data() {
        // `held` means a restore still runs and holds its upgrade copy locked.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("held");
        QTest::newRow("start") << "start" << false;
        QTest::newRow("backup") << "backup" << false;
        QTest::newRow("restore") << "restore" << false;
        QTest::newRow("exit copy") << "exit copy" << false;
        QTest::newRow("backup while a restore runs") << "backup" << true;
    }
    void leftoversOfAKilledUpgradeAreRemoved() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, operation);
        QFETCH(bool, held);
        const QString backup = makeBackup(QStringLiteral("bk"));
        // The upgrade copy with its three journal files, and the hidden copy in progress with its
        // six-character suffix.
        const QStringList leftovers{"qkvDemo.db.upgrade", "qkvDemo.db.upgrade-wal", "qkvDemo.db.upgrade-shm",
                                    "qkvDemo.db.upgrade-journal", ".qkvDemo.db.upgrade.k3Xq9Z"};
        for (const QString& name : leftovers)
            writeFile(program() + QLatin1Char('/') + name);
        // The upgrade copy is opened in every row but locked exclusively only when held.
        const int running =
            ::open(QFile::encodeName(program() + "/qkvDemo.db.upgrade").constData(), O_RDONLY);
        if (held)
            QCOMPARE(::flock(running, LOCK_EX), 0);
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        if (operation == QLatin1String("start")) {
            // A new connection of the data module, as the program makes at start.
            f->dm->Disconnect();
            f->dm->ConnectWith(f->db->params());
        } else if (operation == QLatin1String("backup")) {
            makeBackup(QStringLiteral("bk2"));
        } else if (operation == QLatin1String("restore")) {
            QCOMPARE(RestoreDatabase(*f->dm, *f->settings, backup), RestoreResult::Done);
        } else {
            QVERIFY(CopyLocalDatabase(live(), program(), QStringLiteral("auto"),
                                      QDateTime(QDate(2024, 5, 7), QTime(15, 0))));
        }
        ::close(running);
        QStringList left = filesIn(program()).filter(QStringLiteral("upgrade"));
        left.sort();
        // A held upgrade copy stays together with its journals; the hidden temporary copy is
        // removed either way.
        QStringList expected = held ? QStringList{"qkvDemo.db.upgrade", "qkvDemo.db.upgrade-journal",
                                                  "qkvDemo.db.upgrade-shm", "qkvDemo.db.upgrade-wal"}
                                    : QStringList();
        QCOMPARE(left, expected);
    }

    void restoreRefusesANewerBackup() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QString file = makeBackup(QStringLiteral("bk"));
        // The backup claims a layout version one above the program's.
        execIn(file, qPrintable(QStringLiteral("pragma user_version=%1").arg(Layout::currentVersion() + 1)));
        addTopics({"丙"});
        QString reason;
        // Refused with NewerLayout and the reason Layout::newerMessage gives for that version; the
        // live file keeps its three topics and its version.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file, {}, &reason), RestoreResult::NewerLayout);
        QCOMPARE(reason, Layout::newerMessage(Layout::currentVersion() + 1));
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(liveVersion(), Layout::currentVersion());
    }

    // A backup without the program's indexes leaves the live database with all of them.
    void restoreKeepsTheIndexes() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QStringList indexes = liveIndexes();
        // Two of the program's indexes exist in the live database before they are dropped from the
        // backup.
        QVERIFY(indexes.contains("x_waitb_order") && indexes.contains("x_djmxb_bill"));
        const QString file = makeBackup(QStringLiteral("bk"));
        execIn(file, "drop index x_waitb_order; drop index x_djmxb_bill");
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file), RestoreResult::Done);
        QCOMPARE(liveIndexes(), indexes);
    }

    // Without its safety copy (the automatic folder cannot be made) the restore changes nothing and
    // leaves nothing of an older backup's upgrade.
    void restoreWithoutASafetyCopyChangesNothing_data() {
        // Both the current layout and the older one, whose restore would also need the upgrade.
        QTest::addColumn<bool>("older");
        QTest::newRow("current layout") << false;
        QTest::newRow("older layout") << true;
    }
    void restoreWithoutASafetyCopyChangesNothing() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(bool, older);
        const QString file = makeBackup(QStringLiteral("bk"));
        if (older) {
            // The older row replaces the backup with the first layout in rollback mode, marked as
            // older.
            makeFirstLayout(file, "pragma journal_mode=delete; pragma user_version=0");
        }
        const QString backupState = RefusedFiles::stateOf(file);
        addTopics({"丙"});
        // A relative automatic folder under parents that do not exist, so the safety copy cannot
        // be made.
        f->settings->setAutoBackupPath(QStringLiteral("no/such/auto"));
        QString reason;
        // The restore fails with a reason naming the automatic backup folder (自动备份目录); the live
        // data, version, program folder and backup file are as they were.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file, {}, &reason), RestoreResult::Failed);
        QVERIFY(reason.contains(QStringLiteral("自动备份目录")));
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(liveVersion(), Layout::currentVersion());
        QCOMPARE(filesIn(program()).filter("upgrade"), QStringList());
        QCOMPARE(RefusedFiles::stateOf(file), backupState);
    }

    // A backup larger than one step of pages is written into the live database while the live data is
    // copied aside; the write commits only with a safety copy of the data from before, and without one
    // it is rolled back.
    void largeRestoreCommitsOnlyWithItsSafetyCopy_data() {
        // The first row can make its safety copy, the second cannot, as in
        // restoreWithoutASafetyCopyChangesNothing.
        QTest::addColumn<QString>("autoFolder");
        QTest::addColumn<bool>("restored");
        QTest::newRow("copied aside") << "auto" << true;
        QTest::newRow("no folder for the copy") << "no/such/auto" << false;
    }
    void largeRestoreCommitsOnlyWithItsSafetyCopy() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, autoFolder);
        QFETCH(bool, restored);
        // About 20 MB of notes (20,000 rows of 1,000 hex characters), so the backup spans more
        // than one step of SqliteFile::kStepPages pages of 4096 bytes.
        run(QStringLiteral("insert into x_bzsmb(bzsm) with recursive n(i) as (select 1 union all select i+1 "
                           "from n where i < 20000) select hex(randomblob(500)) from n"));
        const QString file = makeBackup(QStringLiteral("bk"));
        QVERIFY(QFileInfo(file).size() > qint64(SqliteFile::kStepPages) * 4096);
        addTopics({"丙"});
        f->settings->setAutoBackupPath(autoFolder);
        int steps = 0;
        QString reason;
        const RestoreResult result = RestoreDatabase(
            *f->dm, *f->settings, file, [&steps](int, int) { ++steps; }, &reason);
        QCOMPARE(result, restored ? RestoreResult::Done : RestoreResult::Failed);
        QVERIFY(steps >= 1); // pages were written before the safety copy's outcome was known
        // Without a safety copy the live file keeps 丙 and still passes the check: the pages
        // already written were rolled back.
        QCOMPARE(liveTopics(), restored ? (QStringList{"甲", "乙"}) : (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(SqliteFile::checkFile(live()), QString());
        if (restored) {
            QCOMPARE(topicsIn(program() + "/auto/" + SafetyCopyName(Convert::now())),
                     (QStringList{"甲", "乙", "丙"}));
            // The log that carried the restored pages is emptied once they reached the main file.
            SqliteFile::waitForCheckpoint(live());
            // Once checkpointed, the log is under 1 MiB, although the restored pages it carried
            // were about 20 MB.
            QVERIFY(QFileInfo(live() + QStringLiteral("-wal")).size() < 1024 * 1024);
        } else
            QVERIFY(reason.contains(QStringLiteral("自动备份目录")));
    }

    // The restored pages reach the main file in a checkpoint of their own: a backup at once holds the
    // restored rows, a write meanwhile is kept, and once the checkpoint is done the main file alone
    // (read as a database without its log) holds the restored rows and the write.
    void restoredPagesReachTheMainFile() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // The backup holds 甲 and 乙; the live file then gets 丙, which the restore removes.
        const QString file = makeBackup(QStringLiteral("bk"));
        addTopics({"丙"});
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file), RestoreResult::Done);
        // A write after the restore; the backup made next holds the restored rows with it.
        addTopics({"丁"});
        QCOMPARE(topicsIn(makeBackup(QStringLiteral("bk2"))), (QStringList{"甲", "乙", "丁"}));
        SqliteFile::waitForCheckpoint(live());
        QFile liveFile(live());
        QVERIFY(liveFile.open(QIODevice::ReadOnly));
        // The whole main file after the checkpoint, read as bytes so its header can be changed in
        // a copy.
        QByteArray bytes = liveFile.readAll();
        bytes[18] = 1; // the header's file format versions: rollback mode, no log
        bytes[19] = 1;
        // The copy is written beside the live file; with the header marked as rollback mode it is
        // read without any -wal file.
        const QString mainOnly = program() + QStringLiteral("/main-only.db");
        QFile copy(mainOnly);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        copy.close();
        QCOMPARE(topicsIn(mainOnly), (QStringList{"甲", "乙", "丁"}));
    }

    // A desk in the middle of a read sees the old database whole until its read ends, then the new one:
    // never a mix.
    void restoreWhileAnotherReads() {
        // The reader is a plain SQLite connection of its own, not the program's.
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QString file = makeBackup(QStringLiteral("bk"));
        addTopics({"丙"});
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(live()).constData(), &reader), SQLITE_OK);
        // Reads the topics through the reader connection, within whatever transaction it holds.
        const auto readerTopics = [reader] {
            QStringList topics;
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(reader, "select dqyt from x_dqytb order by iid", -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                topics << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
            return topics;
        };
        // The deferred transaction takes its snapshot at the first read, in the next line, before
        // the restore starts.
        QCOMPARE(sqlite3_exec(reader, "begin", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(readerTopics(), (QStringList{"甲", "乙", "丙"}));
        f->settings->setAutoBackupPath(QStringLiteral("auto"));
        // The restore ends Done without waiting for the reader's transaction.
        QCOMPARE(RestoreDatabase(*f->dm, *f->settings, file), RestoreResult::Done);
        QCOMPARE(readerTopics(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
        // After its commit the reader sees only the restored topics, never 丙 beside them.
        QCOMPARE(readerTopics(), (QStringList{"甲", "乙"}));
        sqlite3_close(reader);
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
    }

    // The dialog, driven by keys: the default backup with Enter, the folder field taking letters and
    // digits only, a restore through Edit2, and the automatic folder kept when its field is emptied.
    void dialogBackupWithEnter() {
        // The dialog opens in backup mode with the default folder.
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("数据备份与恢复"));
        // Edit1 shows the default backup folder and, like Edit2, is disabled in that mode; Edit213
        // shows the automatic folder, by default the same one.
        QCOMPARE(control<QLineEdit>(&form, QStringLiteral("Edit1"))->text(),
                 program() + QStringLiteral("/backup"));
        QVERIFY(!control<QLineEdit>(&form, QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(!control<ButtonEdit>(&form, QStringLiteral("Edit2"))->isEnabled());
        QCOMPARE(control<QLineEdit>(&form, QStringLiteral("Edit213"))->text(),
                 program() + QStringLiteral("/backup"));
        // The backup button has the focus, so Enter backs up; the dialog then reports 数据备份完毕 and
        // closes.
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(&form, QStringLiteral("BitBtn1")));
        QTest::keyClick(control<QPushButton>(&form, QStringLiteral("BitBtn1")), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{"数据备份完毕"});
        QVERIFY(!form.isVisible());
        QCOMPARE(topicsIn(program() + "/backup/qkvDemo.db"), (QStringList{"甲", "乙"}));
    }

    void dialogFolderFieldTakesLettersAndDigits() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        // Space on RadioButton2 chooses a folder of one's own: Edit1 gets the focus with all its
        // text selected, so typing replaces it.
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(control<QRadioButton>(&form, QStringLiteral("RadioButton2")), Qt::Key_Space);
        QVERIFY(control<QRadioButton>(&form, QStringLiteral("RadioButton2"))->isChecked());
        QVERIFY(control<QLineEdit>(&form, QStringLiteral("Edit1"))->hasFocus());
        QCOMPARE(control<QLineEdit>(&form, QStringLiteral("Edit1"))->selectedText(),
                 control<QLineEdit>(&form, QStringLiteral("Edit1"))->text());
        // The typed text is bk/2:\x (one backslash); the slash, colon and backslash are dropped,
        // leaving bk2x.
        QTest::keyClicks(control<QLineEdit>(&form, QStringLiteral("Edit1")), QStringLiteral("bk/2:\\x"));
        QCOMPARE(control<QLineEdit>(&form, QStringLiteral("Edit1"))->text(), QStringLiteral("bk2x"));
        control<QPushButton>(&form, QStringLiteral("BitBtn1"))->setFocus();
        QTest::keyClick(control<QPushButton>(&form, QStringLiteral("BitBtn1")), Qt::Key_Return);
        // The backup lands in program()/bk2x, a folder relative to the program folder.
        QCOMPARE(topicsIn(program() + "/bk2x/qkvDemo.db"), (QStringList{"甲", "乙"}));
    }

    void dialogRestore_data() {
        // Each row gives the typed file, the answer to the confirmation, the message boxes
        // expected in order and the live topics after.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("topics");
        const QString question =
            QStringLiteral("提示|您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!");
        // With no file typed the dialog refuses before asking for confirmation.
        QTest::newRow("no file") << "" << true << QStringList{"请您先选择需恢复的源数据路径！"}
                                 << QStringList{"甲", "乙", "丙"};
        // Answering no stops after the question.
        QTest::newRow("no") << "bk/qkvDemo.db" << false << QStringList{question}
                            << QStringList{"甲", "乙", "丙"};
        QTest::newRow("missing") << "bk/none.db" << true
                                 << QStringList{question, "以前备份的路径或文件找不到,不能恢复！"}
                                 << QStringList{"甲", "乙", "丙"};
        // The live file's own name is refused with its own message.
        QTest::newRow("live file") << "qkvDemo.db" << true
                                   << QStringList{question, "以前备份的路径或文件不对，不能备份！"}
                                   << QStringList{"甲", "乙", "丙"};
        // meetingroom.ini, written by the Save() in the test, exists but is no backup.
        QTest::newRow("not a backup") << "meetingroom.ini" << true
                                      << QStringList{question, "所选文件不是本系统的数据备份文件，不能恢复！"}
                                      << QStringList{"甲", "乙", "丙"};
        QTest::newRow("restored") << "bk/qkvDemo.db" << true << QStringList{question, "数据已经恢复!"}
                                  << QStringList{"甲", "乙"};
    }
    void dialogRestore() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QFETCH(QString, file);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, topics);
        // The backup holds 甲 and 乙; the live data then gets 丙, so two topics mean the restore
        // happened.
        makeBackup(QStringLiteral("bk"));
        addTopics({"丙"});
        f->settings->Save();
        TFormxtbf form(*f->dm, *f->settings);
        int restored = 0;
        // Counts the dialog's restored signal; it fires once, and only in the row that restored.
        connect(&form, &TFormxtbf::restored, this, [&restored] { ++restored; });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(control<QRadioButton>(&form, QStringLiteral("rb3")), Qt::Key_Space);
        QVERIFY(control<ButtonEdit>(&form, QStringLiteral("Edit2"))->hasFocus());
        QTest::keyClicks(control<ButtonEdit>(&form, QStringLiteral("Edit2")), file);
        control<QPushButton>(&form, QStringLiteral("BitBtn2"))->setFocus();
        // The fixture's answer to the next question box.
        f->answer = answer;
        QTest::keyClick(control<QPushButton>(&form, QStringLiteral("BitBtn2")), Qt::Key_Return);
        QCOMPARE(f->boxes, boxes);
        // The hint label tells that only the last 3 safety copies are kept.
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("SafetyCopiesHint"))
                    ->text()
                    .contains(QStringLiteral("只保留最近3份")));
        QCOMPARE(liveTopics(), topics);
        QCOMPARE(restored, topics.size() == 2 ? 1 : 0);
        // The dialog stays open after every refusal and closes after a restore.
        QCOMPARE(form.isVisible(), topics.size() == 3);
    }

    // The backup chosen by Enter in the file dialog's completion list, the restore then started by Enter
    // (its progress bar shows over the window): it ends and the data are restored.
    void restoreOfABackupChosenInTheCompletionList() {
        if (f->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        const QString backup = makeBackup(QStringLiteral("bk"));
        // A second file whose name begins with qkvDemo, so the completion list has more than one
        // entry to choose from.
        QVERIFY(QFile::copy(backup, program() + QStringLiteral("/bk/qkvDemo2.db")));
        addTopics({"丙"});
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(control<QRadioButton>(&form, QStringLiteral("rb3")), Qt::Key_Space);
        bool listOpen = false;
        // Runs once the file dialog's modal loop is spinning: waits for the dialog, then chooses
        // qkvDemo.db in its completion list in the bk folder.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            listOpen =
                chooseInCompletionList(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()),
                                       program() + QStringLiteral("/bk"), QStringLiteral("qkvDemo.db"));
        });
        {
            // Fails the test if the choice and the restore take longer than 60 seconds, instead of
            // letting a modal window hang the run.
            const Watchdog watchdog("the restore of a backup chosen in the completion list",
                                    std::chrono::seconds(60));
            auto* choose = control<QPushButton>(&form, QStringLiteral("BitBtn5"));
            choose->setFocus();
            QTest::keyClick(choose, Qt::Key_Space);
            // The chosen file is in Edit2 as a full path, equal to the backup made above.
            QCOMPARE(control<ButtonEdit>(&form, QStringLiteral("Edit2"))->text(), backup);
            auto* restore = control<QPushButton>(&form, QStringLiteral("BitBtn2"));
            restore->setFocus();
            QTest::keyClick(restore, Qt::Key_Return);
        }
        QVERIFY(listOpen);
        QCOMPARE(f->boxes.last(), QStringLiteral("数据已经恢复!"));
        QCOMPARE(liveTopics(), (QStringList{"甲", "乙"}));
    }

    // The backup folder's picker by keys: a new folder in the current one, Enter takes the folder.
    void folderPickerNewFolderAndTake() {
        QTemporaryDir dir;
        // The picker is given the program folder, with a trailing slash, and the folder it starts
        // in.
        Tqdljfm picker(program() + QLatin1Char('/'), dir.path());
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QCOMPARE(picker.windowTitle(), QStringLiteral("确定路径"));
        QCOMPARE(picker.folder(), dir.path());
        // Answers the picker's new-folder question once it is the active modal window: it types
        // newbackup and presses Enter.
        QTimer::singleShot(0, this, [] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(input);
            QCOMPARE(input->labelText(), QStringLiteral("新文件夹名称："));
            auto* name = input->findChild<QLineEdit*>();
            QTest::keyClicks(name, QStringLiteral("newbackup"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        control<QPushButton>(&picker, QStringLiteral("BitBtn1"))->setFocus();
        QTest::keyClick(control<QPushButton>(&picker, QStringLiteral("BitBtn1")), Qt::Key_Return);
        // The new folder is made inside the picker's current folder.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("newbackup"))).isDir());
        control<QTreeView>(&picker, QStringLiteral("DirectoryListBox1"))->setFocus();
        // Enter in the folder tree accepts the dialog with the current folder, not the newly made
        // one.
        QTest::keyClick(control<QTreeView>(&picker, QStringLiteral("DirectoryListBox1")), Qt::Key_Return);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.chosen(), dir.path());
    }

    // The program's own "dat" folder is refused and replaced by "data" beside it.
    void folderPickerRefusesTheDataFolder() {
        // The program's own dat folder, which the picker refuses.
        QVERIFY(QDir(program()).mkdir(QStringLiteral("dat")));
        Tqdljfm picker(program() + QLatin1Char('/'), program() + QStringLiteral("/dat"));
        picker.show();
        // BitBtn2 takes the folder; the refusal shows its message and chosen() becomes
        // program()/data.
        control<QPushButton>(&picker, QStringLiteral("BitBtn2"))->click();
        QCOMPARE(f->boxes, QStringList{"不是系统备份路径，错误的路径!"});
        QCOMPARE(picker.chosen(), program() + QStringLiteral("/data"));
    }

    // The automatic folder's picker stores its folder and saves the settings.
    void autoFolderPickerSavesTheSetting() {
        QTemporaryDir dir;
        // The automatic folder's picker works on the fixture's settings and starts in the
        // temporary folder.
        TFormqdlj2 picker(*f->settings, dir.path());
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QCOMPARE(picker.windowTitle(), QStringLiteral("自动备份路径选择"));
        // Enter takes the current folder; the settings read back from the ini file then hold it.
        QTest::keyClick(&picker, Qt::Key_Return);
        QCOMPARE(picker.chosen(), dir.path());
        TGlobal saved(f->settings->iniFileName());
        QCOMPARE(saved.autoBackupPath(), dir.path());
    }

    // Backing up in restore mode is refused.
    void dialogBackupInRestoreMode() {
        // In restore mode the backup button only shows its message: the default backup folder is
        // not made.
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        control<QRadioButton>(&form, QStringLiteral("rb3"))->setChecked(true);
        control<QPushButton>(&form, QStringLiteral("BitBtn1"))->click();
        QCOMPARE(f->boxes, QStringList{"请您先选择恢复路径！"});
        QVERIFY(!QFileInfo::exists(program() + "/backup"));
    }

    void dialogKeepsTheAutomaticFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // An emptied field falls back to the default folder, program()/backup; a typed name is
        // kept as typed.
        QTest::newRow("emptied") << ""
                                 << "<default>";
        QTest::newRow("typed") << "bk3"
                               << "bk3";
    }
    void dialogKeepsTheAutomaticFolder() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TFormxtbf form(*f->dm, *f->settings);
        form.show();
        control<QLineEdit>(&form, QStringLiteral("Edit213"))->setText(typed);
        // Escape closes the dialog; the automatic folder from Edit213 is saved, as the settings
        // read back from the ini file show.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        TGlobal saved(f->settings->iniFileName());
        saved.Load();
        QCOMPARE(saved.autoBackupPath(), kept == QLatin1String("<default>") ? program() + "/backup" : kept);
    }
};

// A full application object, since the dialog tests show windows and wait for them to become
// active.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
