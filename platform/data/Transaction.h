// One transaction over a connection for an operation made of several statements: commit() keeps the
// work; leaving the scope without it (an error was thrown) rolls everything back.
#pragma once

#include <QString>

class Transaction {
public:
    // Deferred takes locks as the statements need them; Write takes the write lock at once (on SQLite
    // BEGIN IMMEDIATE), so work that reads and then writes never fails half-way on a lock upgrade.
    enum class Mode { Deferred, Write };
    // Throws DbError when the transaction cannot be started.
    explicit Transaction(const QString& connectionName, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the database refuses the commit (then nothing was kept).
    void commit();

private:
    QString m_connection;
    bool m_open = false;
};
