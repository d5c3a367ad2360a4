#include "app/rules/Backup.h"

#include "app/rules/AutoBackup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "db/Layout.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/PinyinCollation.h"
#include "platform/data/SqliteLike.h"
#include "platform/data/SqliteOverlay.h"
#include "platform/data/Statement.h"
#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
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

// A connection of its own to a database file or URI, closed and removed when it goes. Throws DbError
// when it cannot be opened.
class OwnConnection {
public:
    OwnConnection(const QString& source, const QString& options)
        : m_name(QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(source);
        db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(error);
        }
        registerPinyinCollation(db);
        registerCaseFoldingLike(db);
    }
    ~OwnConnection() {
        database().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    const QString& name() const { return m_name; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// A read-only connection to the backup (a file, or a URI) that leaves nothing beside it.
class ReadOnlyCandidate : public OwnConnection {
public:
    explicit ReadOnlyCandidate(const QString& fileName)
        : OwnConnection(SqliteFile::readOnlyUri(fileName), QStringLiteral("QSQLITE_OPEN_READONLY")) {}
};

// The layout of the backup file. Throws DbError when it cannot be read.
Layout::Found layoutOfFile(const QString& fileName) {
    const ReadOnlyCandidate candidate(fileName);
    return Layout::inspect(candidate.database());
}

// Brings the database at `source` (a file name or a URI) up to date, leaving the sort keys and
// indexes to the live file. The database is thrown away on any failure: it needs neither a journal nor
// syncs. Pages an upgrade frees reach the live file, where its keys and indexes fill them again; they
// are not zeroed first (the library's default), which would write every page of a dropped index.
void upgradeInPlace(const QString& source) {
    const OwnConnection upgraded(source, {});
    const QSqlDatabase db = upgraded.database();
    runSql(db, QStringLiteral("PRAGMA journal_mode=OFF"));
    runSql(db, QStringLiteral("PRAGMA synchronous=OFF"));
    runSql(db, QStringLiteral("PRAGMA secure_delete=OFF"));
    Layout::upgrade(upgraded.name(), Layout::Derived::Later);
}

// A backup of an older layout, brought up to date for the restore without a full copy: its own pages
// are read where they are, and the pages the upgrade writes go into the work file beside the live file
// (UpgradeCopyName, held while the restore runs and removed after it). A backup whose log beside it
// holds some of its pages is copied whole into that file first and upgraded there. Throws AppError;
// then nothing is left.
class UpgradedBackup {
public:
    UpgradedBackup(const QString& live, const QString& backup) : m_work(UpgradeCopyName(live)) {
        if (QFileInfo(backup + QStringLiteral("-wal")).size() > 0) {
            // The restore checks the backup meanwhile and commits nothing of a damaged one.
            SqliteFile::copyDatabase(backup, m_work, SqliteFile::Checked::No);
            m_copyHold.emplace(m_work);
            m_source = m_work;
        } else {
            m_overlay.emplace(backup, m_work);
            m_source = m_overlay->uri();
        }
        try {
            upgradeInPlace(m_source);
        } catch (...) {
            removeCopy();
            throw;
        }
    }
    ~UpgradedBackup() { removeCopy(); }
    UpgradedBackup(const UpgradedBackup&) = delete;
    UpgradedBackup& operator=(const UpgradedBackup&) = delete;

    // What the restore reads: a file name or a URI.
    const QString& source() const { return m_source; }

private:
    void removeCopy() {
        if (!m_copyHold)
            return;
        m_copyHold.reset();
        SqliteFile::removeUnlessHeld(m_work);
    }

    QString m_work, m_source;
    std::optional<SqliteOverlay> m_overlay;
    std::optional<SqliteFile::HeldFile> m_copyHold;
};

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

// Why the sound SQLite file (or URI) lacks this program's tables, empty when it has them.
QString tablesProblem(const TDemoDM& dm, const QString& fileName) {
    try {
        const ReadOnlyCandidate candidate(fileName);
        return schemaProblem(schemaOf(liveDatabase(dm)), schemaOf(candidate.database()));
    } catch (const DbError& e) {
        return e.text();
    }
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
    // Declared before everything that reads the upgraded backup: it goes last.
    std::optional<UpgradedBackup> upgraded;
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
        if (found.ours && found.version < Layout::currentVersion()) {
            upgraded.emplace(liveFile(dm), file);
            source = upgraded->source();
        }
    } catch (const AppError& e) {
        return notABackup(e.text());
    }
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
        // An upgrade leaves the keys and indexes to the live file, the keys before the indexes over
        // them. Many are built only once the restore's log went into the file, so that the log never
        // holds the restored pages and them both; a few are built at once.
        if (upgraded && Layout::lacksDerivedOfManyRows(dm.connectionName()))
            SqliteFile::waitForCheckpoint(liveFile(dm));
        Layout::fillMissingSortKeys(dm.connectionName());
        Layout::createMissingIndexes(dm.connectionName());
    } catch (const AppError& e) {
        // The restored data stands; the next open creates the indexes and sort keys again.
        qWarning("restore: indexes or sort keys not written: %s", qPrintable(e.text()));
    }
    for (SqlDataSet* data : std::as_const(wereOpen))
        data->reopen();
    return RestoreResult::Done;
}
