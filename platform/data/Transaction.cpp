#include "platform/data/Transaction.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"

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

} // namespace

Transaction::Transaction(const QString& connectionName) : m_connection(connectionName) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw DbError::closedConnection(Dialect::kindOf(db) == Dialect::Kind::Postgres);
    const QSqlError error = begin(db);
    if (error.isValid())
        throw DbError::fromDriver(error.text());
    m_open = true;
}

Transaction::~Transaction() {
    if (m_open)
        QSqlDatabase::database(m_connection, false).rollback();
}

void Transaction::commit() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_open = false;
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw DbError::fromDriver(error);
    }
}
