// The finance rules' table lock and the typed nulls they bind; statements through RuleQuery.
#pragma once

#include "bills/rules/RuleQuery.h"
#include "platform/data/AppError.h"

#include <QMetaType>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Waits for the table's write lock inside the running transaction (SQLite holds it from the start).
// A lock is not a statement that can be prepared: it runs directly. Throws DbError.
inline void LockTable(const TDemoDM& dm, const QString& table) {
    const QString sql = Dialect::lockTableSql(RuleDialect(dm), table);
    QSqlQuery q(QSqlDatabase::database(dm.connectionName(), false));
    if (!sql.isEmpty() && !q.exec(sql))
        throw DbError::fromDriver(q.lastError().text());
}

inline QVariant NullNumber() {
    return QVariant(QMetaType::fromType<double>());
}
inline QVariant NullText() {
    return QVariant(QMetaType::fromType<QString>());
}
