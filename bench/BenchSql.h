// The bare SQL the benchmarks time beside the rules: plain statements on the data module's connection.
#pragma once

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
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

// The statement with each "?" replaced by its value written as a literal by the driver, for a cursor
// declaration (which the server does not prepare).
inline QString withLiterals(const QString& sql, const QVariantList& binds) {
    QString out;
    int next = 0;
    for (const QChar c : sql) {
        if (c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        const QVariant& value = binds.at(next++);
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        out += database().driver()->formatValue(field);
    }
    return out;
}

// Reads the first `rows` rows of a select the way a grid shows them, without reading the rest: on the
// server through a cursor in a transaction of its own. Returns how many there were.
inline int firstRows(const QString& sql, const QVariantList& binds, int rows) {
    if (Dialect::kindOf(database()) == Dialect::Kind::Sqlite)
        return readRows(exec(sql, binds), rows);
    QSqlDatabase db = database();
    db.transaction();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("DECLARE bare_rows NO SCROLL CURSOR FOR ") +
                Dialect::prepare(withLiterals(sql, binds), Dialect::Kind::Postgres)) ||
        !q.exec(QStringLiteral("FETCH FORWARD %1 FROM bare_rows").arg(rows)))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    const int n = readRows(q);
    q.finish();
    db.commit();
    return n;
}
