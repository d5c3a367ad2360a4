/*
 * Runs SQL text on a Qt connection. runSql takes text without parameters, and Statement takes text
 * with named parameters, kept as name/value pairs. A Statement runs in one call, or is prepared
 * once and then passed to exec for each set of values. literalSql writes the values into the text
 * instead, and withSql and page derive new texts with the same parameters.
 */
#include "platform/data/Statement.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

QSqlQuery runSql(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError::fromDriver(q.lastError().text());
    return q;
}

void checkStorable(const QVariant& value) {
    // PostgreSQL refuses a NUL in text and SQLite cuts the text there: stop it here, with a clear word.
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw InputError(QStringLiteral("输入的文字中含有空字符（NUL），不能保存，请删除后重新输入。"));
}

void Statement::setSql(const QString& sql) {
    m_sql = sql;
    m_params.clear();
}

void Statement::bind(const QString& name, const QVariant& value) {
    // A name bound again keeps its place and takes the new value, so no name is ever held twice.
    for (auto& p : m_params) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QSqlQuery Statement::run(const QString& connectionName, bool forwardOnly) const {
    QSqlQuery q = prepare(connectionName, forwardOnly);
    exec(q);
    return q;
}

QSqlQuery Statement::prepare(const QString& connectionName, bool forwardOnly) const {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DbError::closedConnection(Dialect::kindOf(db) == Dialect::Kind::Postgres);
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(Dialect::prepare(m_sql, Dialect::kindOf(db))))
        throw DbError::fromDriver(q.lastError().text());
    return q;
}

void Statement::exec(QSqlQuery& q) const {
    for (const auto& p : m_params) {
        // A NUL in any value throws before q.exec, so nothing of this run reaches the database.
        checkStorable(p.second);
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    }
    if (!q.exec())
        throw DbError::fromDriver(q.lastError().text());
}

QString Statement::literalSql(const QSqlDatabase& db) const {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < m_sql.size(); ++i) {
        const QChar c = m_sql[i];
        // Each quote flips the state, so a doubled quote inside a literal leaves it unchanged, and
        // a colon within quotes is copied as text.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        qsizetype end = i + 1;
        while (!quoted && c == QLatin1Char(':') && end < m_sql.size() &&
               (m_sql[end].isLetterOrNumber() || m_sql[end] == QLatin1Char('_')))
            ++end;
        if (end == i + 1) {
            out += c;
            continue;
        }
        const QString name = m_sql.mid(i + 1, end - i - 1);
        auto p =
            std::find_if(m_params.begin(), m_params.end(), [&](const auto& x) { return x.first == name; });
        if (p == m_params.end())
            throw DbError(QStringLiteral("参数 %1 没有值").arg(name));
        QSqlField field(name, p->second.metaType());
        field.setValue(p->second);
        out += db.driver()->formatValue(field);
        // Jumps to the name's last character, and the loop's ++i then moves past it. For ":id)"
        // with i at 0, end is 3 and i becomes 2.
        i = end - 1;
    }
    return out;
}

Statement Statement::withSql(const QString& sql) const {
    Statement other = *this;
    other.m_sql = sql;
    return other;
}

Statement Statement::page(qint64 offset, qint64 limit) const {
    static const QRegularExpression ownLimit(QStringLiteral("\\blimit\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    Statement paged = *this;
    QString sql = m_sql.trimmed();
    // The semicolon is dropped so that the added clause stays inside the one statement.
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    // A select that limits itself is read as a table of its rows, in its own order.
    if (sql.contains(ownLimit))
        sql = QStringLiteral("select * from (%1) as page").arg(sql);
    // For page(20, 5), "select a from t limit 10" becomes "select * from (select a from t limit
    // 10) as page limit 5 offset 20", while "select a from t" becomes "select a from t limit 5
    // offset 20".
    paged.m_sql = sql + QStringLiteral(" limit %1 offset %2").arg(limit).arg(offset);
    return paged;
}
