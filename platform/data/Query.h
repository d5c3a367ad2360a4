// A scratch query in the manner the program uses its shared queries: set the SQL text,
// bind named parameters, open (select) or execute, read the fetched rows, close.
#pragma once

#include "platform/data/Statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class Query {
public:
    explicit Query(QString connectionName = {});

    QSqlDatabase database() const;

    // Closes the query and replaces its SQL text; parameters are cleared.
    void setSql(const QString& sql);
    const QString& sql() const { return m_statement.sql(); }
    // Binds a parameter by its name, without the colon.
    void bind(const QString& name, const QVariant& value);

    // Prepares the SQL text once: open() and exec() then run it again with the values bound since,
    // until the next setSql.
    void prepare();

    // Runs a select and fetches its rows; the cursor is on the first row. Throws DbError.
    void open();
    // Runs any other statement. Throws DbError.
    void exec();
    void close();

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }

    // A field of the current row; NULL when the row or the field is missing.
    QVariant value(const QString& field) const;
    // The field as text; NULL reads as an empty text.
    QString text(const QString& field) const;
    // The field as an integer; NULL and an empty text read as 0. Throws ConversionError.
    qint64 integer(const QString& field) const;
    // The field as a floating-point number; NULL reads as 0. Throws ConversionError.
    double number(const QString& field) const;

private:
    void run(bool select);

    QString m_connection;
    Statement m_statement;
    std::optional<QSqlQuery> m_prepared;
    QSqlRecord m_columns;
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
    bool m_open = false;
};
