// The exit copy of the embedded database file.
#include "SmallVolume.h"
#include "app/rules/AutoBackup.h"
#include "platform/data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A database file whose one row holds `value` (and `padding` bytes in a table beside it, to make it large
// without making that row large).
void writeDatabase(const QString& fileName, const QString& value, int padding = 0) {
    QFile::remove(fileName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(fileName);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t(v text)")));
        QVERIFY(q.exec(QStringLiteral("insert into t values('%1')").arg(value)));
        QVERIFY(q.exec(QStringLiteral("create table pad(b blob)")));
        QVERIFY(q.exec(QStringLiteral("insert into pad values(zeroblob(%1))").arg(padding)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

// The row's value, or the error that stopped reading it.
QString valueIn(const QString& fileName) {
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        value = db.open() && q.exec(QStringLiteral("select v from t")) && q.next()
                    ? q.value(0).toString()
                    : QStringLiteral("<unreadable>");
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    return value;
}

// The live database as a copy finds it: in rollback mode; in WAL mode with its last change still in the
// -wal file; or so, with a reader whose snapshot is older than that change keeping the log.
class LiveDatabase {
public:
    LiveDatabase(const QString& fileName, const QString& mode) {
        if (mode == QLatin1String("rollback"))
            return;
        m_writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        m_writer.setDatabaseName(fileName);
        QVERIFY(m_writer.open());
        QSqlQuery w(m_writer);
        QVERIFY(w.exec(QStringLiteral("pragma journal_mode=wal")));
        QVERIFY(w.exec(QStringLiteral("pragma wal_autocheckpoint=0")));
        if (mode == QLatin1String("wal, a reader keeps the log")) {
            m_reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            m_reader.setDatabaseName(fileName);
            QVERIFY(m_reader.open());
            QSqlQuery r(m_reader);
            QVERIFY(r.exec(QStringLiteral("begin")));
            QVERIFY(r.exec(QStringLiteral("select count(*) from t")) && r.next());
        }
        QVERIFY(w.exec(QStringLiteral("update t set v=v||' in the wal'")));
        QVERIFY(QFileInfo(fileName + QStringLiteral("-wal")).size() > 0);
        m_suffix = QStringLiteral(" in the wal");
    }
    ~LiveDatabase() {
        m_reader.close();
        m_writer.close();
        m_reader = m_writer = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    }
    LiveDatabase(const LiveDatabase&) = delete;
    LiveDatabase& operator=(const LiveDatabase&) = delete;

    // What the copy must read back, given what writeDatabase wrote.
    QString value(const QString& written) const { return written + m_suffix; }

private:
    QSqlDatabase m_writer, m_reader;
    QString m_suffix;
};

void addLiveModes() {
    QTest::addColumn<QString>("mode");
    for (const char* mode : {"rollback", "wal", "wal, a reader keeps the log"})
        QTest::newRow(mode) << QString::fromLatin1(mode);
}

} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCopyPerHourTheLaterReplacingTheEarlier() {
        QTemporaryDir dir;
        const QString backup = dir.filePath("backup");
        writeDatabase(dir.filePath("qkvDemo.db"), "first");
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup,
                                  QDateTime(QDate(2024, 5, 7), QTime(14, 1))));
        writeDatabase(dir.filePath("qkvDemo.db"), "second");
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup,
                                  QDateTime(QDate(2024, 5, 7), QTime(14, 59))));
        QCOMPARE(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList{"2024050714qkvDemo.db"});
        QCOMPARE(valueIn(backup + "/2024050714qkvDemo.db"), QStringLiteral("second"));

        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup,
                                  QDateTime(QDate(2024, 5, 7), QTime(15, 0))));
        QCOMPARE(QDir(backup).entryList(QDir::Files).size(), 2);
    }

    // The copy tells its progress in MB, up to the whole file, so the closing window can show it; the
    // live file in WAL mode too, whether or not a reader keeps the checkpoint from taking in the log.
    void progressIsTold_data() { addLiveModes(); }
    void progressIsTold() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        writeDatabase(dir.filePath("qkvDemo.db"), "large", 9 * 1024 * 1024);
        const LiveDatabase live(dir.filePath("qkvDemo.db"), mode);
        int calls = 0, lastDone = 0, lastTotal = 0;
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), "bk",
                                  QDateTime(QDate(2024, 5, 7), QTime(9, 0)), [&](int done, int total) {
                                      QVERIFY(done >= lastDone && done <= total);
                                      ++calls;
                                      lastDone = done;
                                      lastTotal = total;
                                  }));
        QVERIFY(calls >= 3);
        QCOMPARE(lastDone, lastTotal);
        QCOMPARE(lastTotal, 10);
        QCOMPARE(valueIn(dir.filePath("bk/2024050709qkvDemo.db")), live.value("large"));
    }

    // A database in WAL mode is copied with what its -wal file still holds, and the copy stands alone in
    // rollback mode, with no -wal file beside it.
    void copiedWholeInRollbackMode_data() { addLiveModes(); }
    void copiedWholeInRollbackMode() {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        writeDatabase(dir.filePath("qkvDemo.db"), "first");
        const LiveDatabase live(dir.filePath("qkvDemo.db"), mode);
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), "bk",
                                  QDateTime(QDate(2024, 5, 7), QTime(9, 0))));
        const QString copy = dir.filePath("bk/2024050709qkvDemo.db");
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(20).mid(18, 2), QByteArray("\x01\x01"));
        file.close();
        QCOMPARE(valueIn(copy), live.value("first"));
        QCOMPARE(SqliteFile::checkFile(copy), QString());
        QCOMPARE(QDir(dir.filePath("bk")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"2024050709qkvDemo.db"});
    }

    // A folder typed without a leading slash lies in the program folder, wherever the program was started.
    void relativeFolderIsInTheProgramFolder() {
        QTemporaryDir dir;
        writeDatabase(dir.filePath("qkvDemo.db"), "data");
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), "bk",
                                  QDateTime(QDate(2024, 5, 7), QTime(9, 0))));
        QCOMPARE(valueIn(dir.filePath("bk/2024050709qkvDemo.db")), QStringLiteral("data"));
    }

    void nothingIsCopied_data() {
        QTest::addColumn<QString>("backupBelowDir");
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("parent folder missing") << "no/such/backup" << true;
        QTest::newRow("no database file") << "backup" << false;
        QTest::newRow("no backup folder set") << "" << true;
    }
    void nothingIsCopied() {
        QFETCH(QString, backupBelowDir);
        QFETCH(bool, withDatabase);
        QTemporaryDir dir;
        if (withDatabase)
            writeDatabase(dir.filePath("qkvDemo.db"), "data");
        const QString backup = backupBelowDir.isEmpty() ? QString() : dir.filePath(backupBelowDir);
        QVERIFY(
            !CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup, QDateTime::currentDateTime()));
        QVERIFY(!QFileInfo::exists(dir.filePath("no")));
    }

    // A copy that fails (a full volume, a damaged database) leaves the copy of the hour as it was, and no
    // half-written file beside it.
    void failedCopyKeepsThePreviousOne_data() {
        QTest::addColumn<bool>("fullVolume");
        QTest::newRow("full volume") << true;
        QTest::newRow("damaged database") << false;
    }
    void failedCopyKeepsThePreviousOne() {
        QFETCH(bool, fullVolume);
        QTemporaryDir dir;
        const QString backup = dir.filePath("backup");
        QVERIFY(QDir().mkdir(backup));
        SmallVolume volume(backup, 256 * 1024);
        if (fullVolume && !volume.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        const QDateTime hour(QDate(2024, 5, 7), QTime(14, 1));
        writeDatabase(dir.filePath("qkvDemo.db"), "first");
        QVERIFY(CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup, hour));
        if (fullVolume) {
            writeDatabase(dir.filePath("qkvDemo.db"), "second", 1024 * 1024);
        } else {
            QFile live(dir.filePath("qkvDemo.db"));
            QVERIFY(live.open(QIODevice::ReadWrite));
            live.seek(100);
            live.write(QByteArray(3000, '\xff'));
        }
        QVERIFY(!CopyLocalDatabase(dir.filePath("qkvDemo.db"), dir.path(), backup, hour.addSecs(60)));
        QCOMPARE(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList{"2024050714qkvDemo.db"});
        QCOMPARE(valueIn(backup + "/2024050714qkvDemo.db"), QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
