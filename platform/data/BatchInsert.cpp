/*
 * Writes rows into one table by one of two paths, chosen in the constructor from the connection's
 * dialect. On the server, the constructor reads each column's declared type from the catalog.
 * add() then appends each value to that column's array literal, and finish() binds the literals to
 * one INSERT ... SELECT FROM unnest(...) that casts each array to its column's type; add() also
 * calls finish() itself every 5000 rows. On SQLite, each add() binds and runs a single-row INSERT
 * at once. The statement is prepared on first use and reused, and the caller must call finish() to
 * write the last partial batch.
 */
#include "platform/data/BatchInsert.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Statement.h"

#include <QHash>
#include <QLocale>
#include <QSqlError>

namespace {

// Rows per INSERT on the server: the arrays cost little to parse, and a batch stays a few megabytes.
constexpr int kServerBatch = 5000;

// Appends an element to an array literal: NULL bare, anything else quoted, with backslashes and
// double quotes escaped. Numbers keep every digit their double holds.
void appendElement(QString& array, const QVariant& v) {
    // NULL stays bare so that the array cast yields a SQL NULL; a quoted "NULL" would be read as
    // that text.
    if (v.isNull()) {
        array += QStringLiteral("NULL");
        return;
    }
    // Doubles use the shortest form that reads back to the same value, e.g. 0.1 gives "0.1".
    const QString text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                             ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                             : v.toString();
    array += QLatin1Char('"');
    // Only a text holding a backslash or a double quote is walked character by character; e.g. a"b
    // becomes "a\"b".
    if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('"'))) {
        for (const QChar c : text) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
                array += QLatin1Char('\\');
            array += c;
        }
    } else {
        array += text;
    }
    array += QLatin1Char('"');
}

// Prepares and runs one statement with positional values, turning either failure into DbError with
// the driver's text.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromDriver(q.lastError().text());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError::fromDriver(q.lastError().text());
    return q;
}

} // namespace

BatchInsert::BatchInsert(QString connectionName, QString table, QStringList columns)
    : m_connection(std::move(connectionName)), m_table(std::move(table)), m_columns(std::move(columns)) {
    // false takes the named connection as it is, without opening it.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_server = Dialect::kindOf(db) == Dialect::Kind::Postgres;
    if (!m_server)
        return;
    // Reads each live column's name and its full type with modifiers, e.g. numeric(12,2); a table
    // name that does not resolve makes the cast to regclass fail, and run() throws DbError.
    QSqlQuery q =
        run(db,
            QStringLiteral("select attname, format_type(atttypid, atttypmod) from pg_attribute "
                           "where attrelid = cast(? as regclass) and attnum > 0 and not attisdropped"),
            {m_table});
    QHash<QString, QString> types;
    while (q.next())
        types.insert(q.value(0).toString(), q.value(1).toString());
    // The types are kept in the order of m_columns, so array c and cast c line up; a misnamed
    // column fails here rather than at the first batch.
    for (const QString& column : m_columns) {
        if (!types.contains(column))
            throw DbError::fromDriver(QStringLiteral("no column %1 in %2").arg(column, m_table));
        m_types << types.value(column);
    }
    // One open literal per column; finish() adds the closing brace when it binds.
    m_arrays = QStringList(m_columns.size(), QStringLiteral("{"));
}

QSqlQuery BatchInsert::prepare() const {
    // Table and column names are pasted into the text; only the values are bound.
    QString sql = QStringLiteral("insert into %1(%2) ").arg(m_table, m_columns.join(QLatin1Char(',')));
    if (m_server) {
        QStringList arrays;
        for (const QString& type : m_types)
            arrays << QStringLiteral("cast(? as %1[])").arg(type);
        // unnest over several arrays yields one row per index, pairing element i of every column.
        sql += QStringLiteral("select * from unnest(%1)").arg(arrays.join(QLatin1Char(',')));
    } else {
        sql += QStringLiteral("values (") +
               QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromDriver(q.lastError().text());
    return q;
}

void BatchInsert::add(const QVariantList& values) {
    // Every value is checked before anything of this row is appended or bound, so a refused value
    // leaves the pending batch as it was.
    for (const QVariant& v : values)
        checkStorable(v);
    if (!m_server) {
        QSqlQuery& q = statement();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        exec(q);
        return;
    }
    for (qsizetype c = 0; c < values.size(); ++c) {
        // m_rows counts the rows already in the batch, so the comma goes before every element
        // except the batch's first.
        if (m_rows > 0)
            m_arrays[c] += QLatin1Char(',');
        appendElement(m_arrays[c], values[c]);
    }
    if (++m_rows == kServerBatch)
        finish();
}

void BatchInsert::finish() {
    // With nothing pending no statement runs; on SQLite m_rows stays 0, so finish() does nothing
    // there.
    if (m_rows == 0)
        return;
    QSqlQuery& q = statement();
    for (qsizetype c = 0; c < m_arrays.size(); ++c) {
        q.bindValue(int(c), m_arrays[c] + QLatin1Char('}'));
        m_arrays[c].truncate(1); // "{", its room kept for the next batch
    }
    // The literals and the count are reset before exec, so a batch that fails is not sent again by
    // a later finish().
    m_rows = 0;
    exec(q);
}

QSqlQuery& BatchInsert::statement() {
    // A BatchInsert that never gets a row prepares nothing.
    if (!m_insert)
        m_insert = prepare();
    return *m_insert;
}

void BatchInsert::exec(QSqlQuery& q) {
    if (!q.exec())
        throw DbError::fromDriver(q.lastError().text());
}
