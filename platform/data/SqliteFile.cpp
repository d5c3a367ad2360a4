#include "platform/data/SqliteFile.h"

#include "platform/data/AppError.h"
#include "platform/data/PinyinCollation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString errorOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString systemError(const QString& path, int err) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(err)));
}

// An sqlite3 connection of our own, closed when it goes.
class Handle {
public:
    Handle(const QString& fileName, int flags, int busyMs) {
        const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = m_db ? errorOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(m_db);
            throw DbError(QStringLiteral("%1: %2").arg(fileName, reason));
        }
        sqlite3_busy_timeout(m_db, busyMs);
        // The columns' collation, which quick_check compares indexes with.
        registerPinyinCollation(m_db);
    }
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* get() const { return m_db; }
    void close() {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// quick_check's findings, or the error that stopped it; empty when the database is sound.
QString quickCheck(sqlite3* db) {
    // Pages read through a memory map are not copied into the page cache first.
    sqlite3_exec(db, "PRAGMA mmap_size=2147483648", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return errorOf(db);
    QStringList findings;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return errorOf(db);
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    return findings.join(QLatin1Char('\n'));
}

// The number a pragma reads, or `fallback` when it cannot be read.
int pragmaNumber(sqlite3* db, const char* pragma, int fallback) {
    sqlite3_stmt* stmt = nullptr;
    int number = fallback;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        number = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return number;
}

// Copies every page of src into dst, step by step; the error text, empty on success. The step that
// copies the last pages commits; `beforeCommit` runs before it, and a text it returns rolls the copy
// back and is the error.
QString copyPages(sqlite3* dst, sqlite3* src, int stepPages, const SqliteFile::Progress& progress,
                  const std::function<QString()>& beforeCommit = {}) {
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        return errorOf(dst);
    int remaining = pragmaNumber(src, "PRAGMA page_count", 0);
    int rc;
    do {
        const bool last = beforeCommit && remaining <= stepPages;
        if (last) {
            const QString refusal = beforeCommit();
            if (!refusal.isEmpty()) {
                sqlite3_backup_finish(backup);
                return refusal;
            }
        }
        rc = sqlite3_backup_step(backup, last ? -1 : stepPages);
        remaining = sqlite3_backup_remaining(backup);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - remaining, total);
        }
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return {};
    // The connection's own text names the cause (e.g. the source is not a database).
    const QString detail = errorOf(dst);
    const QString code = QString::fromUtf8(sqlite3_errstr(rc));
    return detail == QLatin1String("not an error") || detail.isEmpty() ? code : detail;
}

void syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        throw AppError(systemError(path, errno));
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw AppError(systemError(path, err));
}

// A fresh, empty file beside the target for the copy to grow in, locked (flock) as long as this object
// lives so that removeLeftovers passes it by; the lock goes with the process however it ends.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& target) {
        const QFileInfo info(target);
        m_file.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                               QStringLiteral(".XXXXXX"));
        m_file.setAutoRemove(false);
        if (!m_file.open())
            throw AppError(QStringLiteral("%1: %2").arg(info.absolutePath(), m_file.errorString()));
        ::flock(m_file.handle(), LOCK_EX);
    }
    QString name() const { return m_file.fileName(); }
    int handle() { return m_file.handle(); }
    // Gives the file the mode of another (umask aside).
    void takeModeOf(const QString& other) {
        struct stat st;
        if (::stat(QFile::encodeName(other).constData(), &st) != 0 ||
            ::fchmod(m_file.handle(), st.st_mode & 07777) != 0)
            throw AppError(systemError(name(), errno));
    }

private:
    QTemporaryFile m_file;
};

// Whether the header says WAL mode (file format versions 2) and no -wal file is beside it: then the
// main file holds every committed page, and no connection has it open.
bool walModeWithoutLog(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header[18] == 2 && header[19] == 2 &&
           !QFileInfo::exists(fileName + QStringLiteral("-wal"));
}

void removeWithJournal(const QString& fileName) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(fileName + QLatin1String(suffix));
}

