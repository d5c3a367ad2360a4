#include "platform/data/SqlDataSet.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/PinyinCollation.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QStringList>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kBatch = 256; // rows read as a grid scrolls
// Rows read by key kept at most, in batches: scrolling through a long list re-reads far rows rather
// than grows.
constexpr int kKeptBatches = 512;

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Calls `visit` with the position of each character of a select outside brackets and quotes.
template <typename Visit> void forTopLevel(const QString& sql, Visit visit) {
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0) {
            visit(i);
        }
    }
}

// The words of a select outside brackets and quotes, lowercased, with where each starts.
QVector<QPair<qsizetype, QString>> topLevelWords(const QString& sql) {
    QVector<QPair<qsizetype, QString>> words;
    forTopLevel(sql, [&](qsizetype i) {
        if (!isWordChar(sql[i]))
            return;
        if (i > 0 && isWordChar(sql[i - 1]) && !words.isEmpty() &&
            words.last().first + words.last().second.size() == i) {
            words.last().second += sql[i].toLower();
            return;
        }
        words.append({i, QString(sql[i].toLower())});
    });
    return words;
}

// The terms of an order, split at the commas outside brackets and quotes.
QStringList splitTerms(const QString& terms) {
    QStringList out;
    qsizetype start = 0;
    forTopLevel(terms, [&](qsizetype i) {
        if (terms[i] == QLatin1Char(',')) {
            out << terms.mid(start, i - start).trimmed();
            start = i + 1;
        }
    });
    out << terms.mid(start).trimmed();
    return out;
}

// The column a term of an order names ("a.iid desc", "+iid", "(xm||'') nulls first"); empty for an
// expression of anything else.
QString termColumn(QString term) {
    static const QRegularExpression tail(
        QStringLiteral("\\s+(asc|desc|nulls\\s+first|nulls\\s+last|collate\\s+\\S+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("^[+(]*([A-Za-z_][A-Za-z0-9_]*)(\\|\\|'')?\\)*$"));
    for (qsizetype before = -1; before != term.size();) {
        before = term.size();
        term.remove(tail);
    }
    const QRegularExpressionMatch m = name.match(term.remove(QLatin1Char(' ')));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The select's order when it ends the select and its last term names a column: a select that limits
// itself, or orders by an expression, is read by offset.
QString orderSplit(const QString& sql, QString* terms) {
    const auto words = topLevelWords(sql);
    qsizetype orderAt = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i].second;
        if (w == QLatin1String("limit") || w == QLatin1String("offset") || w == QLatin1String("fetch"))
            return {};
        if (w == QLatin1String("order") && i + 1 < words.size() && words[i + 1].second == QLatin1String("by"))
            orderAt = i;
    }
    if (orderAt < 0)
        return {};
    QString rest = sql.mid(words[orderAt + 1].first + 2).trimmed();
    if (rest.endsWith(QLatin1Char(';')))
        rest.chop(1);
    *terms = rest;
    return sql.left(words[orderAt].first);
}

} // namespace

