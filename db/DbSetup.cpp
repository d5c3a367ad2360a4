/*
 * Creates a new database of the program or upgrades an existing one. A schema script is split into
 * statements, which run in one transaction together with the super operator's row and the stamp of
 * the current layout version. The SQLite and PostgreSQL paths differ in how they refuse an
 * existing database and how they clean up after a failure. upgrade checks the layout it finds
 * before handing the connection to Layout::upgrade.
 */
#include "db/DbSetup.h"

#include "db/Layout.h"
#include "db/PostgresServer.h"
#include "db/ScopedConnection.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/security/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace DbSetup {

namespace {

QString readScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到数据库结构文件 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Splits the script line by line. Outside a BEGIN block a statement ends at a line ending in ';';
// inside one it ends only at a line that reads END;. For "create table a (x int);" the statement
// is "create table a (x int)". The lines "create trigger t ...", "BEGIN", "update b set y=1;",
// "END;" become one statement ending in END.
QStringList statementsOf(const QString& script) {
    QStringList statements;
    QString current;
    bool inBlock = false;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        // Blank lines and -- lines are dropped only between statements; inside a statement they
        // stay in its text.
        if (current.isEmpty() && (text.isEmpty() || text.startsWith(QLatin1String("--"))))
            continue;
        current += line + QLatin1Char('\n');
        if (text.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
            inBlock = true;
        const bool ends = inBlock ? text.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0
                                  : text.endsWith(QLatin1Char(';'));
        if (ends) {
            current = current.trimmed();
            // Drops the final ';', which trimming has left as the last character.
            current.chop(1);
            statements.append(current);
            current.clear();
            inBlock = false;
        }
    }
    // Text after the last ';' still becomes a statement.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

// The super operator, with every right and a hashed password.
void addAdministrator(const QString& connection, const QString& password) {
    Query q(connection);
    q.setSql(QStringLiteral("insert into zgxxb(py,zgxm,bz,mm,qxmc) values(:py,:zgxm,:bz,:mm,:qxmc)"));
    q.bind(QStringLiteral("py"), QStringLiteral("005"));
    q.bind(QStringLiteral("zgxm"), QStringLiteral("系统管理员"));
    q.bind(QStringLiteral("bz"), QStringLiteral("管理员"));
    q.bind(QStringLiteral("mm"), PasswordHash::hash(password));
    q.bind(QStringLiteral("qxmc"), QStringLiteral("所有|"));
    q.exec();
}

// Runs the schema and adds the operator in one transaction: a failure leaves no table behind.
void createSchema(const ScopedConnection& connection, const QString& schema, const QString& adminPassword) {
    Transaction transaction(connection.name());
    {
        QSqlQuery q(connection.database());
        // DDL cannot be prepared on every driver, so the script's statements run as they stand.
        for (const QString& statement : scriptStatements(schema)) {
            if (!q.exec(statement))
                throw DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(),
                                                           statement.section(QLatin1Char('\n'), 0, 0)));
        }
    }
    addAdministrator(connection.name(), adminPassword);
    // A new database is stamped with the current layout version, so opening it needs no upgrade.
    Layout::stampCurrent(connection.database());
    transaction.commit();
}

} // namespace

QStringList scriptStatements(const QString& schema) {
    return statementsOf(readScript(schema));
}

void createSqlite(const QString& fileName, const QString& adminPassword, const QString& schema) {
    // Creating the file exclusively is the refusal: an existing file is never opened for writing.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(fileName))
            throw DbError(QStringLiteral("数据库文件已存在，不会覆盖：%1").arg(fileName));
        throw DbError(QStringLiteral("无法创建数据库文件 %1：%2").arg(fileName, file.errorString()));
    }
    // Closed again at once: the file now exists, and the connection opens it.
    file.close();
    try {
        ConnectionParams params;
        params.driver = QStringLiteral("QSQLITE");
        params.database = fileName;
        // The connection lives inside the try block, so it is gone before the catch removes the
        // file and its journal, WAL and shared-memory files.
        const ScopedConnection connection(params);
        createSchema(connection, schema, adminPassword);
        useWriteAheadLog(connection.database());
    } catch (...) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(fileName + QLatin1String(suffix));
        throw;
    }
}

void createPostgres(const ConnectionParams& server, const QString& adminPassword, const QString& schema) {
    const QString name = server.database;
    const PostgresServer maintenance(server);
    if (maintenance.exists(name))
        throw DbError(QStringLiteral("数据库 %1 已存在，不会覆盖").arg(name));
    maintenance.create(name);
    try {
        ConnectionParams params = server;
        params.driver = QStringLiteral("QPSQL");
        const ScopedConnection connection(params);
        createSchema(connection, schema, adminPassword);
    } catch (const AppError& e) {
        // If the drop fails, the error is replaced with one that names both failures; otherwise
        // the first error is rethrown.
        try {
            maintenance.drop(name);
        } catch (const AppError& dropError) {
            throw DbError(
                QStringLiteral("%1\n已建立的数据库 %2 无法删除：%3").arg(e.text(), name, dropError.text()));
        }
        throw;
    }
}

Upgraded upgrade(const ConnectionParams& params) {
    const ScopedConnection connection(params);
    const Layout::Found found = Layout::inspect(connection.database());
    if (!found.ours)
        throw DbError(QStringLiteral("数据库 %1 不是本程序的数据库").arg(params.database));
    if (found.version > Layout::currentVersion())
        throw DbError(Layout::newerMessage(found.version));
    // When the database is already current, Layout::upgrade returns an empty log.
    return {found.version, Layout::upgrade(connection.name())};
}

} // namespace DbSetup
