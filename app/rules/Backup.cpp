#include "app/rules/Backup.h"

#include "app/rules/AutoBackup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "db/Layout.h"
#include "db/ScopedConnection.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/PinyinCollation.h"
#include "platform/data/Statement.h"
#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

QSqlDatabase liveDatabase(const TDemoDM& dm) {
    return QSqlDatabase::database(dm.connectionName(), false);
}

QString liveFile(const TDemoDM& dm) {
    return liveDatabase(dm).databaseName();
}

void setReason(QString* reason, const QString& text) {
    if (reason)
        *reason = text;
}

// The tables with their columns, and the views and triggers, of a database.
struct Schema {
    QMap<QString, QStringList> tables;
    QStringList others; // "view name", "trigger name"
};

Schema schemaOf(const QSqlDatabase& db) {
    Schema schema;
    QSqlQuery objects(db);
    if (!objects.exec(
            QStringLiteral("select type, name from sqlite_master "
                           "where type in ('table','view','trigger') and name not like 'sqlite_%'")))
        throw DbError(objects.lastError().text());
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        if (type != QLatin1String("table")) {
            schema.others << type + QLatin1Char(' ') + name;
            continue;
        }
        QSqlQuery columns(db);
        if (!columns.exec(QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(name)))
            throw DbError(columns.lastError().text());
        QStringList names;
        while (columns.next())
            names << columns.value(0).toString();
        schema.tables.insert(name, names);
    }
    return schema;
}

QString schemaProblem(const Schema& live, const Schema& candidate) {
    for (auto it = live.tables.cbegin(); it != live.tables.cend(); ++it) {
        if (!candidate.tables.contains(it.key()))
            return QStringLiteral("缺少数据表 %1").arg(it.key());
        if (candidate.tables.value(it.key()) != it.value())
            return QStringLiteral("数据表 %1 的字段不同").arg(it.key());
    }
    for (const QString& other : candidate.others)
        if (!live.others.contains(other))
            return QStringLiteral("多出 %1").arg(other);
    return {};
}

ConnectionParams sqliteFile(const QString& fileName) {
    ConnectionParams params;
    params.driver = QStringLiteral("QSQLITE");
    params.database = fileName;
    return params;
}

// A read-only connection to the backup file that leaves nothing beside it.
QSqlDatabase readOnlyCandidate(const QString& fileName, const QString& connectionName) {
    QSqlDatabase candidate = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    candidate.setDatabaseName(SqliteFile::readOnlyUri(fileName));
    candidate.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    return candidate;
}

