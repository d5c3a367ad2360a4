// The desk id a running program holds alone: a PostgreSQL advisory lock held by a connection of its
// own, or a lock file beside the embedded database. A program that finds its id held by another running
// program works under a new id of its own, and a start clears the bill work lines of every desk that no
// running program holds and that wrote none for a day, and removes their lock files. The server's lock
// ends with its session, which may end while the program runs and sits idle: until the program takes its
// id again (keep, before each write with the id), its recent lines keep others off.
#pragma once

#include "platform/data/Connection.h"

#include <QString>

class TGlobal;

class DeskLock {
public:
    DeskLock() = default;
    ~DeskLock();
    DeskLock(const DeskLock&) = delete;
    DeskLock& operator=(const DeskLock&) = delete;

    // Holds settings.deskId() on the database params names, or a new id when another running program holds
    // it or it has lines of the last day (settings.deskId() then names it; the caller saves the settings).
    // Then deletes, on the connection `connectionName`, the work lines of desks nobody holds that wrote
    // none for a day. A read-only embedded file is left alone. Throws AppError.
    void claim(const ConnectionParams& params, const QString& connectionName, TGlobal& settings);
    // Takes the id again when the server session that held it ended, or a new id when another program
    // took it meanwhile; true when the id changed (settings.deskId() names the new one; the settings are
    // saved by the caller, or at the latest at the program's end). A server out of reach is tried again at
    // the next call. Every rule that writes with the id calls it first.
    bool keep(TGlobal& settings);
    void release();

    bool isHeld() const { return m_fd >= 0 || !m_connection.isEmpty(); }

private:
    // Takes the lock of the id; false when another program holds it.
    bool take(const QString& id, int* fd) const;
    // Holds a fresh id, named in the settings.
    void takeNewId(TGlobal& settings);
    void drop(const QString& id, int fd) const;
    // Drops the lock of a desk whose lines were cleared, and its lock file with it.
    void forget(const QString& id, int fd) const;
    QString lockFile(const QString& id) const;

    ConnectionParams m_params;
    QString m_connection; // the server connection that holds the advisory lock
    int m_fd = -1;        // the held lock file
};
