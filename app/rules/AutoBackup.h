// The copy of the embedded database file that every close of the main window leaves in the backup folder.
#pragma once

#include <QDateTime>
#include <QString>

// Creates the backup folder (one level; a relative one is taken from the program folder) when missing, then
// copies the embedded database file into it as YYYYMMDDHH + "qkvDemo.db", replacing a copy of the same hour
// only with a complete, checked copy. Returns false when nothing was copied.
bool CopyLocalDatabase(const QString& databaseFile, const QString& programFolder, const QString& backupPath,
                       const QDateTime& now);
