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
// process cannot write (or whose folder it cannot write) opens read-only: it can still be read.
QSqlDatabase openConnection(const ConnectionParams& params, const QString& connectionName);

// True for a SQLite connection opened read-only.
bool isReadOnlyConnection(const QSqlDatabase& db);
