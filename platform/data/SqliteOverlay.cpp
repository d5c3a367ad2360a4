/*
 * Presents a base SQLite file to SQLite as writable while never changing it: every write lands in
 * a private work file, block by block, and unwritten blocks are read from the base or as zeros. An
 * SqliteOverlay object opens both files, registers its State under a fresh key and hands out a URI
 * naming a custom VFS and that key. openFile finds the State by the key, and each open file keeps
 * its own shared_ptr to it, so the State lives until the last connection closes. Journals and logs
 * of the main database are refused, while the base's own journals are hidden from SQLite.
 */
#include "platform/data/SqliteOverlay.h"

#include "platform/data/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Reads up to n bytes; fewer only at the end of the file. -1 on an error.
qint64 readFully(int fd, char* out, qint64 n, qint64 offset) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, out + done, size_t(n - done), offset + done);
        // Retried on EINTR; a zero read is the end of the file, so the count returned can be below
        // n.
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

bool writeFully(int fd, const char* in, qint64 n, qint64 offset) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, in + done, size_t(n - done), offset + done);
        if (w < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure as well, which keeps the loop from spinning forever.
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

} // namespace

// The file as SQLite sees it, in blocks of the base's page size: a block written once lives in the work
// file from then on; the others are read from the base (below baseLimit) or are zeros.
struct SqliteOverlay::State {
    int base = -1;
    int work = -1;
    // Used as is when the base does not start with a valid SQLite header.
    qint64 blockSize = 4096;
    qint64 size = 0;      // the file's size as SQLite sees it
    qint64 baseLimit = 0; // the base's bytes from here on were cut off by a truncation
    // Where the next new block is appended; it only grows, so space of blocks dropped by truncate
    // stays unused.
    qint64 workEnd = 0;
    // Set when header bytes 18 and 19 are both 2 in the base.
    bool walHeader = false;
    std::unordered_map<qint64, qint64> blocks; // block number -> its place in the work file
    // Guards every field for read, write, truncate and the size query, since connections of one
    // piece of work share this State.
    std::mutex mutex;

    ~State() {
        if (base >= 0)
            ::close(base);
        if (work >= 0)
            ::close(work);
    }

    // A part of one block as the file holds it now (bytes past the size included).
    bool readPart(qint64 block, qint64 inner, char* out, qint64 n) const {
        const auto written = blocks.find(block);
        if (written != blocks.end())
            return readFully(work, out, n, written->second + inner) == n;
        // Example with blockSize 4096: block 2, inner 100 gives at 8292; with baseLimit 8300 and n
        // 50, fromBase is 8 and the other 42 bytes become zeros.
        const qint64 at = block * blockSize + inner;
        const qint64 fromBase = std::clamp(baseLimit - at, qint64(0), n);
        const qint64 got = fromBase > 0 ? readFully(base, out, fromBase, at) : 0;
        if (got < 0)
            return false;
        // Bytes at or past baseLimit read as zeros; the WAL check below then sets bytes 18 and 19
        // to 1 wherever the read covers them.
        std::memset(out + got, 0, size_t(n - got));
        // A base in WAL mode is seen as a file of its own, in rollback mode.
        if (walHeader && at <= 19 && at + n > 18)
            for (qint64 byte = 18; byte <= 19; ++byte)
                if (byte >= at && byte < at + n)
                    out[byte - at] = 1;
        return true;
    }

    int read(char* out, qint64 amount, qint64 offset) {
        const std::lock_guard lock(mutex);
        for (qint64 at = offset; at < offset + amount;) {
            const qint64 block = at / blockSize;
            const qint64 inner = at % blockSize;
            const qint64 n = std::min(blockSize - inner, offset + amount - at);
            if (!readPart(block, inner, out + (at - offset), n))
                return SQLITE_IOERR_READ;
            at += n;
        }
        if (offset + amount <= size)
            return SQLITE_OK;
        // A read past the size must zero the rest and report a short read. Example: size 10000,
        // offset 8192, amount 4096 gives valid 1808, zeros from there on.
        const qint64 valid = std::max(size - offset, qint64(0));
        std::memset(out + valid, 0, size_t(amount - valid));
        return SQLITE_IOERR_SHORT_READ;
    }

    int write(const char* in, qint64 amount, qint64 offset) {
        const std::lock_guard lock(mutex);
        std::vector<char> whole;
        for (qint64 at = offset; at < offset + amount;) {
            const qint64 block = at / blockSize;
            const qint64 inner = at % blockSize;
            const qint64 n = std::min(blockSize - inner, offset + amount - at);
            const char* part = in + (at - offset);
            const auto written = blocks.find(block);
            if (written != blocks.end()) {
                if (!writeFully(work, part, n, written->second + inner))
                    return SQLITE_IOERR_WRITE;
            } else {
                whole.resize(size_t(blockSize));
                // A block first written is copied whole: its current content is read, the new part
                // laid over it, and the result appended at workEnd. A write covering the full
                // block needs no read.
                if (n < blockSize && !readPart(block, 0, whole.data(), blockSize))
                    return SQLITE_IOERR_READ;
                std::memcpy(whole.data() + inner, part, size_t(n));
                if (!writeFully(work, whole.data(), blockSize, workEnd))
                    return SQLITE_IOERR_WRITE;
                blocks.emplace(block, workEnd);
                workEnd += blockSize;
            }
            at += n;
        }
        // Writes only ever grow the size; only truncate shrinks it.
        size = std::max(size, offset + amount);
        return SQLITE_OK;
    }