// Copies the database file's bytes through the connection's file handle into the descriptor.
void copyBytes(sqlite3* db, int to, const SqliteFile::Progress& progress) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(QStringLiteral("无法读取数据库文件"));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DbError(errorOf(db));
    constexpr int chunk = 4 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size; at += chunk) {
        const int n = int(std::min<sqlite3_int64>(chunk, size - at));
        if (file->pMethods->xRead(file, buffer.data(), n, at) != SQLITE_OK)
            throw DbError(QStringLiteral("读取数据库文件出错"));
        for (int written = 0; written < n;) {
            const ssize_t w = ::pwrite(to, buffer.constData() + written, size_t(n - written), at + written);
            if (w < 0)
                throw AppError(QString::fromLocal8Bit(strerror(errno)));
            written += int(w);
        }
        // Start writing back now, so the sync before the rename finds little left to do.
        ::sync_file_range(to, at, n, SYNC_FILE_RANGE_WRITE);
        if (progress)
            progress(int((at + n + (1 << 20) - 1) >> 20), int((size + (1 << 20) - 1) >> 20));
    }
}

QString journalMode(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return mode;
}

// A read transaction: while it lasts no other connection commits to a database in rollback mode.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db) : m_db(db) {
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            const QString error = errorOf(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw DbError(error);
        }
    }
    ~ReadTransaction() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
};

// Whether the main file of a WAL database holds every committed page, after a checkpoint that does not
// wait for anyone. Called while the copy's read transactions are open: a checkpoint never writes a page
// newer than an open reader's snapshot, so when it took in the whole log, the main file is exactly that
// snapshot and stays so while the readers last.
bool walFullyCheckpointed(const QString& source, int busyMs) {
    try {
        const Handle checkpointer(source, SQLITE_OPEN_READWRITE, busyMs);
        // A connection finds the log when it first reads; until then a checkpoint reports no log (-1).
        if (journalMode(checkpointer.get()) != QLatin1String("wal"))
            return false;
        int logFrames = -1, doneFrames = -1;
        return sqlite3_wal_checkpoint_v2(checkpointer.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                         &doneFrames) == SQLITE_OK &&
               logFrames >= 0 && logFrames == doneFrames;
    } catch (const AppError&) {
        return false;
    }
}

// A copy of a WAL database's main file stands alone in rollback mode: the header's file format
// versions (bytes 18 and 19) say "legacy" again, as a journal_mode=DELETE would write them.
void markRollbackMode(int fd, const QString& name) {
    const char legacy[2] = {1, 1};
    if (::pwrite(fd, legacy, 2, 18) != 2)
        throw AppError(systemError(name, errno));
}

