#include "platform/data/Connection.h"

#include "platform/data/AppError.h"
#include "platform/data/PinyinCollation.h"
#include "platform/data/SqliteLike.h"
#include "platform/files/Writable.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
const QString readOnlyOption = QStringLiteral("QSQLITE_OPEN_READONLY");
} // namespace

void useWriteAheadLog(const QSqlDatabase& db) {
    QSqlQuery q(db);
    // A log that a busy day once grew is cut back to this size whenever it starts over.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !q.exec(QStringLiteral("PRAGMA journal_size_limit=16777216")))
        throw DbError::fromDriver(q.lastError().text());
}

bool isReadOnlyConnection(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QSQLITE") && db.connectOptions().contains(readOnlyOption);
}

QSqlDatabase openConnection(const ConnectionParams& params, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(params.driver, connectionName);
    db.close();
    if (db.driverName() != params.driver) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        db = QSqlDatabase::addDatabase(params.driver, connectionName);
    }
    if (params.driver == QLatin1String("QSQLITE")) {
        // A missing file is an error: the program creates no database of its own.
        if (!QFileInfo::exists(params.database))
            throw DbError(QStringLiteral("数据库文件不存在：%1").arg(params.database));
        db.setDatabaseName(params.database);
        // Desks sharing the file wait for each other's writes instead of failing; a minute covers
        // the longest write (an import or a restore).
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs);
        if (!CanWriteFile(params.database)) {
            options += QLatin1Char(';') + readOnlyOption;
            // A WAL file is read through its shared-memory file beside it. Where that file is missing
            // and cannot be made, nobody can be writing the database: it is read as it stands.
            const QFileInfo file(params.database);
            if (!QFileInfo::exists(params.database + QStringLiteral("-shm")) &&
                !CanWriteIn(file.absolutePath())) {
                options += QStringLiteral(";QSQLITE_OPEN_URI");
                db.setDatabaseName(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                                   QStringLiteral("?immutable=1"));
            }
        }
        db.setConnectOptions(options);
    } else {
        db.setHostName(params.host);
        db.setPort(params.port);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db.open())
        throw DbError::fromDriver(db.lastError().text());
    registerPinyinCollation(db);
    registerCaseFoldingLike(db);
    return db;
}
