// A statement of its own for a bill rule, on the data module's connection.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"
#include "platform/data/PinyinKey.h"
#include "platform/data/Query.h"

inline Query RuleQuery(const QString& sql) {
    Query q(TDemoDM::democnn);
    q.setSql(sql);
    return q;
}

// A box text as a statement value: an empty box is an empty text, never NULL.
inline QVariant Text(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// A text column in pinyin order on the data module's database, for ORDER BY.
inline QString PinyinOrder(const QString& column) {
    return Dialect::pinyinOrder(column, Dialect::kindOf(QSqlDatabase::database(TDemoDM::democnn, false)));
}

// The pinyin sort key of the values on the data module's database, kept beside the names they are.
inline QByteArray SortKey(const QVariantList& texts) {
    return pinyinSortKey(texts, Dialect::kindOf(QSqlDatabase::database(TDemoDM::democnn, false)));
}

// A sort key column for ORDER BY after a filter that keeps few rows, on the data module's database.
inline QString KeyOrderAfterFilter(const QString& column) {
    return Dialect::keyOrderAfterFilter(column,
                                        Dialect::kindOf(QSqlDatabase::database(TDemoDM::democnn, false)));
}
