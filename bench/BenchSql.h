// The bare SQL the benchmarks time beside the rules: plain statements on the data module's connection.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

// Reads up to `limit` rows as a grid would, every column of each; returns how many there were.
inline int readRows(QSqlQuery& q, int limit = 1 << 30) {
    int n = 0;
    int columns = -1;
    while (n < limit && q.next()) {
        if (columns < 0)
            columns = q.record().count();
        for (int column = 0; column < columns; ++column)
            q.value(column);
        ++n;
    }
    return n;
}

inline int readRows(QSqlQuery&& q, int limit = 1 << 30) {
    return readRows(q, limit);
}

// One statement prepared once and run with new values many times, as a rule runs a statement per row.
class Prepared {
public:
    explicit Prepared(const QString& sql) : m_query(database()) {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(Dialect::prepare(sql, Dialect::kindOf(database()))))
            qFatal("%s: %s", qPrintable(sql), qPrintable(m_query.lastError().text()));
    }
    QSqlQuery& run(const QVariantList& binds) {
        for (int i = 0; i < binds.size(); ++i)
            m_query.bindValue(i, binds[i]);
        if (!m_query.exec())
            qFatal("%s", qPrintable(m_query.lastError().text()));
        return m_query;
    }

private:
    QSqlQuery m_query;
};

// Reads the first `rows` rows of a select the way a grid shows them: one statement that asks for no
// more (and so is planned for them). Returns how many there were.
inline int firstRows(const QString& sql, const QVariantList& binds, int rows) {
    return readRows(exec(sql + QStringLiteral(" limit %1").arg(rows), binds));
}
