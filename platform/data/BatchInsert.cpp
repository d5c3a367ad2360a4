#include "platform/data/BatchInsert.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Statement.h"

#include <QSqlError>

namespace {

// Rows per INSERT on the server: large enough that the round trips vanish beside the work, small
// enough that a statement stays far below the server's limit of 65,535 parameters.
constexpr int kServerBatch = 200;

} // namespace

BatchInsert::BatchInsert(QString connectionName, QString table, QStringList columns)
    : m_connection(std::move(connectionName)), m_table(std::move(table)), m_columns(std::move(columns)) {
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_batch = Dialect::kindOf(db) == Dialect::Kind::Postgres ? kServerBatch : 1;
}

QSqlQuery BatchInsert::prepare(int rows) const {
    const QString row = QLatin1Char('(') +
                        QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    const QString sql =
        QStringLiteral("insert into %1(%2) values ").arg(m_table, m_columns.join(QLatin1Char(','))) +
        QStringList(rows, row).join(QLatin1Char(','));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromDriver(q.lastError().text());
    return q;
}

void BatchInsert::add(const QVariantList& values) {
    for (const QVariant& v : values)
        checkStorable(v);
    m_pending += values;
    if (m_pending.size() == m_batch * m_columns.size())
        write();
}

void BatchInsert::finish() {
    if (!m_pending.isEmpty())
        write();
}

void BatchInsert::write() {
    const int rows = int(m_pending.size() / m_columns.size());
    std::optional<QSqlQuery> partial;
    QSqlQuery* q = nullptr;
    if (rows == m_batch) {
        if (!m_full)
            m_full = prepare(rows);
        q = &*m_full;
    } else {
        q = &partial.emplace(prepare(rows));
    }
    for (int i = 0; i < m_pending.size(); ++i)
        q->bindValue(i, m_pending[i]);
    m_pending.clear();
    if (!q->exec())
        throw DbError::fromDriver(q->lastError().text());
}
