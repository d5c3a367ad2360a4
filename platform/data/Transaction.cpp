#include "platform/data/Transaction.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(const QString& connectionName, Mode mode) : m_connection(connectionName) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (mode == Mode::Write && Dialect::kindOf(db) == Dialect::Kind::Sqlite) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(begin.lastError().text());
    } else if (!db.transaction()) {
        throw DbError(db.lastError().text());
    }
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
        throw DbError(error);
    }
}
