// meetingroom-dbsetup: creates the program's database, embedded (SQLite) or on a PostgreSQL server, and
// brings a server database of an older layout up to date.
#include "db/DbSetup.h"
#include "db/Layout.h"
#include "platform/data/AppError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "用法 / usage:\n"
    "  meetingroom-dbsetup sqlite FILE [--password P]\n"
    "  meetingroom-dbsetup postgres HOST PORT DATABASE USER [PASSWORD] [--password P]\n"
    "  meetingroom-dbsetup upgrade HOST PORT DATABASE USER [PASSWORD]\n"
    "upgrade: 把旧版本程序的服务器数据库升级到本程序的结构 / brings a server database of an older\n"
    "  version up to this program's layout (先备份 / back it up first)\n"
    "PASSWORD: 服务器密码，省略时取环境变量 PGPASSWORD 或提示输入 / server password; when left out,\n"
    "  taken from PGPASSWORD or asked for\n"
    "--password P: 操作员 005 的登录密码 / login password of operator 005 (默认 default \"1\")\n";

// Writes the message and then the usage text to stderr. It returns 2, so a wrong command line
// exits with 2, while a failed set-up caught in main exits with 1.
int usageError(const QString& text) {
    QTextStream(stderr) << text << "\n" << QString::fromUtf8(kUsage);
    return 2;
}

// Reads one line from the standard input after a prompt, without echo on a terminal.
QString promptHidden(const QString& prompt) {
    // The prompt goes to stderr so that stdout carries only results. The flush makes it appear
    // before the read blocks.
    QTextStream(stderr) << prompt << Qt::flush;
    termios saved{};
    // Echo is turned off only when stdin is a terminal whose settings can be read. Piped input is
    // read as it comes.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        // Only the ECHO flag is cleared, so line editing such as backspace still works while
        // typing.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        // The saved settings are put back before returning. The newline stands in for the Enter
        // key, which was not echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << "\n";
    }
    // Input that ends lines with CRLF would leave a trailing carriage return, so "secret\r"
    // becomes "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// The server password: the argument, else PGPASSWORD, else asked for, so that it need not be typed
// where the process list and the shell history show it.
QString serverPassword(const QStringList& args) {
    // Six positional arguments mean PASSWORD was given: for "postgres HOST PORT DATABASE USER
    // PASSWORD" it sits at index 5.
    if (args.size() == 6)
        return args[5];
    // A set PGPASSWORD is used without prompting.
    if (qEnvironmentVariableIsSet("PGPASSWORD"))
        return qEnvironmentVariable("PGPASSWORD");
    return promptHidden(QStringLiteral("服务器密码 / server password: "));
}

// The server that args[1..5] name: HOST PORT DATABASE USER [PASSWORD]. False for a bad port.
bool serverFrom(const QStringList& args, ConnectionParams& server) {
    bool ok = false;
    server.driver = QStringLiteral("QPSQL");
    server.host = args[1];
    // The port must parse as an integer in 1..65535, so "0", "65536" and "54x" all return false.
    // The password is read only after this check, so a bad port never prompts.
    server.port = args[2].toInt(&ok);
    if (!ok || server.port <= 0 || server.port > 65535)
        return false;
    server.database = args[3];
    server.user = args[4];
    server.password = serverPassword(args);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // The option takes a value named P. Without it, the login password of operator 005 defaults to
    // DbSetup::kDefaultAdminPassword.
    const QCommandLineOption passwordOption(QStringLiteral("password"), QString(), QStringLiteral("P"),
                                            DbSetup::kDefaultAdminPassword);
    parser.addOption(passwordOption);
    // parse() rather than process(), so an unknown option is reported through usageError with exit
    // code 2.
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    // Positional arguments exclude --password and its value, so the counts below see only the
    // command and its operands.
    const QStringList args = parser.positionalArguments();
    const QString adminPassword = parser.value(passwordOption);
    QTextStream out(stdout);
    try {
        // Exactly "sqlite FILE". Any other count falls through to the server commands or the final
        // usage error.
        if (args.size() == 2 && args[0] == QLatin1String("sqlite")) {
            DbSetup::createSqlite(args[1], adminPassword);
            out << QStringLiteral("数据库已建立 / database created: %1\n").arg(args[1]);
            return 0;
        }
        // Both server commands take HOST PORT DATABASE USER with an optional PASSWORD. Any
        // password prompt happens in serverFrom before dispatch.
        const bool serverCommand =
            (args.size() == 5 || args.size() == 6) &&
            (args[0] == QLatin1String("upgrade") || args[0] == QLatin1String("postgres"));
        ConnectionParams server;
        if (serverCommand && !serverFrom(args, server))
            return usageError(QStringLiteral("端口号无效 / invalid port: %1").arg(args[2]));
        if (serverCommand && args[0] == QLatin1String("upgrade")) {
            // Upgrade uses no admin password. Its log lines are printed before the summary of the
            // old and the current layout version.
            const DbSetup::Upgraded upgraded = DbSetup::upgrade(server);
            for (const QString& line : upgraded.log)
                out << line << "\n";
            out << QStringLiteral("数据库结构版本 %1 → %2 / layout version %1 → %2: %3 on %4:%5\n")
                       .arg(upgraded.from)
                       .arg(Layout::currentVersion())
                       .arg(server.database, server.host)
                       .arg(server.port);
            return 0;
        }
        if (serverCommand && args[0] == QLatin1String("postgres")) {
            DbSetup::createPostgres(server, adminPassword);
            out << QStringLiteral("数据库已建立 / database created: %1 on %2:%3\n")
                       .arg(server.database, server.host)
                       .arg(server.port);
            return 0;
        }
        // Reached for any other shape, for example "sqlite" with no file, or "upgrade" with four
        // arguments.
        return usageError(QStringLiteral("参数不正确 / wrong arguments"));
    } catch (const AppError& e) {
        QTextStream(stderr) << QStringLiteral("数据库设置失败 / database set-up failed:\n") << e.text()
                            << "\n";
        return 1;
    }
}
