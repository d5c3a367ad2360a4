#include "platform/data/Query.h"

#include "platform/data/AppError.h"
#include "platform/data/Convert.h"

#include <QSqlQuery>

Query::Query(QString connectionName) : m_connection(std::move(connectionName)) {}

QSqlDatabase Query::database() const {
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
    m_rows.clear();
    m_pos = 0;
    m_open = false;
}

void Query::run(bool select) {
    close();
    QSqlQuery once;
    QSqlQuery* q = &once;
    if (m_prepared)
        m_statement.exec(*(q = &*m_prepared));
    else
        once = m_statement.run(m_connection, true);
    if (!select)
        return;
    while (q->next())
        m_rows.append(q->record());
    m_open = true;
}

QVariant Query::value(const QString& field) const {
    if (eof())
        return {};
    return m_rows[m_pos].value(field);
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
    return Convert::toFloat(v.toString());
}