// The backup API takes in what the -wal file holds beyond the main file; used when a reader of the live
// database kept the checkpoint from taking in the whole log. The copy itself is checked here, as the
// checker's snapshot may be older than the copied one.
void copyThroughBackup(sqlite3* from, const QString& temp, SqliteFile::Checked checked,
                       const SqliteFile::Progress& progress, int busyMs) {
    Handle to(temp, SQLITE_OPEN_READWRITE, busyMs);
    // The temporary file is thrown away on any failure and synced before the rename: it needs neither
    // a journal nor syncs of its own.
    sqlite3_exec(to.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const int pageSize = pragmaNumber(from, "PRAGMA page_size", 4096);
    const auto megabytes = [pageSize](int pages) {
        return int((qint64(pages) * pageSize + (1 << 20) - 1) >> 20);
    };
    QString error = copyPages(to.get(), from, std::max(1, (1 << 20) / pageSize),
                              progress ? SqliteFile::Progress([&](int done, int total) {
                                  progress(megabytes(done), megabytes(total));
                              })
                                       : SqliteFile::Progress());
    // The copy takes the live file's WAL mode with its pages; a copy stands alone in rollback mode.
    if (error.isEmpty() &&
        sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = errorOf(to.get());
    if (error.isEmpty() && checked == SqliteFile::Checked::Yes)
        error = quickCheck(to.get());
    if (!error.isEmpty())
        throw DbError(error);
}

// Copies the main file's bytes under a read transaction, through the connection's own file handle (a
// second descriptor of this process would drop the connection's locks when it closes). In rollback mode
// no one may commit meanwhile; in WAL mode the main file was found to hold the snapshot whole. A checked
// copy has its source checked meanwhile, by a second connection in the same snapshot.
void copyFileBytes(const Handle& from, std::optional<Handle>& checker, TemporaryBeside& to, bool wal,
                   const SqliteFile::Progress& progress) {
    QString damage;
    std::thread check;
    if (checker)
        check = std::thread([&damage, &checker] { damage = quickCheck(checker->get()); });
    QString error;
    try {
        copyBytes(from.get(), to.handle(), progress);
        if (wal)
            markRollbackMode(to.handle(), to.name());
    } catch (const AppError& e) {
        error = e.text();
    }
    if (check.joinable())
        check.join();
    if (error.isEmpty())
        error = damage;
    if (!error.isEmpty())
        throw DbError(error);
}

// Copies the database `source` into the temporary file. The checker's read transaction starts first:
// in rollback mode it keeps writers out, so both connections see one snapshot; in WAL mode a full
// checkpoint under both makes them one (see walFullyCheckpointed).
void copyInto(const QString& source, TemporaryBeside& to, SqliteFile::Checked checked,
              const SqliteFile::Progress& progress, int busyMs) {
    Handle from(source, SQLITE_OPEN_READONLY, busyMs);
    const bool wal = journalMode(from.get()) == QLatin1String("wal");
    std::optional<Handle> checker;
    std::optional<ReadTransaction> checkerSnapshot;
    if (checked == SqliteFile::Checked::Yes) {
        checker.emplace(source, SQLITE_OPEN_READONLY, busyMs);
        checkerSnapshot.emplace(checker->get());
    }
    const ReadTransaction snapshot(from.get());
    if (!wal || walFullyCheckpointed(source, busyMs))
        copyFileBytes(from, checker, to, wal, progress);
    else
        copyThroughBackup(from.get(), to.name(), checked, progress, busyMs);
}

// The checkpoints that restores left to run in the background, by the database file's canonical name.
// The process waits for them when it ends.
class BackgroundCheckpoints {
public:
    ~BackgroundCheckpoints() {
        for (auto& [file, done] : m_running)
            done.wait();
    }
    void start(const QString& file) {
        wait(file);
        const std::lock_guard lock(m_mutex);
        m_running[file] = std::async(std::launch::async, [file] { checkpoint(file); }).share();
    }
    // Every caller waits for the end, however many wait at once.
    void wait(const QString& file) {
        std::shared_future<void> done;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_running.find(file);
            if (it == m_running.end())
                return;
            done = it->second;
        }
        done.wait();
        const std::lock_guard lock(m_mutex);
        const auto it = m_running.find(file);
        if (it != m_running.end() &&
            it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            m_running.erase(it);
    }

private:
    // Takes in what it can of the log without holding up the desks' writes, then empties the log file
    // (which waits a moment for the writers): a restore leaves it as large as the backup.
    static void checkpoint(const QString& file) {
        try {
            const Handle checkpointer(file, SQLITE_OPEN_READWRITE, 5000);
            // A connection finds the log when it first reads.
            if (journalMode(checkpointer.get()) != QLatin1String("wal"))
                return;
            sqlite3_wal_checkpoint_v2(checkpointer.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            sqlite3_wal_checkpoint_v2(checkpointer.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                      nullptr);
        } catch (const AppError& e) {
            qWarning("checkpoint of %s: %s", qPrintable(file), qPrintable(e.text()));
        }
    }

    std::mutex m_mutex;
    std::map<QString, std::shared_future<void>> m_running;
};

BackgroundCheckpoints& backgroundCheckpoints() {
    static BackgroundCheckpoints checkpoints;
    return checkpoints;
}

QString canonicalName(const QString& file) {
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(file).absoluteFilePath() : canonical;
}

} // namespace

namespace SqliteFile {

void copyDatabase(const QString& source, const QString& target, Checked checked, const Progress& progress,
                  int busyMs) {
    if (!QFileInfo(source).isFile())
        throw AppError(QStringLiteral("%1: 文件不存在").arg(source));
    waitForCheckpoint(source);
    TemporaryBeside file(target);
    const QString temp = file.name();
    try {
        copyInto(source, file, checked, progress, busyMs);
        file.takeModeOf(source);
        syncPath(temp, O_RDONLY);
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            throw AppError(systemError(target, errno));
    } catch (...) {
        removeWithJournal(temp);
        throw;
    }
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void removeLeftovers(const QString& folder, const QRegularExpression& copyNames) {
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (match.hasMatch() && copyNames.match(match.captured(1)).hasMatch())
            removeUnlessHeld(dir.filePath(name));
    }
}

void removeUnlessHeld(const QString& fileName) {
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        // Journals whose database file went already.
        if (errno == ENOENT)
            removeWithJournal(fileName);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removeWithJournal(fileName);
    ::close(fd);
}

HeldFile::HeldFile(const QString& fileName) {
    m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOFOLLOW);
    if (m_fd < 0)
        throw AppError(systemError(fileName, errno));
    ::flock(m_fd, LOCK_EX);
    // Another program may have removed the file before the lock was taken.
    struct stat held;
    struct stat named;
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(fileName).constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(m_fd);
        throw AppError(systemError(fileName, ENOENT));
    }
}

HeldFile::~HeldFile() {
    ::close(m_fd);
}

namespace {

QString checkOpened(const QString& name, int flags) {
    try {
        // Another reader of the file may hold it for a moment (a log's recovery, a checkpoint).
        Handle file(name, SQLITE_OPEN_READONLY | flags, 5000);
        return quickCheck(file.get());
    } catch (const AppError& e) {
        return e.text();
    }
}

} // namespace

QString checkFile(const QString& fileName) {
    return checkOpened(fileName, 0);
}

QString checkCopy(const QString& fileName) {
    return checkOpened(readOnlyUri(fileName), SQLITE_OPEN_URI);
}

void restoreInto(const QSqlDatabase& live, const QString& source, const Progress& progress,
                 const std::function<QString()>& beforeCommit) {
    const QVariant handle = live.driver() ? live.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("不是本地数据库连接"));
    auto* dst = *static_cast<sqlite3* const*>(handle.data());
    Handle from(readOnlyUri(source), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 5000);
    // The source's pages are read through a memory map, not a read call each.
    sqlite3_exec(from.get(), "PRAGMA mmap_size=2147483648", nullptr, nullptr, nullptr);
    // The commit's checkpoint would run inside the next statement on this connection: it goes to the
    // background instead. The commit itself is on disk already.
    const int autocheckpoint = pragmaNumber(dst, "PRAGMA wal_autocheckpoint", 1000);
    sqlite3_wal_autocheckpoint(dst, 0);
    const QString error = copyPages(dst, from.get(), kStepPages, progress, beforeCommit);
    // A statement takes the commit's call for a checkpoint while no checkpoint answers it.
    sqlite3_exec(dst, "SELECT 1", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(dst, autocheckpoint);
    if (!error.isEmpty())
        throw DbError(error);
    backgroundCheckpoints().start(canonicalName(live.databaseName()));
}

QString readOnlyUri(const QString& fileName) {
    // The program's own connection to a file in a folder it cannot write is opened by a URI already.
    if (fileName.startsWith(QLatin1String("file:")))
        return fileName;
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
    return uri + (walModeWithoutLog(fileName) ? QStringLiteral("?mode=ro&immutable=1")
                                              : QStringLiteral("?mode=ro"));
}

void waitForCheckpoint(const QString& fileName) {
    backgroundCheckpoints().wait(canonicalName(fileName));
}

} // namespace SqliteFile
