// Statements of the rules, on the connection of the data module the caller passes.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/PinyinKey.h"
#include "platform/data/Query.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

inline Query RuleQuery(const TDemoDM& dm, const QString& sql) {
    Query q(dm.connectionName());
    q.setSql(sql);
    return q;
}

inline Dialect::Kind RuleDialect(const TDemoDM& dm) {
    return Dialect::kindOf(QSqlDatabase::database(dm.connectionName(), false));
}

// A text column's value: a missing or empty box is written as empty text, never NULL.
inline QVariant Text(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// A text column in pinyin order on the data module's database, for ORDER BY.
inline QString PinyinOrder(const TDemoDM& dm, const QString& column) {
    return Dialect::pinyinOrder(column, RuleDialect(dm));
}

// A text column of a list read in batches in pinyin order, under an alias (see Dialect::pinyinListOrder).
inline Dialect::OrderTerm PinyinListOrder(const TDemoDM& dm, const QString& column, const QString& alias) {
    return Dialect::pinyinListOrder(column, alias, RuleDialect(dm));
}

// The pinyin sort key of the values on the data module's database, kept beside the names they are.
inline QByteArray SortKey(const TDemoDM& dm, const QVariantList& texts) {
    return pinyinSortKey(texts, RuleDialect(dm));
}

// A sort key column for ORDER BY after a filter that keeps few rows, on the data module's database.
inline QString KeyOrderAfterFilter(const TDemoDM& dm, const QString& column) {
    return Dialect::keyOrderAfterFilter(column, RuleDialect(dm));
}

// Waits for the table's write lock inside the running transaction (SQLite holds it from the start).
// A lock is not a statement that can be prepared: it runs directly. Throws DbError.
inline void LockTable(const TDemoDM& dm, const QString& table) {
    const QString sql = Dialect::lockTableSql(RuleDialect(dm), table);
    QSqlQuery q(QSqlDatabase::database(dm.connectionName(), false));
    if (!sql.isEmpty() && !q.exec(sql))
        throw DbError::fromDriver(q.lastError().text());
}

// Typed nulls to bind where a number or a text column is left empty.
inline QVariant NullNumber() {
    return QVariant(QMetaType::fromType<double>());
}
inline QVariant NullText() {
    return QVariant(QMetaType::fromType<QString>());
}