SqlDataSet::SqlDataSet(QString connectionName, QObject* parent)
    : QAbstractTableModel(parent), m_connection(std::move(connectionName)) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::setSql(const QString& sql) {
    close();
    m_sortTerms.clear();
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

void SqlDataSet::run(bool whole, bool keysFirst) {
    close();
    m_order = {};
    QString terms;
    const QString base = whole ? QString() : orderSplit(m_statement.sql(), &terms);
    if (!base.isEmpty()) {
        // The terms' table names go: the order applies to the select read as a table of its rows.
        static const QRegularExpression tableName(
            QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\.(?=[A-Za-z_])"));
        QStringList list = splitTerms(terms);
        for (QString& term : list)
            term.remove(tableName);
        m_order = {base, list.join(QStringLiteral(", ")), termColumn(list.last())};
        if (!m_sortTerms.isEmpty())
            m_order.terms = m_sortTerms;
    }
    // Rows first read: none when the keys come first (the columns only), the first batch and one more
    // to tell whether there are further rows, or all of them.
    const qint64 first = whole ? -1 : keysFirst ? 0 : kBatch + 1;
    beginResetModel();
    try {
        m_rows =
            m_sortTerms.isEmpty() || m_order.key.isEmpty()
                ? readRows(0, first)
                : readAll(m_statement.withSql(QStringLiteral("select * from (%1) as q order by %2 limit %3")
                                                  .arg(m_order.base, m_order.terms)
                                                  .arg(first)));
    } catch (...) {
        endResetModel();
        throw;
    }
    m_whole = whole;
    m_more = !whole && (keysFirst || m_rows.size() > kBatch);
    if (m_more && m_rows.size() > kBatch)
        m_rows.resize(kBatch);
    m_keyColumn = m_order.key.isEmpty() ? -1 : int(m_columns.indexOf(m_order.key));
    m_open = true;
    endResetModel();
    moveCursor(m_rows.isEmpty() ? -1 : 0);
}

QVector<SqlDataSet::Row> SqlDataSet::readAll(const Statement& statement) {
    QSqlQuery q = statement.run(m_connection, true);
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

QVector<SqlDataSet::Row> SqlDataSet::readRows(qint64 offset, qint64 limit) {
    return readAll(limit < 0 ? m_statement : m_statement.page(offset, limit));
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
    } catch (const AppError& e) {
        m_more = false; // keep what was read
        failed(e.text());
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
    } catch (const AppError& e) {
        m_more = false;
        failed(e.text());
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

KeyList SqlDataSet::readKeyList() {
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString select = QStringLiteral("select q.%1 from (%2) as q order by %3")
                               .arg(m_order.key, m_order.base, m_order.terms);
    KeyList keys;
    const QMetaType::Type type = QMetaType::Type(m_columns.field(m_keyColumn).metaType().id());
    if (Dialect::kindOf(db) == Dialect::Kind::Postgres &&
        (type == QMetaType::Int || type == QMetaType::LongLong)) {
        // Whole numbers come as one array: row by row the driver spends a second on a million.
        QSqlQuery q =
            m_statement.withSql(QStringLiteral("select array(%1)::text").arg(select)).run(m_connection, true);
        const QString list = q.next() ? q.value(0).toString() : QString();
        const QStringView numbers = QStringView(list).mid(1, list.size() - 2); // without the braces
        if (!numbers.isEmpty()) {
            keys.reserve(numbers.count(QLatin1Char(',')) + 1);
            for (const QStringView number : numbers.tokenize(QLatin1Char(',')))
                keys.appendNumber(number.toLongLong());
        }
        return keys;
    }
    QSqlQuery q = m_statement.withSql(select).run(m_connection, true);
    while (q.next())
        keys.append(q.value(0));
    return keys;
}

QVariant SqlDataSet::changeMark() const {
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw DbError::closedConnection(Dialect::kindOf(db) == Dialect::Kind::Postgres);
    // SQLite counts the commits of other connections and the rows this one changed; the server's next
    // transaction number moves with every transaction that writes.
    QSqlQuery q = runSql(db, Dialect::kindOf(db) == Dialect::Kind::Postgres
                                 ? QStringLiteral("select pg_snapshot_xmax(pg_current_snapshot())::text")
                                 : QStringLiteral("select data_version || '/' || total_changes() "
                                                  "from pragma_data_version"));
    return q.next() ? q.value(0) : QVariant();
}

bool SqlDataSet::readKeys() {
    KeyList keys;
    QVariant mark;
    if (m_checkRefused)
        return false;
    try {
        if (m_batchCheck && !m_batchCheck()) {
            m_more = false; // keep what was read
            m_checkRefused = true;
            return false;
        }
        mark = changeMark();
        if (m_haveKeys && mark == m_mark)
            return true;
        keys = readKeyList();
    } catch (const AppError& e) {
        m_more = false; // keep what was read
        failed(e.text());
        return false;
    }
    m_mark = mark;
    // The first batch read stands while the first keys are its keys.
    bool firstBatchHolds = !m_haveKeys && !m_rows.isEmpty() && keys.size() >= m_rows.size();
    for (int row = 0; firstBatchHolds && row < m_rows.size(); ++row)
        firstBatchHolds = m_rows[row][m_keyColumn] == keys.at(row);
    const int had = rowCount();
    const int has = keys.size();
    auto replace = [&] {
        m_batches.clear();
        if (firstBatchHolds)
            m_batches.insert(0, m_rows);
        m_rows.clear();
        m_more = false;
        m_keys = std::move(keys);
        m_haveKeys = true;
    };
    if (has < had) {
        beginRemoveRows({}, has, had - 1);
        replace();
        endRemoveRows();
    } else if (has > had) {
        beginInsertRows({}, had, has - 1);
        replace();
        endInsertRows();
    } else {
        replace();
    }
    if (!firstBatchHolds && std::min(had, has) > 0)
        Q_EMIT dataChanged(index(0, 0), index(std::min(had, has) - 1, columnCount() - 1));
    const int found = positionOfKey(m_currentKey);
    moveCursor(found >= 0 ? found : std::min(m_current, has - 1));
    return true;
}

int SqlDataSet::positionOfKey(const QVariant& key) {
    if (!keyed() || !key.isValid())
        return -1;
    const QString wanted = key.toString();
    if (m_haveKeys)
        return m_keys.indexOf({wanted});
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row][m_keyColumn].toString() == wanted)
            return row;
    }
    return -1;
}

const SqlDataSet::Row* SqlDataSet::rowAt(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (!m_haveKeys)
        return &m_rows[row];
    if (!m_batches.contains(row / kBatch))
        readBatch(row / kBatch);
    const auto batch = m_batches.constFind(row / kBatch);
    if (batch == m_batches.cend() || (*batch)[row % kBatch].isEmpty())
        return nullptr;
    return &(*batch)[row % kBatch];
}

void SqlDataSet::readBatch(int batch) const {
    if (!m_fault.isEmpty() || m_checkRefused)
        return; // said once; the rows read stay until the select is opened again
    const int first = batch * kBatch;
    const int count = std::min(kBatch, m_keys.size() - first);
    QHash<QString, int> position;
    for (int i = 0; i < count; ++i)
        position.insert(m_keys.at(first + i).toString(), i);
    QVector<Row> rows(count);
    int found = 0;
    try {
        // One statement with its values written in by the driver: prepared, it would cost the server
        // two more trips.
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.isOpen())
            throw DbError::closedConnection(Dialect::kindOf(db) == Dialect::Kind::Postgres);
        const Statement statement =
            m_statement.withSql(QStringLiteral("select * from (%1) as q where %2")
                                    .arg(m_order.base, keysCondition(db, first, count)));
        QSqlQuery q = runSql(db, Dialect::prepare(statement.literalSql(db), Dialect::kindOf(db)));
        const int columns = m_columns.count();
        while (q.next()) {
            const int at = position.value(q.value(m_keyColumn).toString(), -1);
            if (at < 0)
                continue;
            Row row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = q.value(c);
            rows[at] = std::move(row);
            ++found;
        }
    } catch (const AppError& e) {
        failed(e.text());
        return;
    }
    if (found < count) // a record went since the keys were read
        followChangesLater();
    if (m_batches.size() >= kKeptBatches) {
        // The batch farthest from this one goes: the rows around the ones viewed stay.
        auto farthest = m_batches.begin();
        for (auto kept = m_batches.begin(); kept != m_batches.end(); ++kept) {
            if (std::abs(kept.key() - batch) > std::abs(farthest.key() - batch))
                farthest = kept;
        }
        m_batches.erase(farthest);
    }
    m_batches.insert(batch, std::move(rows));
}

