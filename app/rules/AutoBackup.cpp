#include "app/rules/AutoBackup.h"

#include "platform/data/AppError.h"
#include "platform/data/SqliteFile.h"
#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFileInfo>

bool CopyLocalDatabase(const QString& databaseFile, const QString& programFolder, const QString& backupPathText,
                       const QDateTime& now) {
    const QString backupPath = ResolvePath(backupPathText, programFolder);
    if (backupPath.isEmpty())
        return false;
    if (!QFileInfo(backupPath).isDir())
        QDir().mkdir(backupPath);
    if (!QFileInfo(backupPath).isDir())
        return false;
    const QString target =
        QDir(backupPath).filePath(now.toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("qkvDemo.db"));
    try {
        // The copy of the hour before is replaced only by a complete, checked copy.
        SqliteFile::copyDatabase(databaseFile, target);
    } catch (const AppError&) {
        return false;
    }
    return true;
}
