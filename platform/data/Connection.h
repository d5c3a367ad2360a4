// Opening a database connection from its parameters.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct ConnectionParams {
    QString driver;   // "QSQLITE" or "QPSQL"
    QString host;     // PostgreSQL only
    int port = 0;     // PostgreSQL only
    QString database; // the file for SQLite
    QString user;
    QString password;
};

// How long a SQLite connection waits for another connection's write lock.
constexpr int kSqliteBusyTimeoutMs = 60000;

// Opens (or reopens) the named connection. Throws DbError with the driver's text. A SQLite file this
// process cannot write (or whose folder it cannot write) opens read-only: it can still be read. Opening
// writes nothing into the file: what it is is read first (see useWriteAheadLog).
QSqlDatabase openConnection(const ConnectionParams& params, const QString& connectionName);

// Puts a writable SQLite database into WAL journal mode, for good (the file's header records it): a
// reader never blocks a writer and a writer never blocks a reader. It needs every desk on one machine
// (shared memory): desks on several machines share the server database. Called only on a file known to
// be this program's. Throws DbError.
void useWriteAheadLog(const QSqlDatabase& db);

// True for a SQLite connection opened read-only.
bool isReadOnlyConnection(const QSqlDatabase& db);
