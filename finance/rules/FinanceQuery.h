// Statements of the finance rules, on the connection the caller names, and the typed nulls they bind.
#pragma once

#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

#include <QMetaType>
#include <QSqlDatabase>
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
inline void LockTable(const QString& connection, const QString& table) {
    const QString sql = Dialect::lockTableSql(FinanceDialect(connection), table);
    if (!sql.isEmpty())
        FinanceQuery(connection, sql).exec();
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
