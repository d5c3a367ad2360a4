// A statement's SQL text with its named parameters, run on a connection by Query and SqlDataSet alike.
#pragma once

#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

// Runs a statement text without parameters, forward-only. Throws DbError.
QSqlQuery runSql(const QSqlDatabase& db, const QString& sql);

// Throws InputError for a text holding a NUL character, before it reaches the database.
void checkStorable(const QVariant& value);

class Statement {
public:
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    // Binds a parameter by its name, without the colon; binding a name again replaces its value.
    void bind(const QString& name, const QVariant& value);

    // Prepares and executes the statement on the named connection. Throws DbError.
    QSqlQuery run(const QString& connectionName, bool forwardOnly) const;
    // Prepares the statement on the named connection, to be executed many times. Throws DbError.
    QSqlQuery prepare(const QString& connectionName, bool forwardOnly) const;
    // Binds the current values to a query prepare() made and executes it. Throws DbError, or
    // InputError for a text holding a NUL character (before anything reaches the database).
    void exec(QSqlQuery& q) const;
    // The statement with every parameter written as a literal by the database's driver, for the few
    // statements that cannot be prepared (a cursor declaration). Throws DbError for an unbound name.
    QString literalSql(const QSqlDatabase& db) const;
    // The same parameters with another SQL text (which may add parameters of its own).
    Statement withSql(const QString& sql) const;
    // The same select reading at most `limit` rows of its result from row `offset` on (both counted from 0).
    Statement page(qint64 offset, qint64 limit) const;

private:
    QString m_sql;
    QVector<QPair<QString, QVariant>> m_params;
};
