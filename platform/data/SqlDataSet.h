// A query that feeds a grid, and the current row (the cursor) that the grid follows and operations act on.
//
// Every read is a fresh statement that ends before the call returns: a statement left open would pin
// the desk's own connection to an old snapshot, and its next write would fail once another desk
// committed.
//
// A select whose order ends in a unique key (`... order by a, b, iid`, each term naming a column of the
// result, optionally qualified, with `collate`, `asc`/`desc`, `nulls first/last`) is read by key: the
// first batch as the select stands; past it, the keys of the whole result in its order (one statement,
// keys only), and the rows of the positions viewed by key (`where iid in (...)`), a batch at a time, so a
// batch deep in the list costs what the first one does, and Ctrl+End or a record found by its key costs
// one read of the keys. Each record is one row. When the rows are wanted to the end (recordCount, a
// locate or find, Ctrl+End) or a batch finds a record gone, the dataset asks the database whether
// anything was committed since the keys were read; when so it reads the keys again, so rows that came,
// went or moved show where they are now. A record changed meanwhile shows once, at the place its key had.
// The cursor follows its record (its key) through every re-read and reopen. The title-click sort and
// the find of a text run in the database.
//
// Any other select (no order, a limit of its own, an order ending in an expression) is read in
// batches by offset as a table of its rows; openWhole() reads a result at once.
//
// A read that fails keeps the rows read, says why through readFailed() and keeps the sentence in
// readFault() until the next opening.
#pragma once

#include "platform/data/KeyList.h"
#include "platform/data/Statement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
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
    // Closes and opens again with the current SQL text and parameters, the way it was opened; the
    // cursor stays on its record while the record is still there.
    void reopen();
    void close();

    // Asked before each further batch is read, whatever reads it (the grid, recordCount, locate): a
    // false answer ends the reading and keeps the rows read. An empty check asks nothing.
    void setBatchCheck(std::function<bool()> check) { m_batchCheck = std::move(check); }

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return rowCount() == 0; }
    // Reads to the end of the result and returns the number of rows.
    int recordCount();
    // Reads until at least `count` rows are known or none are left; returns the number known. Rows
    // known already are not asked for again.
    int fetchAtLeast(int count);
    // The sentence of the last read that failed since the select was opened; empty when none did.
    const QString& readFault() const { return m_fault; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A field of the current row; NULL when there is none.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    // Moves the cursor to the first row whose field equals the value; false when none does.
    bool locate(const QString& field, const QVariant& value);
    // The first row from `from` on whose text field contains the text, letter case ignored; -1 when
    // none does.
    int findRow(const QString& field, const QString& text, int from);
    // Reads the rows again ordered by the field (texts in pinyin order, empty ones first), then by the
    // key; the cursor stays on its record. False for a select read by offset, which stays as it is.
    bool sortBy(const QString& field, Qt::SortOrder order);

    // The row's values, or the columns without values.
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
    // A read failed; the rows read so far stay.
    void readFailed(const QString& text);

private:
    using Row = QVector<QVariant>;
    // The select without its order, and the order with the terms' table names dropped, so that
    // both apply to the select read as a table of its rows; empty when the order ends in no column.
    struct Order {
        QString base;
        QString terms;
        QString key; // the column named by the last term
    };

    // Opens the select, read whole or its first batch; with `keysFirst`, for a select read by key
    // before, no rows (the keys and the rows by key are read as they are wanted).
    void run(bool whole, bool keysFirst = false);
    // reopen(), the keys read first when the record is likely past the first batch.
    void reopenOn(bool keysFirst);
    // The keys of the records a condition on the select's rows (named q) holds for. Throws DbError.
    QSet<QString> keysWhere(const QString& condition, const QVariant& value);
    // The first row from `from` on whose key is one of the keys; -1 when none is.
    int firstRowOf(const QSet<QString>& keys, int from);
    // Runs a fresh statement, reads every row and ends the statement. Throws DbError.
    QVector<Row> readAll(const Statement& statement);
    // Rows by offset, for a select read as a table of its rows (the whole result when `limit` < 0).
    QVector<Row> readRows(qint64 offset, qint64 limit);
    void fetchRows(qint64 limit);
    void rereadRows(qint64 count);

    // Whether the rows are read by key: the order ends in a column of the result.
    bool keyed() const { return m_keyColumn >= 0; }
    // Reads the keys of the whole result, unless they are read and nothing was committed since.
    // Returns false when the read failed.
    bool readKeys();
    // The keys of the whole result in its order, by one statement. Throws DbError.
    KeyList readKeyList();
    // The row at a position; read with its batch by key when needed.
    const Row* rowAt(int row) const;
    void readBatch(int batch) const;
    // The condition that picks the records of `count` keys from position `first` on.
    QString keysCondition(const QSqlDatabase& db, int first, int count) const;
    // A token that changes whenever a transaction is committed on the database.
    QVariant changeMark() const;
    void failed(const QString& text) const;
    // After a batch found its rows changed: the keys are read again once the current event is over.
    void followChangesLater() const;
    void moveCursor(int row);
    int positionOfKey(const QVariant& key);

    QString m_connection;
    Statement m_statement;
    Order m_order;
    QString m_sortTerms; // the grid's order in place of the select's own; empty for the select's
    QSqlRecord m_columns;
    QVector<Row> m_rows; // the rows read in order; with keys, the first batch only
    bool m_more = false;
    bool m_whole = false; // opened by openWhole()
    int m_keyColumn = -1;
    bool m_haveKeys = false;
    KeyList m_keys;                             // the result's keys in its order, once read
    mutable QHash<int, QVector<Row>> m_batches; // rows read by key, by batch number
    QVariant m_mark;                            // changeMark() when the keys were read
    mutable bool m_followPending = false;
    mutable QString m_fault;
    bool m_checkRefused = false; // the batch check said no: nothing more is read until the next opening
    int m_current = -1;
    QVariant m_currentKey;
    bool m_open = false;
    std::function<bool()> m_batchCheck;
};
