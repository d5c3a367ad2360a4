// Backup: the copy of the embedded database into a backup folder, and the restore of such a copy.
// The server database is backed up and restored on its server, never here.
#pragma once

#include "platform/data/SqliteFile.h"

#include <QDateTime>
#include <QString>

class TDemoDM;
class TGlobal;

// The name of the embedded database file, beside the program and in every backup folder.
inline const QString LocalDatabaseName = QStringLiteral("qkvDemo.db");

// True when the data module is connected to the server database.
bool IsServerDatabase(const TDemoDM& dm);

enum class BackupResult {
    Done,
    ServerDatabase, // the session works on the server database
    FolderMissing,  // the folder is not there and could not be made
    LiveFile,       // the folder or its qkvDemo.db is the live database file
    Failed,         // the copy failed; an earlier backup in the folder is kept
};
// Backs the live database up as folder/qkvDemo.db. A relative folder is taken from the program folder;
// a missing one is made (one level). `reason` receives the cause of a failure; progress is told in MB.
BackupResult BackupDatabase(const TDemoDM& dm, const TGlobal& settings, const QString& folderText,
                            QString* reason = nullptr, const SqliteFile::Progress& progress = {});

enum class RestoreResult {
    Done,
    ServerDatabase, // the session works on the server database
    FileMissing,    // no such file
    LiveFile,       // the file is the live database itself
    NotABackup,     // not a sound database with this program's tables
    NewerLayout,    // a backup of a newer program: `reason` names both layout versions
    Busy,           // another desk is restoring into the same database file
    Failed,         // the live database is unchanged
};
// Restores the backup file over the live database: checks it and copies the live data to the
// automatic backup folder as "恢复前" + date and time + "qkvDemo.db" (a name no earlier copy has; the
// newest KeptSafetyCopies of them are kept) while the backup's pages go into the open connection's write
// transaction, which commits in one step only when both ended well. One restore of a database file runs
// at a time: another one meanwhile returns Busy at once, changing nothing. A backup of an older layout
// is brought up to date in a copy beside the live file first. Indexes of the current layout that
// the backup lacks are created. The grid datasets that were open are opened again.
RestoreResult RestoreDatabase(TDemoDM& dm, const TGlobal& settings, const QString& fileText,
                              const SqliteFile::Progress& progress = {}, QString* reason = nullptr);

// The name of the safety copy that a restore leaves behind.
QString SafetyCopyName(const QDateTime& now);

// How many safety copies the automatic backup folder keeps: a restore removes older ones.
inline constexpr int KeptSafetyCopies = 3;
