#include "app/rules/AutoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CopyLocalDatabase(const QString& programFolder, const QString& backupPath, const QDateTime& now) {
    if (backupPath.isEmpty())
        return false;
    if (!QFileInfo(backupPath).isDir())
        QDir().mkdir(backupPath);
    if (!QFileInfo(backupPath).isDir())
        return false;
    const QString source = QDir(programFolder).filePath(QStringLiteral("qkvDemo.db"));
    if (!QFileInfo::exists(source))
        return false;
    const QString target =
        QDir(backupPath).filePath(now.toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("qkvDemo.db"));
    QFile::remove(target);
    return QFile::copy(source, target);
}
