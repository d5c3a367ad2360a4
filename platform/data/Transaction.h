// One transaction over a connection for an operation made of several statements: commit() keeps the
// work; leaving the scope without it (an error was thrown) rolls everything back.
#pragma once

#include <QString>

class Transaction {
public:
    // Throws DbError when the transaction cannot be started.
    explicit Transaction(const QString& connectionName);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the database refuses the commit (then nothing was kept).
    void commit();

private:
    QString m_connection;
    bool m_open = false;
};