    int truncate(qint64 newSize) {
        const std::lock_guard lock(mutex);
        size = newSize;
        // Lowering baseLimit makes base bytes past the new end read as zeros even if the file
        // grows again.
        baseLimit = std::min(baseLimit, newSize);
        // Blocks still holding any byte: newSize 5000 with blockSize 4096 keeps blocks 0 and 1,
        // and bytes 904 to 4095 of block 1 are zeroed below.
        const qint64 kept = (newSize + blockSize - 1) / blockSize;
        std::erase_if(blocks, [kept](const auto& b) { return b.first >= kept; });
        // What lay past the new end reads as zeros should the file grow again.
        const qint64 inner = newSize % blockSize;
        const auto last = blocks.find(newSize / blockSize);
        if (inner > 0 && last != blocks.end()) {
            const std::vector<char> zeros(size_t(blockSize - inner), 0);
            if (!writeFully(work, zeros.data(), blockSize - inner, last->second + inner))
                return SQLITE_IOERR_TRUNCATE;
        }
        return SQLITE_OK;
    }
};

namespace {

constexpr const char* kVfsName = "meetingroom-overlay";

// The overlays that live, by the key their URIs carry.
std::mutex registryMutex;
// Holds weak_ptrs so that the registry never keeps a State alive; lookups fail once every owner is
// gone.
std::map<std::string, std::weak_ptr<SqliteOverlay::State>> registry;

struct OverlayFile {
    sqlite3_file file;
    // SQLite hands out raw memory of szOsFile bytes without constructors, so the shared_ptr lives
    // on the heap and only its pointer is stored here.
    std::shared_ptr<SqliteOverlay::State>* state;
};

SqliteOverlay::State& stateOf(sqlite3_file* file) {
    return **reinterpret_cast<OverlayFile*>(file)->state;
}

const sqlite3_io_methods overlayMethods = {
    1,
    [](sqlite3_file* file) {
        auto* overlay = reinterpret_cast<OverlayFile*>(file);
        // Drops this file's share; the last one closes both descriptors through State's
        // destructor.
        delete overlay->state;
        overlay->state = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
        return stateOf(file).read(static_cast<char*>(out), amount, offset);
    },
    [](sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
        return stateOf(file).write(static_cast<const char*>(in), amount, offset);
    },
    [](sqlite3_file* file, sqlite3_int64 size) { return stateOf(file).truncate(size); },
    // The work file is thrown away whatever happens: nothing to sync.
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file* file, sqlite3_int64* size) {
        SqliteOverlay::State& state = stateOf(file);
        const std::lock_guard lock(state.mutex);
        *size = state.size;
        return SQLITE_OK;
    },
    // The connections of one piece of work take turns: no locks.
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file*, int* reserved) {
        *reserved = 0;
        // Nothing ever holds a reserved lock, since locks are no-ops here.
        return SQLITE_OK;
    },
    [](sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; },
    [](sqlite3_file*) { return 4096; },
    [](sqlite3_file*) { return 0; },
    // Version 1: no shared memory (never a log), no memory map.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) {
    // pAppData holds the default VFS that registerVfs found.
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// A journal or log beside the base file.
bool besideTheBase(const char* name) {
    const QByteArray n(name ? name : "");
    return n.endsWith("-journal") || n.endsWith("-wal");
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* overlay = reinterpret_cast<OverlayFile*>(file);
    // Cleared first so that SQLite calls no xClose on a main file that failed to open.
    overlay->file.pMethods = nullptr;
    // The overlay keeps no journal or log of the main database; a statement needing one fails.
    if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL))
        return SQLITE_CANTOPEN;
    // Other files, such as temporary ones, go to the default VFS, which uses the same buffer.
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return realVfs(vfs)->xOpen(realVfs(vfs), name, file, flags, outFlags);
    // Registry keys are UUIDs, never empty, so a URI without the parameter finds nothing.
    const char* key = sqlite3_uri_parameter(name, "overlay");
    std::shared_ptr<SqliteOverlay::State> state;
    {
        const std::lock_guard lock(registryMutex);
        const auto found = registry.find(key ? key : "");
        if (found != registry.end())
            state = found->second.lock();
    }
    // Fails when the key is unknown or its overlay and every open file have already gone.
    if (!state)
        return SQLITE_CANTOPEN;
    overlay->state = new std::shared_ptr<SqliteOverlay::State>(std::move(state));
    overlay->file.pMethods = &overlayMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

