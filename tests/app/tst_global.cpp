// The settings store: defaults, the ini file's section and key rules, and saving.
#include "app/rules/Global.h"
#include "platform/data/AppError.h"

#include <QFile>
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
        QTest::newRow("three-letter extension") << "/opt/app/queue.exe" << "/opt/app/queue.ini";
        QTest::newRow("four-letter extension loses four characters") << "/opt/app/abc.prog" << "/opt/app/abc..ini";
        QTest::newRow("no extension") << "/opt/app/meetingroom" << "/opt/app/meetingroom.ini";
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
        const QStringList expectedOrder = {"str_zg", "str_kj", "str_skr", "str_bt", "str_qy", "strdyf", "strdyfs1",
                                           "strdyfs2", "str_gsmc", "str_gsdh", "str_gsdz", "strdyhs", "stra2",
                                           "strdjjy", "strautopath", "strjskfs", "strjtp", "strjczy", "strdyem",
                                           "s_savedy", "s_dyfs", "ss_xsd", "stryyk", "stryysd", "ss_qz", "ss_hz",
                                           "ss_yydx", "server_name", "ss_hzt", "ss_kgs", "ss_tf"};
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

    void unwritableFileRaisesAnError() {
        QTemporaryDir dir;
        TGlobal g(dir.filePath("missing-folder/t.ini"));
        QVERIFY_THROWS_EXCEPTION(AppError, g.Save());
    }
};

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_global.moc"
