// The settings store: defaults, the ini file's section and key rules, and saving.
#include "../support/OtherUser.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/data/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

} // namespace

class TestGlobal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iniFileName_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("ini");
        QTest::newRow("three-letter extension") << "/opt/app/queue.exe"
                                                << "/opt/app/queue.ini";
        QTest::newRow("four-letter extension loses four characters") << "/opt/app/abc.prog"
                                                                     << "/opt/app/abc..ini";
        QTest::newRow("no extension") << "/opt/app/meetingroom"
                                      << "/opt/app/meetingroom.ini";
    }
    void iniFileName() {
        QFETCH(QString, program);
        QFETCH(QString, ini);
        QCOMPARE(TGlobal::iniFileNameFor(program), ini);
    }

    void missingFileGivesDefaultsAndSaveWritesAllKeysInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        TGlobal g(path);
        QCOMPARE(g.CompanyName, QStringLiteral("   瑞鸥软件"));
        QCOMPARE(g.PrinterLayout, QStringLiteral("Y"));
        QCOMPARE(g.ServerName, QStringLiteral("127.0.0.1"));
        QCOMPARE(g.SpecialCallPending, QStringLiteral("否"));
        QCOMPARE(g.DbPort, QStringLiteral("10117"));
        g.Save();

        const QStringList lines = readFile(path).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("[Judge]"));
        const QStringList expectedOrder = {
            "str_zg",   "str_kj",   "str_skr",  "str_bt",      "str_qy", "strdyf",  "strdyfs1",    "strdyfs2",
            "str_gsmc", "str_gsdh", "str_gsdz", "strdyhs",     "stra2",  "strdjjy", "strautopath", "strjskfs",
            "strjtp",   "strjczy",  "strdyem",  "s_savedy",    "s_dyfs", "ss_xsd",  "stryyk",      "stryysd",
            "ss_qz",    "ss_hz",    "ss_yydx",  "server_name", "ss_hzt", "ss_kgs",  "ss_tf"};
        for (int i = 0; i < expectedOrder.size(); ++i)
            QCOMPARE(lines[i + 1].section('=', 0, 0), expectedOrder[i]);
        QVERIFY(lines.contains(QStringLiteral("str_gsmc=   瑞鸥软件")));
        QVERIFY(lines.contains(QStringLiteral("[Database]")));

        TGlobal again(path);
        QCOMPARE(again.CompanyName, QStringLiteral("   瑞鸥软件"));
        QCOMPARE(again.NextTopicSuffix, QStringLiteral("工作报告"));
    }

    void sectionAndKeyNamesIgnoreCaseAndOtherLinesStay() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        writeFile(path, "[Other]\nkeep=me\n[JUDGE]\nSTRA2=3\nstryysd=\nunknown=x\n");
        TGlobal g(path);
        QCOMPARE(g.PrinterLayout, QStringLiteral("3"));
        QCOMPARE(g.VoiceRate, QString()); // present but empty: the default does not apply
        g.PrinterLayout = "2";
        g.Save();
        const QString text = readFile(path);
        QVERIFY(text.startsWith("[Other]\nkeep=me\n[JUDGE]\nstra2=2\n"));
        QVERIFY(text.contains("unknown=x\n"));
        QCOMPARE(text.count("[JUDGE]") + text.count("[Judge]"), 1);
        QCOMPARE(TGlobal(path).PrinterLayout, QStringLiteral("2"));
    }

    void longValuesAreCut() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        TGlobal g(path);
        g.CompanyAddress = QString(3000, QChar(u'路'));
        g.Save();
        QCOMPARE(TGlobal(path).CompanyAddress, QString(2047, QChar(u'路')));
    }

    // The file holds the database password: only its owner reads it, new or written over.
    void savedFileIsOwnerOnly_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("readable file written over") << true;
    }
    void savedFileIsOwnerOnly() {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        if (existing) {
            writeFile(path, "[Database]\n");
            QFile::setPermissions(path,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        TGlobal g(path);
        g.DbPassword = QStringLiteral("secret");
        g.Save();
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(TGlobal(path).DbPassword, QStringLiteral("secret"));
    }

    // A program folder the user can write keeps the settings beside the program.
    void writableProgramFolderKeepsItsFile() {
        QTemporaryDir dir;
        const TGlobal::Place place = TGlobal::placeFor(dir.filePath("meetingroom"), dir.filePath("config"));
        QCOMPARE(place.iniFileName, dir.filePath("meetingroom.ini"));
        QCOMPARE(place.seedFileName, QString());
        QCOMPARE(place.programFolder, dir.path() + '/');
    }

    // An installed program: the folder (and its file) only readable. The settings go to the user's config
    // folder, starting from the program folder's file, which stays as it was.
    void readOnlyProgramFolderSavesToTheUsersConfigFolder_data() {
        QTest::addColumn<bool>("programFile");
        QTest::newRow("program folder holds a file") << true;
        QTest::newRow("program folder without a file") << false;
    }
    void readOnlyProgramFolderSavesToTheUsersConfigFolder() {
        QFETCH(bool, programFile);
        QTemporaryDir dir;
        const QString program = dir.filePath("program");
        const QString config = dir.filePath("config/meetingroom");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(dir.filePath("config")));
        const QString shipped = "[Judge]\nserver_name=10.0.0.5\nstrjczy=009\n";
        if (programFile)
            writeFile(program + "/meetingroom.ini", shipped);
        const auto enterable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::ExeOther;
        const auto writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        QFile::setPermissions(dir.path(), enterable | QFile::WriteOwner);
        QFile::setPermissions(program, enterable);
        QFile::setPermissions(dir.filePath("config"), enterable | writable);
        {
            OtherUser user;
            const TGlobal::Place place = TGlobal::placeFor(program + "/meetingroom", config);
            QCOMPARE(place.iniFileName, config + "/meetingroom.ini");
            QCOMPARE(place.programFolder, program + '/');
            TGlobal g(place);
            QCOMPARE(g.ServerName, programFile ? QStringLiteral("10.0.0.5") : QStringLiteral("127.0.0.1"));
            g.LastUserId = QStringLiteral("007");
            g.Save();
            TGlobal again(place);
            QCOMPARE(again.LastUserId, QStringLiteral("007"));
            QCOMPARE(again.ServerName, g.ServerName);
        }
        QVERIFY(readFile(config + "/meetingroom.ini").contains("strjczy=007"));
        if (programFile)
            QCOMPARE(readFile(program + "/meetingroom.ini"), shipped);
        else
            QVERIFY(!QFileInfo::exists(program + "/meetingroom.ini"));
    }

    // The embedded database's place: a setting, relative names taken from the program folder.
    void databaseFile_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("file");
        QTest::newRow("default") << ""
                                 << "/opt/app/qkvDemo.db";
        QTest::newRow("relative") << "data/queue.db"
                                  << "/opt/app/data/queue.db";
        QTest::newRow("absolute") << "/var/lib/queue/q.db"
                                  << "/var/lib/queue/q.db";
    }
    void databaseFile() {
        QFETCH(QString, setting);
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (!setting.isEmpty())
            writeFile(dir.filePath("t.ini"), "[Database]\nfile=" + setting + "\n");
        TGlobal g(TGlobal::Place{dir.filePath("t.ini"), {}, QStringLiteral("/opt/app/")});
        QCOMPARE(g.databaseFile(), file);
        QCOMPARE(TDemoDM::connectionParamsFor(QStringLiteral("127.0.0.1"), g).database, file);
    }

    void unwritableFileRaisesAnError() {
        QTemporaryDir dir;
        TGlobal g(dir.filePath("missing-folder/t.ini"));
        QVERIFY_THROWS_EXCEPTION(AppError, g.Save());
    }
};

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_global.moc"
