// Whole-database copies of the embedded SQLite file through SQLite's online backup API: a copy never
// replaces a good file until it is complete, checked and on disk, and a restore replaces the open
// database in one write transaction.
#pragma once

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace SqliteFile {

// Pages copied by one step of a restore, and the progress callback (pages done, pages in all).
inline constexpr int kStepPages = 4096;
using Progress = std::function<void(int done, int total)>;

// Whether a copy must be checked (quick_check) before it may replace anything.
enum class Checked { Yes, No };

// Copies the database file `source` to `target` in a temporary file in the target's folder
// (".NAME.XXXXXX", locked while the copy runs), which is synced before it is renamed over `target`.
// The file is copied byte for byte under a read transaction: in rollback mode as it is, in WAL mode
// when a checkpoint took in the whole -wal file, the copy then marked as rollback mode; otherwise (a
// reader keeps the log) through the backup API. A copy never has a -wal file of its own. A checked
// copy must pass quick_check. The copy gets the source file's mode; progress is told in MB. A writer on the
// source is waited for up to busyMs; a restore's background checkpoint of it, to its end. Throws AppError
// with the reason; then `target` is as it was and no temporary file is left, unless the process was killed.
void copyDatabase(const QString& source, const QString& target, Checked checked = Checked::Yes,
                  const Progress& progress = {}, int busyMs = 5000);

// Removes from the folder the temporary files that killed copies left (".NAME.XXXXXX" for a NAME that
// matches `copyNames`); one whose copy is still running is kept.
void removeLeftovers(const QString& folder, const QRegularExpression& copyNames);

// Removes a work file of a database with its journals (-journal, -wal, -shm), unless the work that
// made it still runs and holds it (HeldFile).
void removeUnlessHeld(const QString& fileName);

// A work file that a running piece of work keeps for itself as long as this object lives (a lock that
// goes with the process however it ends): removeUnlessHeld passes it by. Destroy it only after every
// connection of this process to the file closed. Throws AppError when the file is gone.
class HeldFile {
public:
    explicit HeldFile(const QString& fileName);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int m_fd = -1;
};

// The reason the file is not a sound SQLite database (opened read-only, quick_check), empty when it is.
QString checkFile(const QString& fileName);
// The same for a file that no connection has open (a chosen backup), read so that nothing is left beside
// it. Never for a live file: read as immutable, it would not see what its connections write meanwhile.
QString checkCopy(const QString& fileName);

// The URI (to open with SQLITE_OPEN_URI, in Qt QSQLITE_OPEN_URI) that reads a file read-only and leaves
// nothing beside it: a file in WAL mode without its -wal file is read as it stands (immutable), since a
// read-only connection would otherwise leave a -wal and a -shm file behind. A URI is returned as it is.
QString readOnlyUri(const QString& fileName);

// Replaces the whole content of the open SQLite connection `live` with the database file `source`,
// in steps of kStepPages pages inside one write transaction: other connections see the old or the
// new database, never a mix. Every statement on `live` must be finished. Throws DbError; then the
// live database is unchanged. The commit is on disk when this returns; the checkpoint that takes the
// restored pages from the -wal file into the main file runs in the background on a connection of its
// own. copyDatabase() of that file and the end of the process wait for it. `beforeCommit` runs before
// the step that commits; a text it returns rolls the restore back and is thrown.
void restoreInto(const QSqlDatabase& live, const QString& source, const Progress& progress = {},
                 const std::function<QString()>& beforeCommit = {});

// Waits for the background checkpoint of a restore into the file, when one runs.
void waitForCheckpoint(const QString& fileName);

} // namespace SqliteFile
