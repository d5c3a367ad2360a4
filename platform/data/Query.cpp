/*
 * Query runs a Statement on a named connection and copies every result row into memory, so moving
 * the cursor and reading fields never go back to the driver. setSql drops the fetched rows and any
 * prepared query. prepare keeps one QSqlQuery that run executes again with the current bindings;
 * without it, each run gets a new query from the statement. Every field reader goes through value,
 * which gives a null QVariant past the last row or for an unknown field.
 */
#include "platform/data/Query.h"

#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <QSqlQuery>

#include <cmath>

Query::Query(QString connectionName) : m_connection(std::move(connectionName)) {}

QSqlDatabase Query::database() const {
    // false: the connection is looked up but not opened.
    return QSqlDatabase::database(m_connection, false);
}

void Query::setSql(const QString& sql) {
    close();
    m_prepared.reset();
    m_statement.setSql(sql);
}

void Query::prepare() {
    m_prepared = m_statement.prepare(m_connection, true);
}

void Query::bind(const QString& name, const QVariant& value) {
    m_statement.bind(name, value);
}

void Query::open() {
    run(true);
}
void Query::exec() {
    run(false);
}

void Query::close() {
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
    m_open = false;
}

void Query::run(bool select) {
    close();
    QSqlQuery once;
    QSqlQuery* q = &once;
    // q points at the prepared query when there is one; otherwise once holds a query for this run
    // only.
    if (m_prepared)
        m_statement.exec(*(q = &*m_prepared));
    else
        once = m_statement.run(m_connection, true);
    // exec fetches nothing and leaves the query closed.
    if (!select)
        return;
    m_columns = q->record();
    const int columns = m_columns.count();
    while (q->next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q->value(c);
        m_rows.append(std::move(row));
    }
    m_open = true;
}

QVariant Query::value(const QString& field) const {
    const int column = m_columns.indexOf(field);
    if (eof() || column < 0)
        return {};
    return m_rows[m_pos][column];
}

QString Query::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

qint64 Query::integer(const QString& field) const {
    const QString t = text(field);
    return t.isEmpty() ? 0 : Convert::toInt(t);
}

double Query::number(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    // A number the driver gives reads as itself: its shortest text would parse back to the same value.
    if (Convert::isNumber(v) && std::isfinite(v.toDouble()))
        return v.toDouble();
    return Convert::toFloat(v.toString());
}
