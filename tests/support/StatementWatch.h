// What a connection sends to its database while the watch lives: the embedded database reports each
// statement it runs; on the server another session reads the watched session's last statement and
// when it began.
#pragma once

#include "platform/data/Dialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

class StatementWatch {
public:
    explicit StatementWatch(const QString& connection) : m_db(QSqlDatabase::database(connection, false)) {
        if (Dialect::kindOf(m_db) == Dialect::Kind::Sqlite) {
            m_handle = *static_cast<sqlite3* const*>(m_db.driver()->handle().data());
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementWatch::traced, this);
            return;
        }
        QSqlQuery pid(m_db);
        if (!pid.exec(QStringLiteral("select pg_backend_pid()")) || !pid.next())
            qFatal("the server session's id");
        m_pid = pid.value(0).toInt();
        {
            QSqlDatabase watcher = QSqlDatabase::cloneDatabase(m_db, WatcherName);
            if (!watcher.open())
                qFatal("the watching session");
        }
        m_since = lastStatement().first;
    }

    ~StatementWatch() {
        if (m_handle) {
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        } else {
            QSqlDatabase::database(WatcherName, false).close();
            QSqlDatabase::removeDatabase(WatcherName);
        }
    }

    // The statements sent since the watch began; on the server the last of them, when any was.
    QStringList sent() const {
        if (m_handle)
            return m_sent;
        const auto [start, text] = lastStatement();
        return start == m_since ? QStringList() : QStringList{text};
    }

private:
    static inline const QString WatcherName = QStringLiteral("statementWatch");

    static int traced(unsigned, void* self, void*, void* sql) {
        static_cast<StatementWatch*>(self)->m_sent << QString::fromUtf8(static_cast<const char*>(sql));
        return 0;
    }

    // When the watched session's last statement began, and its text.
    QPair<QString, QString> lastStatement() const {
        QSqlQuery q(QSqlDatabase::database(WatcherName, false));
        if (!q.exec(QStringLiteral("select query_start::text, query from pg_stat_activity where pid = %1")
                        .arg(m_pid)) ||
            !q.next())
            qFatal("the watched session's activity");
        return {q.value(0).toString(), q.value(1).toString()};
    }

    QSqlDatabase m_db;
    sqlite3* m_handle = nullptr;
    int m_pid = 0;
    QString m_since;
    QStringList m_sent;
};
