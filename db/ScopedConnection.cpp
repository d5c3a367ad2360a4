/*
 * Owns one Qt SQL connection under a fresh unique name, opened on construction, then closed and
 * unregistered on destruction. A failed open unregisters the name before rethrowing.
 */
#include "db/ScopedConnection.h"

#include <QUuid>

ScopedConnection::ScopedConnection(const ConnectionParams& params)
    : m_name(QStringLiteral("scoped-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    try {
        openConnection(params, m_name);
    } catch (...) {
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

ScopedConnection::~ScopedConnection() {
    database().close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScopedConnection::database() const {
    return QSqlDatabase::database(m_name, false);
}
