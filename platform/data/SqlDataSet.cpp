#include "platform/data/SqlDataSet.h"

#include "platform/data/AppError.h"

#include <limits>

namespace {

constexpr int kBatch = 256; // rows read as a grid scrolls

} // namespace

SqlDataSet::SqlDataSet(QString connectionName, QObject* parent)
    : QAbstractTableModel(parent), m_connection(std::move(connectionName)) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::setSql(const QString& sql) {
    close();
    m_statement.setSql(sql);
}

void SqlDataSet::bind(const QString& name, const QVariant& value) {
    m_statement.bind(name, value);
}

void SqlDataSet::open() {
    run(false);
}

void SqlDataSet::openWhole() {
    run(true);
}

void SqlDataSet::run(bool whole) {
    close();
    beginResetModel();
    try {
        m_rows = readRows(0, whole ? -1 : kBatch + 1);
    } catch (...) {
        endResetModel();
        throw;
    }
    m_whole = whole;
    m_more = !whole && m_rows.size() > kBatch;
    if (m_more)
        m_rows.resize(kBatch);
    m_open = true;
    endResetModel();
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
}

QVector<SqlDataSet::Row> SqlDataSet::readRows(qint64 offset, qint64 limit) {
    QSqlQuery q = (limit < 0 ? m_statement : m_statement.page(offset, limit)).run(m_connection, true);
    m_columns = q.record();
    const int columns = m_columns.count();
    QVector<Row> rows;
    while (q.next()) {
        Row row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        rows.append(std::move(row));
    }
    return rows;
}

void SqlDataSet::fetchRows(qint64 limit) {
    const int first = int(m_rows.size());
    QVector<Row> rows;
    try {
        if (m_batchCheck && !m_batchCheck()) {
            m_more = false;
            return;
        }
        // From the last row read on: when it is no longer there, rows came or went before it.
        rows = readRows(first - 1, limit + 2);
    } catch (const AppError&) {
        m_more = false; // keep what was read
        return;
    }
    if (rows.isEmpty() || rows.first() != m_rows.last()) {
        rereadRows(first + limit);
        return;
    }
    rows.removeFirst();
    m_more = rows.size() > limit;
    if (m_more)
        rows.resize(limit);
    if (rows.isEmpty())
        return;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
}

void SqlDataSet::rereadRows(qint64 count) {
    QVector<Row> rows;
    try {
        rows = readRows(0, count + 1);
    } catch (const AppError&) {
        m_more = false;
        return;
    }
    m_more = rows.size() > count;
    if (m_more)
        rows.resize(count);
    const int had = int(m_rows.size());
    const int has = int(rows.size());
    if (has < had) {
        beginRemoveRows({}, has, had - 1);
        m_rows.resize(has);
        endRemoveRows();
    }
    const int kept = int(m_rows.size());
    for (int row = 0; row < kept; ++row)
        m_rows[row] = rows[row];
    if (kept > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, m_columns.count() - 1));
    if (has > kept) {
        beginInsertRows({}, kept, has - 1);
        m_rows += rows.mid(kept);
        endInsertRows();
    }
    setCurrentRow(m_current);
}

void SqlDataSet::reopen() {
    run(m_whole);
}

void SqlDataSet::close() {
    if (m_open || !m_rows.isEmpty() || m_more) {
        beginResetModel();
        m_more = false;
        m_whole = false;
        m_rows.clear();
        m_columns.clear();
        m_open = false;
        endResetModel();
    }
    setCurrentRow(-1);
}

int SqlDataSet::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns.count();
}

QVariant SqlDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant SqlDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.count())
        return m_columns.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SqlDataSet::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_more;
}

void SqlDataSet::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        fetchRows(kBatch);
}

int SqlDataSet::fetchAtLeast(int count) {
    // One statement for all of them: each statement of a batch steps over the rows before it.
    if (m_more && rowCount() < count)
        fetchRows(qint64(count) - rowCount());
    return rowCount();
}

int SqlDataSet::recordCount() {
    return fetchAtLeast(std::numeric_limits<int>::max());
}

QSqlRecord SqlDataSet::record(int row) const {
    QSqlRecord r = m_columns;
    if (row >= 0 && row < m_rows.size())
        for (int c = 0; c < r.count(); ++c)
            r.setValue(c, m_rows[row][c]);
    return r;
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
    const int column = m_columns.indexOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows[row][column];
}

QVariant SqlDataSet::value(const QString& field) const {
    return valueAt(m_current, field);
}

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
        if (valueAt(row, field).toString() == wanted) {
            setCurrentRow(row);
            return true;
        }
    }
}
