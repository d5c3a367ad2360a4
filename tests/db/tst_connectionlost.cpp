// With the database out of reach, every operation's message says what to do: the failure that lost the
// connection and each later one on the connection it left closed.
#include "AppGlobals.h"
#include "finance/rules/Statement.h"
#include "platform/data/AppError.h"
#include "queue/rules/Topics.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The message of what the call throws; empty when it throws nothing.
QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

QString firstLine(const QString& message) {
    return message.section(QLatin1Char('\n'), 0, 0);
}

// A port nobody listens on.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class TestConnectionLost : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppGlobals>(); }
    void cleanup() { m_app.reset(); }

    void everyMessageSaysWhatToDo_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cannot connect") << "cannot connect";
        QTest::newRow("server ends the session") << "session ended";
    }
    void everyMessageSaysWhatToDo() {
        QFETCH(QString, how);
        const bool server = m_app->db->kind() == Dialect::Kind::Postgres;
        QString first;
        if (how == QLatin1String("cannot connect")) {
            ConnectionParams params = m_app->db->params();
            if (server) {
                params.port = closedPort();
            } else {
                // A file that is no database: the embedded database's way of not being reached.
                params.database = m_app->db->folder() + QStringLiteral("/other.db");
                QFile other(params.database);
                QVERIFY(other.open(QIODevice::WriteOnly));
                other.write(QByteArray(4096, 'x'));
            }
            first = failureOf([&] { m_app->dm->ConnectWith(params); });
        } else {
            if (!server)
                QSKIP("only a server ends a session");
            QSqlDatabase other = m_app->db->openConnection(QStringLiteral("other"));
            QSqlQuery end(other);
            QVERIFY(
                end.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                        "where datname = current_database() and pid <> pg_backend_pid()")));
            first = failureOf([this] { AddTopic(*m_app->dm, QStringLiteral("预算")); });
        }
        const QString later =
            server ? QStringLiteral("无法连接数据库服务器。请检查服务器是否开启、网络是否连通。")
                   : QStringLiteral("无法打开数据库文件。请检查文件是否存在、所在文件夹能否访问。");
        QVERIFY2(firstLine(first).contains(QStringLiteral("。请")), qPrintable(first));
        const QString second = failureOf([this] { AddTopic(*m_app->dm, QStringLiteral("预算")); });
        const QString third = failureOf([this] { CurrentStatementId(*m_app->dm); });
        QCOMPARE(firstLine(second), later);
        QCOMPARE(firstLine(third), later);
    }

private:
    std::unique_ptr<AppGlobals> m_app;
};

QTEST_MAIN(TestConnectionLost)
#include "tst_connectionlost.moc"
