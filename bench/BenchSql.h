// The bare SQL the benchmarks time beside the rules: plain statements on the data module's connection.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

inline QSqlDatabase database() {
    return QSqlDatabase::database(TDemoDM::democnn, false);
}

// Prepares and runs a statement with positional values, forward-only; a failure ends the benchmark.
inline QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(Dialect::prepare(sql, Dialect::kindOf(database())));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// Reads up to `limit` rows as a grid would; returns how many there were.
inline int readRows(QSqlQuery& q, int limit = 1 << 30) {
    int n = 0;
    while (n < limit && q.next()) {
        q.value(0);
        ++n;
    }
    return n;
}

inline int readRows(QSqlQuery&& q, int limit = 1 << 30) {
    return readRows(q, limit);
}
