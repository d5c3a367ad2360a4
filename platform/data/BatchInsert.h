// Many rows written to one table in the order they are added. The server takes each batch as one
// INSERT whose columns arrive as arrays, so a long list costs a few round trips and no parsing of
// thousands of values; the embedded file runs one prepared single-row INSERT per row, which is already
// as fast there.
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
    // Writes the rows not written yet; more rows may be added after. Throws DbError.
    void finish();

private:
    // The INSERT, prepared on the connection once.
    QSqlQuery prepare() const;
    QSqlQuery& statement();
    static void exec(QSqlQuery& q);

    QString m_connection;
    QString m_table;
    QStringList m_columns;
    bool m_server;
    QStringList m_types;  // server: the columns' types, for the arrays' casts
    QStringList m_arrays; // server: each column's array literal, its rows not written yet
    int m_rows = 0;
    std::optional<QSqlQuery> m_insert;
};
