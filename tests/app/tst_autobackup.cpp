// The exit copy of the embedded database file.
#include "app/rules/AutoBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAutoBackup : public QObject {
    Q_OBJECT

    static void writeDatabase(const QString& folder, const QByteArray& content) {
        QFile f(folder + QStringLiteral("/qkvDemo.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private Q_SLOTS:
    void oneCopyPerHourTheLaterReplacingTheEarlier() {
        QTemporaryDir dir;
        const QString backup = dir.filePath("backup");
        writeDatabase(dir.path(), "first");
        QVERIFY(CopyLocalDatabase(dir.path(), backup, QDateTime(QDate(2024, 5, 7), QTime(14, 1))));
        writeDatabase(dir.path(), "second");
        QVERIFY(CopyLocalDatabase(dir.path(), backup, QDateTime(QDate(2024, 5, 7), QTime(14, 59))));
        QCOMPARE(QDir(backup).entryList(QDir::Files), QStringList{"2024050714qkvDemo.db"});
        QFile copy(backup + "/2024050714qkvDemo.db");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("second"));

        QVERIFY(CopyLocalDatabase(dir.path(), backup, QDateTime(QDate(2024, 5, 7), QTime(15, 0))));
        QCOMPARE(QDir(backup).entryList(QDir::Files).size(), 2);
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
            writeDatabase(dir.path(), "data");
        const QString backup = backupBelowDir.isEmpty() ? QString() : dir.filePath(backupBelowDir);
        QVERIFY(!CopyLocalDatabase(dir.path(), backup, QDateTime::currentDateTime()));
        QVERIFY(!QFileInfo::exists(dir.filePath("no")));
    }
};

QTEST_GUILESS_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
