#include "platform/data/Statement.h"

#include "platform/data/AppError.h"
#include "platform/data/Dialect.h"

#include <QSqlError>

void Statement::setSql(const QString& sql) {
    m_sql = sql;
    m_params.clear();
}

void Statement::bind(const QString& name, const QVariant& value) {
    for (auto& p : m_params) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QSqlQuery Statement::run(const QString& connectionName, bool forwardOnly) const {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开"));
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(Dialect::prepare(m_sql, Dialect::kindOf(db))))
        throw DbError(q.lastError().text());
    for (const auto& p : m_params)
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}
