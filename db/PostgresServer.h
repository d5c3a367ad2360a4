// The maintenance side of a PostgreSQL server: which databases exist, creating and dropping one.
#pragma once

#include "db/ScopedConnection.h"

#include <QString>

class PostgresServer {
public:
    // Connects to the maintenance database "postgres" of the server that the parameters name
    // (their database is ignored). Throws DbError.
    explicit PostgresServer(const ConnectionParams& server);

    bool exists(const QString& name) const;
    // A new, empty UTF-8 database. Throws DbError, also when the name is not usable.
    void create(const QString& name) const;
    // Drops the database, ending the sessions still connected to it. Throws DbError.
    void drop(const QString& name) const;

    // The longest name the server keeps whole; longer names are cut, so they are refused.
    static constexpr int kMaxNameBytes = 63;

private:
    void exec(const QString& sql) const;

    ScopedConnection m_maintenance;
};