QString SqlDataSet::keysCondition(const QSqlDatabase& db, int first, int count) const {
    QStringList keys;
    const QMetaType type = m_columns.field(m_keyColumn).metaType();
    if (Dialect::kindOf(db) == Dialect::Kind::Postgres &&
        (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong)) {
        // One array of whole numbers: the server plans one value faster than hundreds.
        for (int i = 0; i < count; ++i)
            keys << QString::number(m_keys.at(first + i).toLongLong());
        return QStringLiteral("q.%1 = any(cast('{%2}' as bigint[]))")
            .arg(m_order.key, keys.join(QLatin1Char(',')));
    }
    QSqlField field(m_order.key, type);
    for (int i = 0; i < count; ++i) {
        field.setValue(m_keys.at(first + i));
        keys << db.driver()->formatValue(field);
    }
    return QStringLiteral("q.%1 in (%2)").arg(m_order.key, keys.join(QLatin1Char(',')));
}

void SqlDataSet::followChangesLater() const {
    if (m_followPending)
        return;
    m_followPending = true;
    auto* self = const_cast<SqlDataSet*>(this);
    // Not now: the batch may be read while a view paints, when its rows must not change.
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_followPending = false;
            if (self->m_open && self->m_haveKeys)
                self->readKeys();
        },
        Qt::QueuedConnection);
}

