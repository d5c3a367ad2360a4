/*
 * Picks the database kind from MR_TEST_DB when a TestDb is built, then creates either a SQLite
 * file inside its temporary folder or a uniquely named server database from the MR_PG_* variables.
 * Every connection opened through openConnection is remembered by name, so the destructor can
 * close and remove each one before it drops a server database. applyTo writes the same place and
 * credentials into the program's settings.
 */
#include "TestDb.h"

#include "app/rules/Global.h"
#include "db/DbSetup.h"
#include "db/PostgresServer.h"
#include "platform/data/AppError.h"

#include <QFileInfo>
#include <QUuid>
#include <QtGlobal>

namespace {

// An unset variable means sqlite. Any other value throws, so a misspelt kind fails the run instead
// of quietly testing SQLite.
Dialect::Kind kindFromEnvironment() {
    const QString name = qEnvironmentVariable("MR_TEST_DB", QStringLiteral("sqlite"));
    if (name == QLatin1String("sqlite"))
        return Dialect::Kind::Sqlite;
    if (name == QLatin1String("postgres"))
        return Dialect::Kind::Postgres;
    throw AppError(QStringLiteral("MR_TEST_DB must be sqlite or postgres, not '%1'").arg(name));
}

QString requiredVariable(const char* name) {
    const QString value = qEnvironmentVariable(name);
    // An empty value counts as unset.
    if (value.isEmpty())
        throw AppError(QStringLiteral("MR_TEST_DB=postgres needs %1 (see tools/pg-test-server.sh)")
                           .arg(QLatin1String(name)));
    return value;
}

ConnectionParams serverFromEnvironment() {
    ConnectionParams p;
    p.driver = QStringLiteral("QPSQL");
    p.host = requiredVariable("MR_PG_HOST");
    bool ok = false;
    // A value such as "54x" sets ok to false and throws, rather than connecting to port 0.
    p.port = requiredVariable("MR_PG_PORT").toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("MR_PG_PORT is not a port number"));
    p.user = requiredVariable("MR_PG_USER");
    p.password = requiredVariable("MR_PG_PASSWORD");
    // Unique per instance, so tests running side by side never meet.
    p.database = QStringLiteral("mrtest_") + QUuid::createUuid().toString(QUuid::Id128);
    return p;
}

} // namespace

TestDb::TestDb() : m_kind(kindFromEnvironment()) {
    if (!m_dir.isValid())
        throw AppError(QStringLiteral("cannot create a temporary folder: %1").arg(m_dir.errorString()));
    if (m_kind == Dialect::Kind::Sqlite) {
        m_params.driver = QStringLiteral("QSQLITE");
        m_params.database = m_dir.filePath(QStringLiteral("qkvDemo.db"));
        DbSetup::createSqlite(m_params.database, DbSetup::kDefaultAdminPassword);
    } else {
        m_params = serverFromEnvironment();
        DbSetup::createPostgres(m_params, DbSetup::kDefaultAdminPassword);
    }
}

TestDb::~TestDb() {
    // Connections are closed before the drop, because PostgreSQL refuses to drop a database that
    // still has sessions.
    for (const QString& name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (m_kind != Dialect::Kind::Postgres)
        return;
    // A failed drop only warns, since an exception leaving a destructor would end the program.
    try {
        PostgresServer(m_params).drop(m_params.database);
    } catch (const AppError& e) {
        qWarning("TestDb: could not drop %s: %s", qPrintable(m_params.database), qPrintable(e.text()));
    }
}

void TestDb::applyTo(TGlobal& settings) const {
    const QString iniName = QFileInfo(settings.iniFileName()).fileName();
    // The settings keep their ini file name, so "/etc/app.ini" becomes <folder>/app.ini. The
    // program folder is given with a trailing slash.
    settings.setPlace({m_dir.filePath(iniName.isEmpty() ? QStringLiteral("meetingroom.ini") : iniName),
                       {},
                       m_dir.path() + QLatin1Char('/')});
    if (m_kind == Dialect::Kind::Sqlite) {
        settings.setServerName(QStringLiteral("127.0.0.1"));
        settings.setDbDriver(QStringLiteral("auto"));
        return;
    }
    settings.setServerName(m_params.host);
    settings.setDbDriver(QStringLiteral("postgres"));
    settings.setDbPort(QString::number(m_params.port));
    settings.setDbName(m_params.database);
    settings.setDbUser(m_params.user);
    settings.setDbPassword(m_params.password);
}

QSqlDatabase TestDb::openConnection(const QString& name) {
    // Each name is recorded once, so reopening a connection does not remove it twice.
    if (!m_connections.contains(name))
        m_connections.append(name);
    return ::openConnection(m_params, name);
}
