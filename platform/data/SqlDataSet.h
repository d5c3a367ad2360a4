// A query that feeds a grid: the rows are fetched in batches as the grid scrolls (on the server
// database through a cursor that computes only the rows read, so a large result neither delays the
// first rows nor sits whole in the program's memory), and the
// dataset keeps a current row (the cursor) that the grid follows and that operations act on.
#pragma once

#include "platform/data/Statement.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class SqlDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SqlDataSet(QString connectionName = {}, QObject* parent = nullptr);
    ~SqlDataSet() override;

    // Closes the dataset and replaces its SQL text; parameters are cleared.
    void setSql(const QString& sql);
    const QString& sql() const { return m_statement.sql(); }
    void bind(const QString& name, const QVariant& value);

    // Runs the select; the cursor goes to the first row. Throws DbError.
    void open();
    // The same for a result the caller reads whole anyway (sums over every row) or a short one: every
    // row is read at once, without a server cursor, which costs round trips of its own and whose plan
    // the server never splits over parallel workers.
    void openWhole();
    // Closes and opens again with the current SQL text and parameters, the way it was opened.
    void reopen();
    void close();

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Fetches every remaining row and returns their number.
    int recordCount();
    // Fetches rows until at least `count` are read or none are left; returns the number read.
    int fetchAtLeast(int count);

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A field of the current row; NULL when there is none.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    // Moves the cursor to the first row whose field equals the value; false when none does.
    bool locate(const QString& field, const QVariant& value);

    // The fetched row, or the columns without values.
    QSqlRecord record(int row) const;
    QSqlRecord record() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    // Opens the select, read whole or in batches.
    void run();
    // Reads up to `limit` more rows into m_rows; the last batch releases the result.
    void fetchBatch(int limit);
    // Declares the server cursor the rows are read from.
    void declareCursor(const QSqlDatabase& writer);
    // The same, announced to the views.
    void fetchRows(int limit);
    void appendRows(QSqlQuery& q, int limit);
    void release();

    QString m_connection;
    Statement m_statement;
    QSqlRecord m_columns;
    QVector<QVector<QVariant>> m_rows;  // values only: the columns are in m_columns
    std::unique_ptr<QSqlQuery> m_query; // embedded database: one forward-only statement
    QString m_cursor;                   // server database: a cursor read in batches
    QString m_cursorConnection;         // the connection holding the cursor
    int m_generation = 0;               // the reading transaction the cursor belongs to
    bool m_more = false;
    bool m_whole = false; // opened by openWhole()
    int m_current = -1;
    bool m_open = false;
};
