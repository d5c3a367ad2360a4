// A query that feeds a grid: the rows are fetched as the grid scrolls, and the dataset keeps a
// current row (the cursor) that the grid follows and that operations act on.
#pragma once

#include "platform/data/Statement.h"

#include <QSqlQueryModel>
#include <QString>
#include <QVariant>
#include <QVector>

class SqlDataSet : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit SqlDataSet(QString connectionName = {}, QObject* parent = nullptr);

    void setConnectionName(const QString& name) { m_connection = name; }

    // Closes the dataset and replaces its SQL text; parameters are cleared.
    void setSql(const QString& sql);
    const QString& sql() const { return m_statement.sql(); }
    void bind(const QString& name, const QVariant& value);

    // Runs the select; the cursor goes to the first row. Throws DbError.
    void open();
    // Closes and opens again with the current SQL text and parameters.
    void reopen();
    void close();

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return rowCount() == 0; }
    // Fetches every remaining row and returns their number.
    int recordCount();

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A field of the current row; NULL when there is none.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    // Moves the cursor to the first row whose field equals the value; false when none does.
    bool locate(const QString& field, const QVariant& value);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    QString m_connection;
    Statement m_statement;
    int m_current = -1;
    bool m_open = false;
};
