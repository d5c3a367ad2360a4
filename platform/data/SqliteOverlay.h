// A database file changed without being written: a connection opened on SqliteOverlay::uri() reads the
// base file, and every page it writes goes into a work file instead, where later reads find it. An older
// backup is brought up to date this way without a full copy beside it.
#pragma once

#include <QString>
#include <memory>

class SqliteOverlay {
public:
    // The base file is only read, and read as one file: a -wal or -journal file beside it is not seen, and
    // a base in WAL mode is seen in rollback mode. The work file is made (or emptied), locked (flock) so
    // that SqliteFile::removeUnlessHeld passes it by, and removed when this object goes; destroy it after
    // the connections to uri() closed. Throws AppError when either file cannot be opened.
    SqliteOverlay(const QString& baseFile, const QString& workFile);
    ~SqliteOverlay();
    SqliteOverlay(const SqliteOverlay&) = delete;
    SqliteOverlay& operator=(const SqliteOverlay&) = delete;

    // The URI to open (SQLITE_OPEN_URI, in Qt QSQLITE_OPEN_URI) while this object lives. A connection
    // that writes must first set journal_mode=OFF: no journal is made beside the base file.
    QString uri() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    QString m_key, m_workFile, m_uri;
};
