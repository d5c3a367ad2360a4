// A query that feeds a grid: the rows are read in batches as the grid scrolls, each batch by a fresh
// statement that ends before the call returns (a statement left open would pin the desk's own
// connection to an old snapshot, and its next write would fail once another desk committed), and the
// dataset keeps a current row (the cursor) that the grid follows and that operations act on.
#pragma once

#include "platform/data/Statement.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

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
    // row is read at once, by one statement the server plans for the whole result.
    void openWhole();
    // Closes and opens again with the current SQL text and parameters, the way it was opened.
    void reopen();
    void close();

    // Asked before each further batch is read, whatever reads it (the grid, recordCount, locate): a
    // false answer ends the reading and keeps the rows read. An empty check asks nothing.
    void setBatchCheck(std::function<bool()> check) { m_batchCheck = std::move(check); }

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
    using Row = QVector<QVariant>;
    // Opens the select, read whole or its first batch.
    void run(bool whole);
    // Runs a fresh statement for at most `limit` rows from row `offset` on (the whole result when
    // `limit` is negative), reads them and ends the statement. Throws DbError.
    QVector<Row> readRows(qint64 offset, qint64 limit);
    // Reads up to `limit` more rows, announced to the views.
    void fetchRows(qint64 limit);
    // Reads the first `count` rows again after the result changed under the rows read so far.
    void rereadRows(qint64 count);

    QString m_connection;
    Statement m_statement;
    QSqlRecord m_columns;
    QVector<Row> m_rows; // values only: the columns are in m_columns
    bool m_more = false;
    bool m_whole = false; // opened by openWhole()
    int m_current = -1;
    bool m_open = false;
    std::function<bool()> m_batchCheck;
};
