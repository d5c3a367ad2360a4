/*
 * Keeps one desk id held by this running program, either as a PostgreSQL advisory lock on a
 * private connection or as an exclusive flock on a file named from the id beside the embedded
 * database. claim releases any earlier hold, takes the saved id, or a fresh UUID when the saved
 * one is held elsewhere or has lines from the last day, then sweeps desks quiet for a day whose
 * lock it can take, deleting their x_djmxlsb lines and lock files. keep retakes the lock after the
 * server session ended; release closes the file and the private connection.
 */
#include "app/rules/DeskLock.h"

#include "app/rules/Global.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/data/Statement.h"
#include "platform/files/Writable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isServer(const ConnectionParams& params) {
    return params.driver != QLatin1String("QSQLITE");
}

// Doubles each single quote so the id stays one SQL string literal; hashtextextended turns it into
// the bigint key the advisory lock functions take, e.g. id O'x gives hashtextextended('O''x', 0).
QString lockKey(const QString& id) {
    QString key = id;
    return QStringLiteral("hashtextextended('%1', 0)")
        .arg(key.replace(QLatin1Char('\''), QStringLiteral("''")));
}

// Work lines written within a day may be a running desk's whose lock session ended while it sat idle
// (an idle timeout, a dropped connection, a server restart): no other program takes them or their id.
QString quietSince(const ConnectionParams& params) {
    return isServer(params) ? QStringLiteral("now() - interval '24 hours'")
                            : QStringLiteral("datetime('now', '-24 hours')");
}

// The desks whose newest work line is older than a day.
QStringList quietDesks(const QString& connectionName, const ConnectionParams& params) {
    Query q(connectionName);
    // A desk qualifies only when its newest line is older than the cutoff, so one recent line
    // keeps the whole desk out; desks with no lines never appear.
    q.setSql(QStringLiteral("select desk from x_djmxlsb group by desk having max(made) < %1")
                 .arg(quietSince(params)));
    q.open();
    QStringList desks;
    for (q.first(); !q.eof(); q.next())
        desks << q.text(QStringLiteral("desk"));
    return desks;
}

// True when the desk wrote any work line within the last day.
bool hasRecentLines(const QString& connectionName, const ConnectionParams& params, const QString& desk) {
    Query q(connectionName);
    q.setSql(QStringLiteral("select count(*) as n from x_djmxlsb where desk= :desk and made >= %1")
                 .arg(quietSince(params)));
    q.bind(QStringLiteral("desk"), desk);
    q.open();
    return q.integer(QStringLiteral("n")) > 0;
}

void deleteLines(const QString& connectionName, const QString& desk) {
    Query q(connectionName);
    q.setSql(QStringLiteral("delete from x_djmxlsb where desk= :desk "));
    q.bind(QStringLiteral("desk"), desk);
    q.exec();
}

} // namespace

DeskLock::~DeskLock() {
    release();
}

QString DeskLock::lockFile(const QString& id) const {
    // Sixteen hex digits of the id's SHA-1 keep the name short and free of path characters
    // whatever the id holds: database /d/qkvDemo.db gives /d/qkvDemo.db.desk- followed by those
    // digits.
    const QByteArray hash = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return m_params.database + QStringLiteral(".desk-") + QString::fromLatin1(hash);
}

bool DeskLock::take(const QString& id, int* fd) const {
    if (isServer(m_params)) {
        QSqlQuery q = runSql(QSqlDatabase::database(m_connection, false),
                             QStringLiteral("select pg_try_advisory_lock(%1)").arg(lockKey(id)));
        // pg_try_advisory_lock returns at once; false means another session holds the key. The
        // lock belongs to m_connection, the connection claim opened for it alone.
        return q.next() && q.value(0).toBool();
    }
    const QByteArray path = QFile::encodeName(lockFile(id));
    for (;;) {
        *fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (*fd < 0)
            throw AppError(QStringLiteral("无法建立工作站锁文件 %1：%2")
                               .arg(lockFile(id), QString::fromLocal8Bit(strerror(errno))));
        // LOCK_NB makes a held lock fail at once instead of waiting for it.
        if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(*fd);
            *fd = -1;
            return false;
        }
        // The file may have been removed with its desk's lines meanwhile: a lock on it would hold nothing.
        struct stat held, named;
        // Same inode and device means the locked file is still the one under the name; otherwise
        // the loop closes it and reopens, creating a new file.
        if (::fstat(*fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return true;
        ::close(*fd);
    }
}

void DeskLock::forget(const QString& id, int fd) const {
    // The file is removed while its lock is still held; a program that opened it meanwhile gets
    // the lock only after the close, then fails take's inode check and retries on a new file.
    if (!isServer(m_params))
        QFile::remove(lockFile(id));
    drop(id, fd);
}

void DeskLock::drop(const QString& id, int fd) const {
    if (isServer(m_params)) {
        runSql(QSqlDatabase::database(m_connection, false),
               QStringLiteral("select pg_advisory_unlock(%1)").arg(lockKey(id)));
        return;
    }
    ::close(fd); // closing the file ends its lock
}

// Tries new UUIDs until one is free; each attempt is stored in the settings before it is tried.
void DeskLock::takeNewId(TGlobal& settings) {
    do
        settings.setDeskId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    while (!take(settings.deskId(), &m_fd));
}

void DeskLock::claim(const ConnectionParams& params, const QString& connectionName, TGlobal& settings) {
    release();
    m_params = params;
    // A read-only embedded file gets neither lock nor sweep, and isHeld stays false.
    if (!isServer(params) && !CanWriteFile(params.database))
        return;
    if (isServer(params)) {
        // A uniquely named connection of its own, so the advisory lock does not end when the data
        // module's connection is closed or reconnected.
        m_connection = QStringLiteral("desk-lock-") + QUuid::createUuid().toString(QUuid::Id128);
        openConnection(params, m_connection);
    }
    const QString id = settings.deskId();
    int fd = -1;
    bool held = take(id, &fd);
    // A held id with lines from the last day may be a desk whose server session dropped while
    // idle, so this program gives it up and takes a new id.
    if (held && hasRecentLines(connectionName, params, id)) {
        drop(id, fd);
        held = false;
    }
    if (held)
        m_fd = fd;
    else
        takeNewId(settings);
    // The sweep runs after this desk's id is settled and skips it; a quiet desk is cleared only
    // when its lock can be taken, so a running program holding it keeps its lines.
    for (const QString& desk : quietDesks(connectionName, params)) {
        if (desk == settings.deskId())
            continue;
        int other = -1;
        if (!take(desk, &other))
            continue;
        deleteLines(connectionName, desk);
        forget(desk, other);
    }
}

bool DeskLock::keep(TGlobal& settings) {
    // Only a server claim sets m_connection; with the embedded file the flock lasts as long as the
    // descriptor, so there is nothing to retake.
    if (m_connection.isEmpty())
        return false;
    QSqlQuery probe(QSqlDatabase::database(m_connection, false));
    if (probe.exec(QStringLiteral("select 1"))) // a live session still holds its lock
        return false;
    try {
        // Reopens the private connection under the same name with the claimed parameters before
        // retaking the id.
        openConnection(m_params, m_connection);
        if (take(settings.deskId(), &m_fd))
            return false;
        takeNewId(settings);
        return true;
    } catch (const AppError&) {
        return false; // the server is out of reach: the next call tries again
    }
}

void DeskLock::release() {
    // Closing the descriptor drops the flock; the lock file itself stays for the next start to
    // reuse.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_connection.isEmpty()) {
        // Closing the private session ends its advisory lock on the server.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
}