// The layout of the backup file, opened read-only. Throws DbError when it cannot be read.
Layout::Found layoutOfFile(const QString& fileName) {
    const QString name = QStringLiteral("restore-layout-") + QUuid::createUuid().toString(QUuid::Id128);
    const auto remove = qScopeGuard([&name] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase candidate = readOnlyCandidate(fileName, name);
    if (!candidate.open())
        throw DbError(candidate.lastError().text());
    const Layout::Found found = Layout::inspect(candidate);
    candidate.close();
    return found;
}

qint64 scalar(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q = runSql(db, sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A copy of a backup of an older layout, beside the live file, brought up to date (and compacted when
// the upgrade freed many pages). One name is used again each time, so an interrupted restore leaves no
// second copy; `hold` keeps it from the removal of leftovers while the restore runs. Throws AppError;
// then no copy is left.
QString upgradedCopy(const TDemoDM& dm, const QString& backup, std::optional<SqliteFile::HeldFile>& hold) {
    const QString copy = UpgradeCopyName(liveFile(dm));
    try {
        // The restore checks the backup meanwhile and commits nothing of a damaged one.
        SqliteFile::copyDatabase(backup, copy, SqliteFile::Checked::No);
        hold.emplace(copy);
        const ScopedConnection upgraded(sqliteFile(copy));
        // The copy is thrown away on any failure: its upgrade and rewrite need neither a journal nor
        // syncs, and the rebuilt tables' pages stay in memory between their writes.
        runSql(upgraded.database(), QStringLiteral("PRAGMA journal_mode=OFF"));
        runSql(upgraded.database(), QStringLiteral("PRAGMA synchronous=OFF"));
        runSql(upgraded.database(), QStringLiteral("PRAGMA cache_size=-262144"));
        Layout::upgrade(upgraded.name());
        // Pages that the upgrade freed (a rebuilt table, dropped indexes) would otherwise reach the live
        // file and every later copy: more than a few, and the copy is compacted.
        const QSqlDatabase db = upgraded.database();
        if (scalar(db, QStringLiteral("PRAGMA freelist_count")) * 50 >
            scalar(db, QStringLiteral("PRAGMA page_count")))
            runSql(db, QStringLiteral("VACUUM"));
    } catch (...) {
        hold.reset();
        SqliteFile::removeUnlessHeld(copy);
        throw;
    }
    return copy;
}

// The safety copies a restore leaves: "恢复前" and the moment in 14 digits.
QRegularExpression safetyCopyNames() {
    return QRegularExpression(QStringLiteral("^恢复前\\d{14}") +
                              QRegularExpression::escape(LocalDatabaseName) + QLatin1Char('$'));
}

// Keeps the newest KeptSafetyCopies safety copies (their names sort by their moment).
void pruneSafetyCopies(const QString& folder) {
    const QDir dir(folder);
    QStringList copies = dir.entryList(QDir::Files, QDir::Name | QDir::Reversed).filter(safetyCopyNames());
    for (qsizetype i = KeptSafetyCopies; i < copies.size(); ++i)
        QFile::remove(dir.filePath(copies[i]));
}

// Makes the folder (one level) when it is missing; false when it is still not there.
bool ensureFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    return QFileInfo(folder).isDir();
}

} // namespace

bool IsServerDatabase(const TDemoDM& dm) {
    return liveDatabase(dm).driverName() != QLatin1String("QSQLITE");
}

BackupResult BackupDatabase(const TDemoDM& dm, const TGlobal& settings, const QString& folderText,
                            QString* reason, const SqliteFile::Progress& progress) {
    if (IsServerDatabase(dm))
        return BackupResult::ServerDatabase;
    const QString folder = ResolvePath(folderText, settings.programFolder());
    if (SameFile(folder, liveFile(dm)))
        return BackupResult::LiveFile;
    if (folder.isEmpty() || !ensureFolder(folder))
        return BackupResult::FolderMissing;
    const QString target = QDir(folder).filePath(LocalDatabaseName);
    if (SameFile(target, liveFile(dm)))
        return BackupResult::LiveFile;
    RemoveCopyLeftovers(folder);
    RemoveUpgradeLeftovers(liveFile(dm));
    try {
        SqliteFile::copyDatabase(liveFile(dm), target, SqliteFile::Checked::Yes, progress);
    } catch (const AppError& e) {
        setReason(reason, e.text());
        return BackupResult::Failed;
    }
    return BackupResult::Done;
}

namespace {

// Why the sound SQLite file lacks this program's tables, empty when it has them.
QString tablesProblem(const TDemoDM& dm, const QString& fileName) {
    const QString name = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase candidate = readOnlyCandidate(fileName, name);
        if (!candidate.open()) {
            problem = candidate.lastError().text();
        } else {
            registerPinyinCollation(candidate);
            try {
                problem = schemaProblem(schemaOf(liveDatabase(dm)), schemaOf(candidate));
            } catch (const DbError& e) {
                problem = e.text();
            }
            candidate.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

// The safety copy's path: the moment of `now`, or the first later second that no copy has (restores
// one after another in the same second).
QString freeSafetyCopyName(const QString& folder, const QDateTime& now) {
    QDateTime moment = now;
    while (QFileInfo::exists(QDir(folder).filePath(SafetyCopyName(moment))))
        moment = moment.addSecs(1);
    return QDir(folder).filePath(SafetyCopyName(moment));
}

// Copies the live file into the automatic backup folder; the copy's path, or throws AppError.
QString makeSafetyCopy(const QString& live, const QString& folder, const QDateTime& now) {
    if (folder.isEmpty() || !ensureFolder(folder))
        throw AppError(QStringLiteral("自动备份目录不存在：%1").arg(folder));
    RemoveCopyLeftovers(folder);
    const QString copy = freeSafetyCopyName(folder, now);
    // What the live file holds is kept whatever it is.
    SqliteFile::copyDatabase(live, copy, SqliteFile::Checked::No);
    return copy;
}

// The live data copied aside and the backup checked, each on a thread of its own, while the restore
// writes the backup's pages; the restore commits only after both ended well.
class CopyAsideAndCheck {
public:
    // The names are read here: the threads touch neither the connection nor the settings.
    CopyAsideAndCheck(const TDemoDM& dm, const TGlobal& settings, const QString& backup)
        : m_check([this, backup] { m_damage = SqliteFile::checkCopy(backup); }),
          m_copy([this, live = liveFile(dm),
                  folder = ResolvePath(settings.autoBackupPath(), settings.programFolder()),
                  now = Convert::now()] {
              try {
                  m_safetyCopy = makeSafetyCopy(live, folder, now);
              } catch (const AppError& e) {
                  m_copyError = e.text();
              }
          }) {}
    ~CopyAsideAndCheck() { finish(); }
    CopyAsideAndCheck(const CopyAsideAndCheck&) = delete;
    CopyAsideAndCheck& operator=(const CopyAsideAndCheck&) = delete;

    // Waits for both; then the results below hold.
    void finish() {
        if (m_check.joinable())
            m_check.join();
        if (m_copy.joinable())
            m_copy.join();
    }
    const QString& damage() const { return m_damage; }         // why the backup is not sound; empty if it is
    const QString& copyError() const { return m_copyError; }   // why no safety copy was made
    const QString& safetyCopy() const { return m_safetyCopy; } // the safety copy's name
    // Why the restore may not commit, after both ended; empty when it may.
    QString refusal() {
        finish();
        return !m_damage.isEmpty() ? m_damage : m_copyError;
    }
    // A refused restore leaves no safety copy.
    void removeCopy() {
        finish();
        if (!m_safetyCopy.isEmpty())
            QFile::remove(m_safetyCopy);
    }

private:
    QString m_damage, m_copyError, m_safetyCopy;
    std::thread m_check, m_copy;
};

// Keeps other restores of the live file out while it lives: the file's folder is locked (flock), a
// lock that goes with the process however it ends. The database file itself is not locked this way:
// closing a second descriptor of it would drop the connection's own locks.
class RestoreLock {
public:
    explicit RestoreLock(const QString& live)
        : m_fd(
              ::open(QFile::encodeName(QFileInfo(live).absolutePath()).constData(), O_RDONLY | O_DIRECTORY)) {
        m_taken = m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }
    ~RestoreLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RestoreLock(const RestoreLock&) = delete;
    RestoreLock& operator=(const RestoreLock&) = delete;
    // False when another restore holds it.
    bool taken() const { return m_taken; }

private:
    int m_fd;
    bool m_taken;
};

} // namespace

QString SafetyCopyName(const QDateTime& now) {
    return QStringLiteral("恢复前") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + LocalDatabaseName;
}

RestoreResult RestoreDatabase(TDemoDM& dm, const TGlobal& settings, const QString& fileText,
                              const SqliteFile::Progress& progress, QString* reason) {
    if (IsServerDatabase(dm))
        return RestoreResult::ServerDatabase;
    const QString file = ResolvePath(fileText, settings.programFolder());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return RestoreResult::FileMissing;
    if (SameFile(file, liveFile(dm)))
        return RestoreResult::LiveFile;
    const RestoreLock lock(liveFile(dm));
    if (!lock.taken())
        return RestoreResult::Busy;
    RemoveUpgradeLeftovers(liveFile(dm));
    // Declared before everything that opens the upgraded copy: it goes last.
    std::optional<SqliteFile::HeldFile> upgradeHold;
    CopyAsideAndCheck aside(dm, settings, file);
    const auto refuse = [&](RestoreResult result, const QString& why) {
        aside.removeCopy();
        setReason(reason, why);
        return result;
    };
    // The check's words name a damaged file better than what failed on it.
    const auto notABackup = [&](const QString& why) {
        aside.finish();
        return refuse(RestoreResult::NotABackup, aside.damage().isEmpty() ? why : aside.damage());
    };
    QString source = file;
    try {
        const Layout::Found found = layoutOfFile(file);
        if (found.version > Layout::currentVersion())
            return refuse(RestoreResult::NewerLayout, Layout::newerMessage(found.version));
        if (found.ours && found.version < Layout::currentVersion())
            source = upgradedCopy(dm, file, upgradeHold);
    } catch (const AppError& e) {
        return notABackup(e.text());
    }
    const auto removeCopy = qScopeGuard([&] {
        if (source == file)
            return;
        upgradeHold.reset();
        SqliteFile::removeUnlessHeld(source);
    });
    const QString problem = tablesProblem(dm, source);
    if (!problem.isEmpty())
        return notABackup(problem);

    QList<SqlDataSet*> wereOpen;
    for (SqlDataSet* data : dm.dataSets()) {
        if (data->isOpen()) {
            wereOpen << data;
            data->close();
        }
    }
    QString failure;
    try {
        SqliteFile::restoreInto(liveDatabase(dm), source, progress, [&aside] { return aside.refusal(); });
    } catch (const AppError& e) {
        failure = e.text();
    }
    aside.finish();
    if (!aside.safetyCopy().isEmpty())
        pruneSafetyCopies(QFileInfo(aside.safetyCopy()).absolutePath());
    if (!failure.isEmpty()) {
        for (SqlDataSet* data : std::as_const(wereOpen))
            data->reopen();
        if (!aside.damage().isEmpty())
            return notABackup(failure);
        setReason(reason, aside.copyError().isEmpty() ? failure : aside.copyError());
        return RestoreResult::Failed;
    }
    try {
        Layout::createMissingIndexes(dm.connectionName());
        Layout::fillMissingSortKeys(dm.connectionName());
    } catch (const AppError& e) {
        // The restored data stands; the next open creates the indexes and sort keys again.
        qWarning("restore: indexes or sort keys not written: %s", qPrintable(e.text()));
    }
    for (SqlDataSet* data : std::as_const(wereOpen))
        data->reopen();
    return RestoreResult::Done;
}
