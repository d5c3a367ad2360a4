// Many rows written to one table in the order they are added. The server takes many rows in each
// INSERT, so a long list costs a few round trips instead of one per row; the embedded file runs one
// prepared single-row INSERT per row, which is already as fast there.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class BatchInsert {
public:
    // Inside the caller's transaction, on the named connection.
    BatchInsert(QString connectionName, QString table, QStringList columns);

    // Adds a row, its values in the order of the columns; a full batch is written at once. Throws
    // DbError, or InputError for a text holding a NUL character.
    void add(const QVariantList& values);
    // Writes the rows not written yet. Throws DbError.
    void finish();

private:
    // The INSERT of `rows` rows, prepared on the connection.
    QSqlQuery prepare(int rows) const;
    void write();

    QString m_connection;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    QVariantList m_pending;
    std::optional<QSqlQuery> m_full; // the statement of a full batch, prepared once
};
