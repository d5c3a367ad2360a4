// The copy of the embedded database file that every close of the main window leaves in the backup folder.
#pragma once

#include <QDateTime>
#include <QString>

// Creates the backup folder (one level) when missing, then copies programFolder/qkvDemo.db into it as
// YYYYMMDDHH + "qkvDemo.db", replacing a copy of the same hour. Returns false when nothing was copied.
bool CopyLocalDatabase(const QString& programFolder, const QString& backupPath, const QDateTime& now);
