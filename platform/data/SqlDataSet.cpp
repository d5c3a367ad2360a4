#include "platform/data/SqlDataSet.h"

#include "platform/data/AppError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

SqlDataSet::SqlDataSet(QString connectionName, QObject* parent)
    : QSqlQueryModel(parent), m_connection(std::move(connectionName)) {}

void SqlDataSet::setSql(const QString& sql) {
    close();
    m_statement.setSql(sql);
}

void SqlDataSet::bind(const QString& name, const QVariant& value) { m_statement.bind(name, value); }

void SqlDataSet::open() {
    close();
    setQuery(m_statement.run(m_connection, false));
    if (lastError().isValid())
        throw DbError(lastError().text());
    m_open = true;
    setCurrentRow(rowCount() > 0 ? 0 : -1);
}

void SqlDataSet::reopen() { open(); }

void SqlDataSet::close() {
    if (m_open || rowCount() > 0)
        clear();
    m_open = false;
    setCurrentRow(-1);
}

int SqlDataSet::recordCount() {
    while (canFetchMore())
        fetchMore();
    return rowCount();
}

void SqlDataSet::setCurrentRow(int row) {
    if (row >= rowCount())
        row = rowCount() - 1;
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

QVariant SqlDataSet::valueAt(int row, const QString& field) const {
    if (row < 0 || row >= rowCount())
        return {};
    return record(row).value(field);
}

QVariant SqlDataSet::value(const QString& field) const { return valueAt(m_current, field); }

QString SqlDataSet::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

bool SqlDataSet::locate(const QString& field, const QVariant& value) {
    const QString wanted = value.toString();
    for (int row = 0;; ++row) {
        if (row >= rowCount()) {
            if (!canFetchMore())
                return false;
            fetchMore();
            if (row >= rowCount())
                return false;
        }
        if (record(row).value(field).toString() == wanted) {
            setCurrentRow(row);
            return true;
        }
    }
}
