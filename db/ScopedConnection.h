// A database connection of its own for one piece of work, closed and removed when the work ends.
#pragma once

#include "platform/data/Connection.h"

#include <QSqlDatabase>
#include <QString>

class ScopedConnection {
public:
    // Opens a connection under a name no one else uses. Throws DbError.
    explicit ScopedConnection(const ConnectionParams& params);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    const QString& name() const { return m_name; }
    QSqlDatabase database() const;

private:
    QString m_name;
};
