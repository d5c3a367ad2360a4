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

// Reads the whole file as UTF-8. If the file cannot be opened, readAll yields empty text.
QString readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Replaces the file's contents. The tests use it to plant ini text before constructing a TGlobal.
void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

// A getter and setter pair as member-function pointers, so one data-driven test can drive any
// boolean setting.
struct Switch {
    bool (TGlobal::*get)() const;
    void (TGlobal::*set)(bool);
};
// The order matters: the "which" column of switchesKeepTheirTexts_data indexes this array, from 0
// for printOnSave to 5 for specialCallPending.
const Switch switches[] = {
    {&TGlobal::printOnSave, &TGlobal::setPrintOnSave},
    {&TGlobal::rememberPrice, &TGlobal::setRememberPrice},
    {&TGlobal::printQrCode, &TGlobal::setPrintQrCode},
    {&TGlobal::printOnSaveOnly, &TGlobal::setPrintOnSaveOnly},
    {&TGlobal::prefixChime, &TGlobal::setPrefixChime},
    {&TGlobal::specialCallPending, &TGlobal::setSpecialCallPending},
};

} // namespace

class TestGlobal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iniFileName_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("ini");
        // The rows pin the rule. A program with an extension loses four characters and gets
        // ".ini": "queue.exe" loses ".exe", but "abc.prog" loses only "prog" and keeps its dot. A
        // program without an extension just gets ".ini" appended.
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

    // A missing file gives the defaults. Save then writes the "[Judge]" header followed by 31 keys
    // in a fixed order, plus a "[Database]" section.
    void missingFileGivesDefaultsAndSaveWritesAllKeysInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        TGlobal g(path);
        // The three leading spaces belong to the default and must survive both the save (checked
        // on the raw line below) and the reload.
        QCOMPARE(g.companyName(), QStringLiteral("   瑞鸥软件"));
        QCOMPARE(g.printerLayout(), QStringLiteral("Y"));
        QCOMPARE(g.serverName(), QStringLiteral("127.0.0.1"));
        QVERIFY(!g.specialCallPending());
        QCOMPARE(g.dbPort(), QStringLiteral("10117"));
        g.Save();

        // SkipEmptyParts keeps blank lines and the trailing newline from shifting the indices
        // compared below.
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
        QCOMPARE(again.companyName(), QStringLiteral("   瑞鸥软件"));
        // nextTopicSuffix was never set, so this checks that an untouched default survives the
        // save and reload.
        QCOMPARE(again.nextTopicSuffix(), QStringLiteral("工作报告"));
    }

    void sectionAndKeyNamesIgnoreCaseAndOtherLinesStay() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        // The planted file has an unrelated section first, an upper-case section and key, a key
        // with an empty value, and a key TGlobal does not know.
        writeFile(path, "[Other]\nkeep=me\n[JUDGE]\nSTRA2=3\nstryysd=\nunknown=x\n");
        TGlobal g(path);
        QCOMPARE(g.printerLayout(), QStringLiteral("3"));
        QCOMPARE(g.voiceRate(), QString()); // present but empty: the default does not apply
        g.setPrinterLayout("2");
        g.Save();
        const QString text = readFile(path);
        // Save rewrites in place. "[Other]" stays first and the header keeps its "[JUDGE]"
        // spelling, but the known key is written lower-case as "stra2=2" at the section's first
        // position.
        QVERIFY(text.startsWith("[Other]\nkeep=me\n[JUDGE]\nstra2=2\n"));
        QVERIFY(text.contains("unknown=x\n"));
        // Saving adds no second Judge section, in either spelling.
        QCOMPARE(text.count("[JUDGE]") + text.count("[Judge]"), 1);
        QCOMPARE(TGlobal(path).printerLayout(), QStringLiteral("2"));
    }

    // A switch writes the text its key has always held and reads it back; another text reads as off.
    void switchesKeepTheirTexts_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("onText");
        QTest::addColumn<QString>("offText");
        QTest::newRow("print on save") << 0 << "strdyf"
                                       << "Y"
                                       << "N";
        QTest::newRow("remember price") << 1 << "strdjjy"
                                        << "Y"
                                        << "N";
        QTest::newRow("print picture") << 2 << "strdyem"
                                       << "是"
                                       << "否";
        QTest::newRow("print on save only") << 3 << "s_savedy"
                                            << "是"
                                            << "否";
        QTest::newRow("prefix chime") << 4 << "ss_qz"
                                      << "是"
                                      << "否";
        QTest::newRow("special call pending") << 5 << "ss_tf"
                                              << "是"
                                              << "否";
    }
    void switchesKeepTheirTexts() {
        QFETCH(int, which);
        QFETCH(QString, key);
        QFETCH(QString, onText);
        QFETCH(QString, offText);
        const Switch& s = switches[which];
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        // Each pass builds a new TGlobal from the same path, so the second pass starts from the
        // file the first pass wrote.
        for (const bool on : {true, false}) {
            TGlobal g(path);
            (g.*s.set)(on);
            g.Save();
            QVERIFY(readFile(path).contains(key + QLatin1Char('=') + (on ? onText : offText) +
                                            QLatin1Char('\n')));
            QCOMPARE((TGlobal(path).*s.get)(), on);
        }
        writeFile(path, "[Judge]\n" + key + "=x\n");
        // Any text other than the key's on-text, such as "x", reads as false.
        QVERIFY(!(TGlobal(path).*s.get)());
    }

    void linesPerPageIsAWholeNumber() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        TGlobal g(path);
        // With no file, the default is 5.
        QCOMPARE(g.linesPerPage(), 5);
        g.setLinesPerPage(220);
        g.Save();
        QVERIFY(readFile(path).contains("strdyhs=220\n"));
        QCOMPARE(TGlobal(path).linesPerPage(), 220);
        writeFile(path, "[Judge]\nstrdyhs=五\n");
        // A value that is not a number, such as "五", throws ConversionError; this is checked here
        // rather than silently read as some number.
        QVERIFY_THROWS_EXCEPTION(ConversionError, TGlobal(path).linesPerPage());
    }

    void longValuesAreCut() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        TGlobal g(path);
        g.setCompanyAddress(QString(3000, QChar(u'路')));
        g.Save();
        // A 3000-character address comes back as 2047 characters after saving and reloading.
        QCOMPARE(TGlobal(path).companyAddress(), QString(2047, QChar(u'路')));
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
        g.setDbPassword(QStringLiteral("secret"));
        g.Save();
        // ReadUser and WriteUser mirror the owner bits for the current user, so they are masked
        // out. What remains must be exactly owner read and write, even when the old file was
        // readable by group and others.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(TGlobal(path).dbPassword(), QStringLiteral("secret"));
    }

    // A program folder the user can write keeps the settings beside the program.
    void writableProgramFolderKeepsItsFile() {
        QTemporaryDir dir;
        // The program folder is a fresh temporary folder, so it is writable. The ini file then
        // sits beside the program, there is no seed file, and programFolder ends with '/'.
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
        // Read and enter for everyone, with no write bits.
        const auto enterable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::ExeOther;
        const auto writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // The temporary folder keeps owner write, the program folder gets no write bits at all,
        // and the "config" parent is writable by everyone, so "config/meetingroom" can still be
        // created beneath it.
        QFile::setPermissions(dir.path(), enterable | QFile::WriteOwner);
        QFile::setPermissions(program, enterable);
        QFile::setPermissions(dir.filePath("config"), enterable | writable);
        {
            OtherUser user;
            // The program folder cannot be written, so the ini path moves to the config folder,
            // while programFolder still names the program's folder.
            const TGlobal::Place place = TGlobal::placeFor(program + "/meetingroom", config);
            QCOMPARE(place.iniFileName, config + "/meetingroom.ini");
            QCOMPARE(place.programFolder, program + '/');
            TGlobal g(place);
            // The first load is seeded from the program folder's file when there is one, and
            // otherwise gives the default server.
            QCOMPARE(g.serverName(), programFile ? QStringLiteral("10.0.0.5") : QStringLiteral("127.0.0.1"));
            g.setLastUserId(QStringLiteral("007"));
            g.Save();
            TGlobal again(place);
            // strjczy was "009" in the shipped file; the saved "007" now overrides it on reload.
            QCOMPARE(again.lastUserId(), QStringLiteral("007"));
            // The seeded server name was saved into the config file along with everything else.
            QCOMPARE(again.serverName(), g.serverName());
        }
        // This is checked after the scope ends, on the file that was written.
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
        // Empty seed and a fixed program folder. With no setting the file is "qkvDemo.db" in the
        // program folder, a relative setting is joined to that folder, and an absolute one is kept
        // as it is.
        TGlobal g(TGlobal::Place{dir.filePath("t.ini"), {}, QStringLiteral("/opt/app/")});
        QCOMPARE(g.databaseFile(), file);
        // The database connection takes its file name from the same setting.
        QCOMPARE(TDemoDM::connectionParamsFor(QStringLiteral("127.0.0.1"), g).database, file);
    }

    void unwritableFileRaisesAnError() {
        QTemporaryDir dir;
        // The parent folder does not exist. Constructing only reads, and a missing file gives
        // defaults, so the error comes from Save.
        TGlobal g(dir.filePath("missing-folder/t.ini"));
        QVERIFY_THROWS_EXCEPTION(AppError, g.Save());
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, which is enough here because no widgets are shown.
QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_global.moc"
