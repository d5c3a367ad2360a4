// Statements of the finance rules, on the connection the caller names, and the typed nulls they bind.
#pragma once

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

inline Query FinanceQuery(const QString& connection, const QString& sql) {
    Query q(connection);
    q.setSql(sql);
    return q;
}

inline Dialect::Kind FinanceDialect(const QString& connection) {
    return Dialect::kindOf(QSqlDatabase::database(connection, false));
}

// Waits for the table's write lock inside the running transaction (SQLite holds it from the start).
// A lock is not a statement that can be prepared: it runs directly. Throws DbError.
inline void LockTable(const QString& connection, const QString& table) {
    const QString sql = Dialect::lockTableSql(FinanceDialect(connection), table);
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!sql.isEmpty() && !q.exec(sql))
        throw DbError::fromDriver(q.lastError().text());
}

// A text column's value: a missing text is written as empty text, never NULL.
inline QVariant TextValue(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

inline QVariant NullNumber() {
    return QVariant(QMetaType::fromType<double>());
}
inline QVariant NullText() {
    return QVariant(QMetaType::fromType<QString>());
}
