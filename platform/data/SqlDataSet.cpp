#include "platform/data/SqlDataSet.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <limits>

namespace {

constexpr int kBatch = 256;  // rows read as a grid scrolls
constexpr int kBulk = 10000; // rows read at once when all of them are wanted

QString newCursorName() {
    static int counter = 0;
    return QStringLiteral("mr_dataset_%1").arg(++counter);
}

// The server connection the grids of a connection read through. A cursor that must outlive the
// writer's transactions (WITH HOLD) is computed whole when declared; here, in a read-only transaction
// of its own, a cursor computes its rows as the grid asks for them, and the writer's commits and
// rollbacks never touch it. Each cursor sees the data as it stood when it was opened. The reading
// transaction ends when its last cursor closes; an error in it ends every cursor of the transaction,
// and the datasets holding one keep what they had read.
struct GridReader {
    int cursors = 0;
    int generation = 0; // counts the reading transactions, so a dataset knows its own has ended
};

QHash<QString, GridReader>& gridReaders() {
    static thread_local QHash<QString, GridReader> readers; // a connection lives in one thread
    return readers;
}

QString readerName(const QString& connection) {
    return connection + QStringLiteral("#grid");
}

bool sameServer(const QSqlDatabase& a, const QSqlDatabase& b) {
    return a.hostName() == b.hostName() && a.port() == b.port() && a.databaseName() == b.databaseName() &&
           a.userName() == b.userName();
}

// The reading connection beside the writer, opened (again) when it is missing, reaches another server
// or is `stale`; an invalid connection while cursors of an earlier server are still open.
QSqlDatabase readerFor(const QSqlDatabase& writer, const QString& connection, bool stale) {
    const QString name = readerName(connection);
    QSqlDatabase reader = QSqlDatabase::database(name, false);
    if (!stale && reader.isOpen() && sameServer(reader, writer))
        return reader;
    if (gridReaders().value(name).cursors > 0)
        return {};
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    reader = QSqlDatabase::cloneDatabase(writer, name);
    if (!reader.open())
        throw DbError::fromDriver(reader.lastError().text());
    return reader;
}

// Ends the reading transaction after an error, so the next cursor starts a fresh one.
void abandonReading(const QString& name) {
    GridReader& r = gridReaders()[name];
    QSqlQuery(QSqlDatabase::database(name, false)).exec(QStringLiteral("ROLLBACK"));
    r.cursors = 0;
    ++r.generation;
}

} // namespace

SqlDataSet::SqlDataSet(QString connectionName, QObject* parent)
    : QAbstractTableModel(parent), m_connection(std::move(connectionName)) {}

SqlDataSet::~SqlDataSet() {
    release();
}

void SqlDataSet::setSql(const QString& sql) {
    close();
    m_statement.setSql(sql);
}

void SqlDataSet::bind(const QString& name, const QVariant& value) {
    m_statement.bind(name, value);
}

void SqlDataSet::open() {
    m_whole = false;
    run();
}

void SqlDataSet::openWhole() {
    m_whole = true;
    run();
}

void SqlDataSet::run() {
    close();
    beginResetModel();
    try {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!m_whole && db.isOpen() && Dialect::kindOf(db) == Dialect::Kind::Postgres) {
            declareCursor(db);
        } else {
            m_query = std::make_unique<QSqlQuery>(m_statement.run(m_connection, true));
            m_columns = m_query->record();
        }
        m_more = true;
        fetchBatch(m_whole ? std::numeric_limits<int>::max() : kBatch);
    } catch (...) {
        release();
        endResetModel();
        throw;
    }
    m_open = true;
    endResetModel();
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
}

void SqlDataSet::declareCursor(const QSqlDatabase& writer) {
    const QString select = Dialect::prepare(m_statement.literalSql(writer), Dialect::Kind::Postgres);
    const QString cursor = newCursorName();
    // Inside the writer's transaction the grid must see that transaction's own rows: a held cursor there.
    QSqlDatabase reader =
        Transaction::isOpenOn(m_connection) ? QSqlDatabase() : readerFor(writer, m_connection, false);
    if (!reader.isValid()) {
        runSql(writer, QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR ").arg(cursor) + select);
        m_cursor = cursor;
        m_cursorConnection = m_connection;
        return;
    }
    const QString name = readerName(m_connection);
    GridReader& r = gridReaders()[name];
    try {
        if (r.cursors == 0 && !QSqlQuery(reader).exec(QStringLiteral("BEGIN READ ONLY"))) {
            // The server may have ended an idle reading connection: open it again, once.
            reader = readerFor(writer, m_connection, true);
            runSql(reader, QStringLiteral("BEGIN READ ONLY"));
        }
        runSql(reader, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(cursor) + select);
    } catch (const DbError&) {
        abandonReading(name);
        throw;
    }
    ++r.cursors;
    m_cursor = cursor;
    m_cursorConnection = name;
    m_generation = r.generation;
}

void SqlDataSet::fetchBatch(int limit) {
    const qsizetype before = m_rows.size();
    if (!m_cursor.isEmpty()) {
        QSqlQuery q;
        try {
            q = runSql(QSqlDatabase::database(m_cursorConnection, false),
                       QStringLiteral("FETCH FORWARD %1 FROM %2").arg(limit).arg(m_cursor));
        } catch (const DbError&) {
            if (m_cursorConnection != m_connection)
                abandonReading(m_cursorConnection);
            throw;
        }
        m_columns = q.record();
        appendRows(q, limit);
    } else {
        appendRows(*m_query, limit);
    }
    m_more = m_rows.size() - before == limit;
    if (!m_more)
        release();
}

void SqlDataSet::appendRows(QSqlQuery& q, int limit) {
    const int columns = m_columns.count();
    for (int n = 0; n < limit && q.next(); ++n) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        m_rows.append(std::move(row));
    }
}

void SqlDataSet::release() {
    if (!m_cursor.isEmpty()) {
        const QSqlDatabase db = QSqlDatabase::database(m_cursorConnection, false);
        if (m_cursorConnection == m_connection) {
            // The cursor may already be gone with a rolled-back transaction or a closed connection.
            if (db.isOpen())
                QSqlQuery(db).exec(QStringLiteral("CLOSE ") + m_cursor);
        } else if (GridReader& r = gridReaders()[m_cursorConnection]; r.generation == m_generation) {
            QSqlQuery(db).exec(QStringLiteral("CLOSE ") + m_cursor);
            if (--r.cursors == 0)
                QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
        m_cursor.clear();
        m_cursorConnection.clear();
    }
    m_query.reset();
    m_more = false;
}

void SqlDataSet::reopen() {
    run();
}

void SqlDataSet::close() {
    if (m_open || !m_rows.isEmpty() || m_more) {
        beginResetModel();
        release();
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

void SqlDataSet::fetchRows(int limit) {
    const int first = int(m_rows.size());
    try {
        fetchBatch(limit);
    } catch (const AppError&) {
        // The result went away under the dataset (e.g. a rolled-back transaction): keep what was read.
        m_rows.resize(first);
        release();
        return;
    }
    if (m_rows.size() > first) {
        // Announce the rows already appended.
        const auto added = m_rows.mid(first);
        m_rows.resize(first);
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_rows += added;
        endInsertRows();
    }
}

int SqlDataSet::fetchAtLeast(int count) {
    while (m_more && rowCount() < count)
        fetchRows(std::min(kBulk, count - rowCount()));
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
