// The copy of the embedded database file that every close of the main window leaves in the backup folder.
#pragma once

#include "platform/data/SqliteFile.h"

#include <QDateTime>
#include <QString>

// Creates the backup folder (one level; a relative one is taken from the program folder) when missing, then
// copies the embedded database file into it as YYYYMMDDHH + "qkvDemo.db", replacing a copy of the same hour
// only with a complete, checked copy, and tells its progress. Returns false when nothing was copied.
bool CopyLocalDatabase(const QString& databaseFile, const QString& programFolder, const QString& backupPath,
                       const QDateTime& now, const SqliteFile::Progress& progress = {});

// Removes what killed copies of this program left in the folder: the hidden temporary files of a
// backup, a restore's safety copy or an exit copy. Other files, the operator's own backups among them,
// stay.
void RemoveCopyLeftovers(const QString& folder);

// The copy beside the live database file in which a restore brings a backup of an older layout up to
// date.
QString UpgradeCopyName(const QString& databaseFile);

// Removes what a killed restore left beside the live database file: the upgrade copy, its journals and
// the hidden temporary file of its copy; a restore that still runs keeps them.
void RemoveUpgradeLeftovers(const QString& databaseFile);