void SqlDataSet::failed(const QString& text) const {
    m_fault = text;
    Q_EMIT const_cast<SqlDataSet*>(this)->readFailed(text);
}

void SqlDataSet::reopen() {
    reopenOn(m_current >= kBatch);
}

void SqlDataSet::reopenOn(bool keysFirst) {
    const QVariant key = m_currentKey;
    if (!keyed() || !key.isValid()) {
        run(m_whole);
        return;
    }
    // A record past the first batch is found among the keys: they are read at once, and the first
    // rows with them by key, rather than the select's first rows read (and sorted) on their own too.
    run(m_whole, keysFirst && !m_whole);
    if (!locate(m_order.key, key) && m_current < 0 && rowCount() > 0)
        setCurrentRow(0); // the record went
}

void SqlDataSet::close() {
    if (m_open || !m_rows.isEmpty() || m_more || m_haveKeys) {
        beginResetModel();
        m_more = false;
        m_whole = false;
        m_rows.clear();
        m_keys.clear();
        m_haveKeys = false;
        m_batches.clear();
        m_keyColumn = -1;
        m_columns.clear();
        m_open = false;
        endResetModel();
    }
    m_fault.clear();
    m_checkRefused = false;
    moveCursor(-1);
}

int SqlDataSet::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_haveKeys ? m_keys.size() : int(m_rows.size());
}

int SqlDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns.count();
}

QVariant SqlDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row* row = rowAt(index.row());
    return row ? row->value(index.column()) : QVariant();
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
    if (!canFetchMore(parent))
        return;
    if (keyed())
        readKeys();
    else
        fetchRows(kBatch);
}

int SqlDataSet::fetchAtLeast(int count) {
    if (keyed() && rowCount() < count && (m_haveKeys || m_more))
        readKeys(); // the keys as they are now
    else if (m_more && rowCount() < count)
        fetchRows(qint64(count) - rowCount()); // one statement for all of them
    return rowCount();
}

int SqlDataSet::recordCount() {
    return fetchAtLeast(std::numeric_limits<int>::max());
}

QSqlRecord SqlDataSet::record(int row) const {
    QSqlRecord r = m_columns;
    if (const Row* values = rowAt(row))
        for (int c = 0; c < r.count(); ++c)
            r.setValue(c, (*values)[c]);
    return r;
}

void SqlDataSet::setCurrentRow(int row) {
    moveCursor(std::min(row, rowCount() - 1));
}

