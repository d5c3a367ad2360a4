// Creating a complete database for the program: every table, its indexes and the required rows
// (the display line '1', the single rows of the announcer tables and the super operator 005).
#pragma once

#include "platform/data/Connection.h"

#include <QString>
#include <QStringList>

namespace DbSetup {

// The login password that operator 005 gets when the installer names none.
inline const QString kDefaultAdminPassword = QStringLiteral("1");

// The schema scripts built into the program.
inline const QString kSqliteSchema = QStringLiteral(":/db/schema-sqlite.sql");
inline const QString kPostgresSchema = QStringLiteral(":/db/schema-postgres.sql");

// The statements of a schema script (a file or resource path), in order: split at the ';' that ends a
// line, a trigger's BEGIN ... END block kept whole, comment lines between statements dropped.
QStringList scriptStatements(const QString& schema);

// Creates the embedded database in a new file from the schema script (a file or resource path).
// Refuses a file that exists; a failure removes the file again. Throws AppError (DbError when
// the database refuses).
void createSqlite(const QString& fileName, const QString& adminPassword,
                  const QString& schema = kSqliteSchema);

// Creates the database server.database on the PostgreSQL server that server names, logging in as
// server.user, from the schema script. Refuses a database that exists; a failure drops the database
// again. Throws AppError (DbError when the database refuses).
void createPostgres(const ConnectionParams& server, const QString& adminPassword,
                    const QString& schema = kPostgresSchema);

// What an upgrade found and did: the version the database had and the upgrade's log.
struct Upgraded {
    int from = 0;
    QStringList log;
};
// Brings the database that params name up to the current layout (see Layout::upgrade). Refuses what
// is not a database of this program and a newer layout. Throws DbError.
Upgraded upgrade(const ConnectionParams& params);

} // namespace DbSetup
