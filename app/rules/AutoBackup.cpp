/*
 * Copies the live database into a backup folder and clears what interrupted copies and restores
 * left behind. CopyLocalDatabase first removes the upgrade work file beside the live file, then
 * resolves and creates the folder. It clears copy leftovers there before the checked copy, and any
 * AppError from the copy becomes false. RemoveUpgradeLeftovers matches only the exact name of the
 * upgrade copy.
 */
#include "app/rules/AutoBackup.h"

#include "platform/data/AppError.h"
#include "platform/data/SqliteFile.h"
#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

bool CopyLocalDatabase(const QString& databaseFile, const QString& programFolder,
                       const QString& backupPathText, const QDateTime& now,
                       const SqliteFile::Progress& progress) {
    RemoveUpgradeLeftovers(databaseFile);
    const QString backupPath = ResolvePath(backupPathText, programFolder);
    // An empty resolved path means no folder can be used, so nothing is copied.
    if (backupPath.isEmpty())
        return false;
    if (!QFileInfo(backupPath).isDir())
        QDir().mkdir(backupPath);
    // mkdir makes one level only, so this second check catches a folder whose parent is missing.
    if (!QFileInfo(backupPath).isDir())
        return false;
    // yyyyMMddHH gives ten digits before qkvDemo.db, so every copy made within the same hour gets
    // the same name.
    const QString target =
        QDir(backupPath).filePath(now.toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("qkvDemo.db"));
    RemoveCopyLeftovers(backupPath);
    try {
        // The copy of the hour before is replaced only by a complete, checked copy.
        SqliteFile::copyDatabase(databaseFile, target, SqliteFile::Checked::Yes, progress);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

void RemoveCopyLeftovers(const QString& folder) {
    // The backup's copy, an exit copy (the hour in 10 digits) and a restore's safety copy.
    static const QRegularExpression copies(QStringLiteral("^(\\d{10}|恢复前\\d{14})?qkvDemo\\.db$"));
    SqliteFile::removeLeftovers(folder, copies);
}

QString UpgradeCopyName(const QString& databaseFile) {
    // The suffix is added to the full path, so the work file always sits in the live file's own
    // folder.
    return databaseFile + QStringLiteral(".upgrade");
}

void RemoveUpgradeLeftovers(const QString& databaseFile) {
    const QFileInfo copy(UpgradeCopyName(databaseFile));
    SqliteFile::removeUnlessHeld(copy.absoluteFilePath());
    // The name is escaped so its dots match literally, and anchored so that no longer name
    // matches.
    SqliteFile::removeLeftovers(copy.absolutePath(),
                                QRegularExpression(QLatin1Char('^') +
                                                   QRegularExpression::escape(copy.fileName()) +
                                                   QLatin1Char('$')));
}
