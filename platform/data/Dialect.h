// The few differences between the embedded SQLite database and the PostgreSQL server database.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Dialect {

enum class Kind { Sqlite, Postgres };

Kind kindOf(const QSqlDatabase& db);

// Adapts a statement written once for both databases: LIKE ignores case on both.
QString prepare(const QString& sql, Kind kind);

} // namespace Dialect
