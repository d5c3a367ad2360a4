// meetingroom-dbsetup: creates the program's database, embedded (SQLite) or on a PostgreSQL server.
#include "db/DbSetup.h"
#include "platform/data/AppError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const kUsage =
    "用法 / usage:\n"
    "  meetingroom-dbsetup sqlite FILE [--password P]\n"
    "  meetingroom-dbsetup postgres HOST PORT DATABASE USER PASSWORD [--password P]\n"
    "--password P: 操作员 005 的登录密码 / login password of operator 005 (默认 default \"1\")\n";

int usageError(const QString& text) {
    QTextStream(stderr) << text << "\n" << QString::fromUtf8(kUsage);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption passwordOption(QStringLiteral("password"), QString(), QStringLiteral("P"),
                                            DbSetup::kDefaultAdminPassword);
    parser.addOption(passwordOption);
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments();
    const QString adminPassword = parser.value(passwordOption);
    QTextStream out(stdout);
    try {
        if (args.size() == 2 && args[0] == QLatin1String("sqlite")) {
            DbSetup::createSqlite(args[1], adminPassword);
            out << QStringLiteral("数据库已建立 / database created: %1\n").arg(args[1]);
            return 0;
        }
        if (args.size() == 6 && args[0] == QLatin1String("postgres")) {
            bool ok = false;
            ConnectionParams server;
            server.driver = QStringLiteral("QPSQL");
            server.host = args[1];
            server.port = args[2].toInt(&ok);
            if (!ok || server.port <= 0 || server.port > 65535)
                return usageError(QStringLiteral("端口号无效 / invalid port: %1").arg(args[2]));
            server.database = args[3];
            server.user = args[4];
            server.password = args[5];
            DbSetup::createPostgres(server, adminPassword);
            out << QStringLiteral("数据库已建立 / database created: %1 on %2:%3\n")
                       .arg(server.database, server.host)
                       .arg(server.port);
            return 0;
        }
        return usageError(QStringLiteral("参数不正确 / wrong arguments"));
    } catch (const AppError& e) {
        QTextStream(stderr) << QStringLiteral("建立数据库失败 / database set-up failed:\n") << e.text()
                            << "\n";
        return 1;
    }
}
