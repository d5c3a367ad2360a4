// The desk id a running program holds alone: a PostgreSQL advisory lock held by a connection of its
// own, or a lock file beside the embedded database. A program that finds its id held by another running
// program works under a new id of its own, and a start clears the bill work lines of every desk that no
// running program holds.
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
    // it (settings.deskId() then names it; the caller saves the settings). Then deletes, on the connection
    // `connectionName`, the work lines of desks nobody holds. A read-only embedded file is left alone.
    // Throws AppError.
    void claim(const ConnectionParams& params, const QString& connectionName, TGlobal& settings);
    void release();

    bool isHeld() const { return m_fd >= 0 || !m_connection.isEmpty(); }

private:
    // Takes the lock of the id; false when another program holds it.
    bool take(const QString& id, int* fd) const;
    void drop(const QString& id, int fd) const;
    QString lockFile(const QString& id) const;

    ConnectionParams m_params;
    QString m_connection; // the server connection that holds the advisory lock
    int m_fd = -1;        // the held lock file
};