void SqlDataSet::moveCursor(int row) {
    m_currentKey = row < 0 || !keyed() ? QVariant() : m_haveKeys ? m_keys.at(row) : m_rows[row][m_keyColumn];
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

QVariant SqlDataSet::valueAt(int row, const QString& field) const {
    const int column = m_columns.indexOf(field);
    const Row* values = rowAt(row);
    if (!values || column < 0)
        return {};
    return (*values)[column];
}

QVariant SqlDataSet::value(const QString& field) const {
    return valueAt(m_current, field);
}

QString SqlDataSet::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

bool SqlDataSet::locate(const QString& field, const QVariant& value) {
    const int column = m_columns.indexOf(field);
    if (column < 0)
        return false;
    const QString wanted = value.toString();
    if (!m_haveKeys) {
        for (int row = 0;; ++row) {
            if (row >= rowCount()) {
                if (!canFetchMore() || keyed())
                    break;
                fetchMore();
                if (row >= rowCount())
                    return false;
            }
            if (m_rows[row][column].toString() == wanted) {
                setCurrentRow(row);
                return true;
            }
        }
        if (!keyed() || !m_more)
            return false;
    }
    // Past the rows read: the keys of the records that hold the value, then where they stand.
    QSet<QString> keys;
    if (column == m_keyColumn) {
        keys.insert(wanted);
    } else {
        try {
            keys = keysWhere(QStringLiteral("q.%1 = :mr_value").arg(m_columns.fieldName(column)), value);
        } catch (const AppError& e) {
            failed(e.text());
            return false;
        }
    }
    const int row = keys.isEmpty() ? -1 : firstRowOf(keys, 0);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

QSet<QString> SqlDataSet::keysWhere(const QString& condition, const QVariant& value) {
    Statement statement = m_statement.withSql(
        QStringLiteral("select q.%1 from (%2) as q where %3").arg(m_order.key, m_order.base, condition));
    statement.bind(QStringLiteral("mr_value"), value);
    QSet<QString> keys;
    QSqlQuery q = statement.run(m_connection, true);
    while (q.next())
        keys.insert(q.value(0).toString());
    return keys;
}

int SqlDataSet::firstRowOf(const QSet<QString>& keys, int from) {
    if (!readKeys())
        return -1;
    return m_keys.indexOf(keys, from);
}

int SqlDataSet::findRow(const QString& field, const QString& text, int from) {
    const int column = m_columns.indexOf(field);
    if (column < 0)
        return -1;
    if (keyed()) {
        QSet<QString> keys;
        try {
            keys =
                keysWhere(QStringLiteral("q.%1 like :mr_value escape '\\'").arg(m_columns.fieldName(column)),
                          QLatin1Char('%') + Dialect::likeLiteral(text) + QLatin1Char('%'));
        } catch (const AppError& e) {
            failed(e.text());
            return -1;
        }
        return keys.isEmpty() ? -1 : firstRowOf(keys, from);
    }
    for (int row = std::max(from, 0);; ++row) {
        if (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (valueAt(row, field).toString().contains(text, Qt::CaseInsensitive))
            return row;
    }
}

bool SqlDataSet::sortBy(const QString& field, Qt::SortOrder order) {
    const int column = m_columns.indexOf(field);
    if (!keyed() || column < 0)
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool server = Dialect::kindOf(db) == Dialect::Kind::Postgres;
    const bool text = m_columns.field(column).metaType().id() == QMetaType::QString;
    const bool descending = order == Qt::DescendingOrder;
    // Empty values first going up and last going down on both databases, as the embedded one puts them.
    const QString name = QStringLiteral("q.") + m_columns.fieldName(column);
    QString term =
        text && !server ? QStringLiteral("%1(%2)").arg(QLatin1String(kPinyinKeyFunction), name) : name;
    if (descending)
        term += QStringLiteral(" desc");
    if (server)
        term += descending ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first");
    m_sortTerms = QStringLiteral("%1, q.%2").arg(term, m_order.key);
    try {
        // Sorted anew, the record is rarely among the first rows of a long list.
        reopenOn(m_more || m_haveKeys);
    } catch (const AppError& e) {
        failed(e.text());
    }
    return true;
}