// Nothing beside the base file is seen or removed: its journals are another program's business.
int deleteFile(sqlite3_vfs*, const char*, int) {
    return SQLITE_OK;
}

int accessFile(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    // Reported absent so that no connection finds or uses the base's journal or log.
    if (besideTheBase(name)) {
        *result = 0;
        return SQLITE_OK;
    }
    return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, result);
}

// Registered once, beside the default file system, which does the rest.
void registerVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        // Large enough for both an OverlayFile and a file the default VFS opens through openFile.
        vfs.szOsFile = std::max(real->szOsFile, int(sizeof(OverlayFile)));
        vfs.mxPathname = real->mxPathname;
        vfs.zName = kVfsName;
        vfs.pAppData = real;
        vfs.xOpen = openFile;
        vfs.xDelete = deleteFile;
        vfs.xAccess = accessFile;
        vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return realVfs(v)->xFullPathname(realVfs(v), name, n, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs* v, const char* name) { return realVfs(v)->xDlOpen(realVfs(v), name); };
        vfs.xDlError = [](sqlite3_vfs* v, int n, char* out) { realVfs(v)->xDlError(realVfs(v), n, out); };
        vfs.xDlSym = [](sqlite3_vfs* v, void* lib, const char* symbol) {
            return realVfs(v)->xDlSym(realVfs(v), lib, symbol);
        };
        vfs.xDlClose = [](sqlite3_vfs* v, void* lib) { realVfs(v)->xDlClose(realVfs(v), lib); };
        vfs.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return realVfs(v)->xRandomness(realVfs(v), n, out);
        };
        vfs.xSleep = [](sqlite3_vfs* v, int us) { return realVfs(v)->xSleep(realVfs(v), us); };
        vfs.xCurrentTime = [](sqlite3_vfs* v, double* now) {
            return realVfs(v)->xCurrentTime(realVfs(v), now);
        };
        vfs.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return realVfs(v)->xGetLastError(realVfs(v), n, out);
        };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
            return realVfs(v)->xCurrentTimeInt64(realVfs(v), now);
        };
        // Registered without becoming the default; only URIs naming it with vfs= reach it.
        sqlite3_vfs_register(&vfs, 0);
    });
}

int openOrThrow(const QString& fileName, int flags) {
    // O_CLOEXEC keeps the descriptor out of child processes; 0600 applies only when the file is
    // created.
    const int fd = ::open(QFile::encodeName(fileName).constData(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
    return fd;
}

} // namespace

SqliteOverlay::SqliteOverlay(const QString& baseFile, const QString& workFile)
    : m_state(std::make_shared<State>()), m_key(QUuid::createUuid().toString(QUuid::Id128)) {
    registerVfs();
    State& s = *m_state;
    s.base = openOrThrow(baseFile, O_RDONLY);
    // O_TRUNC: the work file starts empty, so no block from an earlier run is taken as written.
    s.work = openOrThrow(workFile, O_RDWR | O_CREAT | O_TRUNC);
    // Held while it is used: the removal of a killed restore's leftovers passes it by.
    ::flock(s.work, LOCK_EX);
    // The flock above is held through the work descriptor until State's destructor closes it.
    m_workFile = workFile;
    struct stat st {};
    ::fstat(s.base, &st);
    // The file SQLite sees starts as the base exactly as large as it is now.
    s.size = s.baseLimit = st.st_size;
    unsigned char header[100] = {};
    if (readFully(s.base, reinterpret_cast<char*>(header), sizeof header, 0) == qint64(sizeof header) &&
        std::memcmp(header, "SQLite format 3", 16) == 0) {
        // Page size is big-endian in bytes 16 and 17: 0x10 0x00 gives 4096, and the value 1 stands
        // for 65536.
        const int pageSize = (header[16] << 8) | header[17];
        // A page size below 512 in the header is raised to 512.
        s.blockSize = pageSize == 1 ? 65536 : std::max(pageSize, 512);
        s.walHeader = header[18] == 2 && header[19] == 2;
    }
    const std::lock_guard lock(registryMutex);
    // Under registryMutex, so openFile on another thread sees the State fully set up.
    registry[m_key.toStdString()] = m_state;
    // The URI must be opened with URI filenames enabled so that the vfs and overlay parameters
    // take effect.
    m_uri = QUrl::fromLocalFile(QFileInfo(baseFile).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?vfs=%1&overlay=%2").arg(QLatin1String(kVfsName), m_key);
}

SqliteOverlay::~SqliteOverlay() {
    {
        const std::lock_guard lock(registryMutex);
        // New opens with this key fail from here on; connections still open keep their State.
        registry.erase(m_key.toStdString());
    }
    // The work file's name is removed now; its descriptor stays open until the last connection
    // closes.
    QFile::remove(m_workFile);
}

QString SqliteOverlay::uri() const {
    return m_uri;
}
