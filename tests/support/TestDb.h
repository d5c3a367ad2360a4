// A fresh, complete database for one test, of the kind MR_TEST_DB names ("sqlite", the default, or
// "postgres" on the server of MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD), in a fresh
// temporary folder that serves as the program folder. Operator 005's password is "1".
#pragma once

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TGlobal;

class TestDb {
public:
    // Creates the folder and the database. Throws AppError with the reason.
    TestDb();
    // Closes the connections opened through openConnection, drops a server database and removes
    // the folder.
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    Dialect::Kind kind() const { return m_kind; }
    // The program folder, without a trailing slash; the SQLite database is its file qkvDemo.db.
    QString folder() const { return m_dir.path(); }
    ConnectionParams params() const { return m_params; }

    // Points the settings at this database, so that TDemoDM::Connect(settings.serverName()) reaches it,
    // and moves their ini file into folder(), which thereby becomes their program folder.
    void applyTo(TGlobal& settings) const;

    // Opens (or reopens) a plain connection of the given name to this database.
    QSqlDatabase openConnection(const QString& name);

private:
    Dialect::Kind m_kind;
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    QStringList m_connections;
};
