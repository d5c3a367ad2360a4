/*
 * Manages databases on a PostgreSQL server through one connection to its "postgres" maintenance
 * database, held for the object's lifetime. exists looks the name up in pg_database with a bound
 * parameter. create and drop cannot bind it, so they check it and splice it in as a quoted
 * identifier, then run the statement unprepared.
 */
#include "db/PostgresServer.h"

#include "platform/data/AppError.h"
#include "platform/data/Query.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Keeps the caller's host and credentials but forces the driver and database, so whatever database
// the parameters name is ignored.
ConnectionParams maintenanceParams(ConnectionParams server) {
    server.driver = QStringLiteral("QPSQL");
    server.database = QStringLiteral("postgres");
    return server;
}

// The name as a quoted identifier; the name can never end the quotes early.
QString quoted(const QString& name) {
    if (name.isEmpty() || name.contains(QChar(0)))
        throw DbError(QStringLiteral("数据库名称无效"));
    // Counts UTF-8 bytes, not characters: a name of 64 bytes is refused rather than cut by the
    // server to 63.
    if (name.toUtf8().size() > PostgresServer::kMaxNameBytes)
        throw DbError(QStringLiteral("数据库名称太长（最多 %1 个字节）：%2")
                          .arg(PostgresServer::kMaxNameBytes)
                          .arg(name));
    QString inner = name;
    // Doubling each quote keeps it inside the identifier: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

PostgresServer::PostgresServer(const ConnectionParams& server) : m_maintenance(maintenanceParams(server)) {}

bool PostgresServer::exists(const QString& name) const {
    Query q(m_maintenance.name());
    q.setSql(QStringLiteral("select 1 from pg_database where datname= :name "));
    q.bind(QStringLiteral("name"), name);
    q.open();
    return !q.isEmpty();
}

void PostgresServer::create(const QString& name) const {
    exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quoted(name)));
}

void PostgresServer::drop(const QString& name) const {
    exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
}

// CREATE and DROP DATABASE cannot be prepared, so they run as plain statements.
void PostgresServer::exec(const QString& sql) const {
    QSqlQuery q(m_maintenance.database());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}
