#include "platform/data/Transaction.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQLite takes its write lock at the start: a deferred transaction that reads first can be refused
// with "database is locked" when it comes to write while another desk holds the file.
// Returns the driver's error, or none.
QSqlError begin(QSqlDatabase& db) {
    if (Dialect::kindOf(db) != Dialect::Kind::Sqlite)
        return db.transaction() ? QSqlError() : db.lastError();
    QSqlQuery q(db);
    return q.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : q.lastError();
}

QHash<QString, int>& openTransactions() {
    static thread_local QHash<QString, int> open; // a connection lives in one thread
    return open;
}

} // namespace

bool Transaction::isOpenOn(const QString& connectionName) {
    return openTransactions().value(connectionName) > 0;
}

void Transaction::end() {
    m_open = false;
    --openTransactions()[m_connection];
}

Transaction::Transaction(const QString& connectionName) : m_connection(connectionName) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw DbError::closedConnection(Dialect::kindOf(db) == Dialect::Kind::Postgres);
    const QSqlError error = begin(db);
    if (error.isValid())
        throw DbError::fromDriver(error.text());
    m_open = true;
    ++openTransactions()[m_connection];
}

Transaction::~Transaction() {
    if (m_open) {
        end();
        QSqlDatabase::database(m_connection, false).rollback();
    }
}

void Transaction::commit() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    end();
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw DbError::fromDriver(error);
    }
}
