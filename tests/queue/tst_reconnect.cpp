// A call while the database server is down, and the next call after it is back, against a server of
// this test's own (stopping the server that the other tests share would break them).
#include "Controls.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "db/DbSetup.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/ui/MessageBox.h"
#include "queue/QueuePanel.h"
#include "queue/rules/WaitingList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Each test function shares one PostgreSQL server that this class owns, kept in a temporary
// folder: initTestCase starts it and builds the data module and panel on it, and cleanupTestCase
// removes both before stopping it.
class TestReconnect : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The server's data folder. It sits inside dir, so it is deleted along with the temporary
    // directory.
    QString serverDir;
    // Chosen once by freePort and given both to the script and to the connection settings, so both
    // sides use the same port.
    int port = 0;
    std::unique_ptr<TGlobal> settings;
    std::unique_ptr<TDemoDM> dm;
    Session session;
    // Built from dm, settings and session, so cleanupTestCase resets it before any of them.
    std::unique_ptr<QueuePanel> panel;

    // Runs the test-server script; on failure the script's output says why.
    QString server(const QString& command) {
        QProcess p;
        // With the channels merged, readAll on failure returns the script's error output and
        // normal output together.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This password must equal params.password in initTestCase, or the connection is refused.
        env.insert(QStringLiteral("MR_PG_PASSWORD"), QStringLiteral("reconnect-test"));
        p.setProcessEnvironment(env);
        // The script's path comes from MR_SOURCE_DIR. Its arguments are the command, the data
        // folder and the port.
        p.start(QStringLiteral("bash"),
                {qEnvironmentVariable("MR_SOURCE_DIR") + QStringLiteral("/tools/pg-test-server.sh"), command,
                 serverDir, QString::number(port)});
        // A script that hangs for 60 seconds becomes an error message instead of blocking the
        // whole run.
        if (!p.waitForFinished(60000))
            return QStringLiteral("%1 did not finish").arg(command);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("%1 failed: %2").arg(command, QString::fromLocal8Bit(p.readAll()));
        // Callers treat an empty string as success and pass any other text to QVERIFY2.
        return {};
    }

    // A port nobody listens on now.
    static int freePort() {
        QTcpServer probe;
        // With no port given, the system picks a free one. The probe closes when the function
        // returns, so the port is free only until someone else takes it.
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // Types a topic and a text and clicks the button, as a user would, so the tests have entries
    // to call before the server goes down.
    void registerEntry(const QString& topic, const QString& text) {
        control<QComboBox>(panel.get(), QStringLiteral("cbyt"))->setEditText(topic);
        control<QLineEdit>(panel.get(), QStringLiteral("Edit50"))->setText(text);
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn71"))->click();
    }

private Q_SLOTS:
    void initTestCase() {
        // The server runs as its own user, which must reach its folder.
        QFile::setPermissions(dir.path(),
                              QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther);
        // The subfolder does not exist yet. The script is given it as the folder for the server's
        // data.
        serverDir = dir.filePath(QStringLiteral("pg"));
        port = freePort();
        const QString started = server(QStringLiteral("start"));
        QVERIFY2(started.isEmpty(), qPrintable(started));

        ConnectionParams params;
        params.driver = QStringLiteral("QPSQL");
        params.host = QStringLiteral("127.0.0.1");
        params.port = port;
        params.user = QStringLiteral("sa");
        params.password = QStringLiteral("reconnect-test");
        params.database = QStringLiteral("mr_reconnect");
        // Prepares the mr_reconnect database on the new server before anything connects to it.
        DbSetup::createPostgres(params, DbSetup::kDefaultAdminPassword);

        // The ini file is kept in the temporary folder, so the test never touches real settings.
        settings = std::make_unique<TGlobal>(dir.filePath(QStringLiteral("meetingroom.ini")));
        settings->setServerName(params.host);
        settings->setDbDriver(QStringLiteral("postgres"));
        settings->setDbPort(QString::number(port));
        settings->setDbName(params.database);
        settings->setDbUser(params.user);
        settings->setDbPassword(params.password);
        dm = std::make_unique<TDemoDM>();
        dm->Connect(settings->serverName(), *settings);
        // Every message box gets the answer true, so no dialog waits for a user.
        Msg::setHandler([](Msg::Kind, const QString&, const QString&) { return true; });
        panel = std::make_unique<QueuePanel>(*dm, *settings, session);
        // Entries registered through registerEntry take this date, which is today.
        control<DateField>(panel.get(), QStringLiteral("Edit55"))
            ->setText(Convert::dateText(Convert::today()));
    }

    // The panel and data module are released while the server still runs. The stop result is
    // ignored, because nothing can be done about it during teardown.
    void cleanupTestCase() {
        panel.reset();
        dm.reset();
        settings.reset();
        Msg::setHandler({});
        server(QStringLiteral("stop"));
    }

    void callWhileTheServerIsDownThenAfterItReturns() {
        registerEntry(QStringLiteral("财务部"), QStringLiteral("张三"));
        registerEntry(QStringLiteral("人事部"), QStringLiteral("李四"));

        const QString stopped = server(QStringLiteral("stop"));
        QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
        // Every call says what to do, not only the first: the later ones find the connection closed.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            try {
                // Each attempt must throw a DbError whose text starts with the connection message.
                // If there is no exception, the test fails at QFAIL. Any other std::exception
                // fails with its what() text.
                panel->N7Click();
                QFAIL("a call without a server must fail");
            } catch (const DbError& e) {
                QVERIFY2(e.text().startsWith(
                             QStringLiteral("无法连接数据库服务器。请检查服务器是否开启、网络是否连通。")),
                         qPrintable(e.text()));
            } catch (const std::exception& e) {
                QFAIL(
                    qPrintable(QStringLiteral("not a database error: ") + QString::fromLocal8Bit(e.what())));
            }
        }

        const QString restarted = server(QStringLiteral("restart"));
        QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
        // There is no explicit reconnect. The first call after the restart has to reconnect by
        // itself, and the two calls return the two topics in the order they were registered.
        panel->N7Click();
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("财务部"));
        panel->N7Click();
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("人事部"));
    }

    // A move is the first operation after a restart: it reconnects like every other.
    void moveAfterTheServerRestarted() {
        registerEntry(QStringLiteral("甲"), QStringLiteral("一"));
        registerEntry(QStringLiteral("乙"), QStringLiteral("二"));
        const QString stopped = server(QStringLiteral("stop"));
        QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
        const QString restarted = server(QStringLiteral("restart"));
        QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
        // Row 0 holds the first topic registered. After N18Click the list is reloaded from the
        // database, so the check reads stored data rather than the old rows.
        dm->qwcx.setCurrentRow(0);
        panel->N18Click();
        LoadTodayWaitingList(*dm);
        QCOMPARE(dm->qwcx.text(QStringLiteral("dqyt")), QStringLiteral("乙"));
    }
};

// Generates main, which creates the application object that the widgets need.
QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
