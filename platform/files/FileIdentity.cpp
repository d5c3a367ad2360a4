/*
 * Compares two paths by the device and inode that stat reports, and resolves a typed path against
 * a base folder.
 */
#include "platform/files/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString ResolvePath(const QString& typed, const QString& baseFolder) {
    const QString folder = typed.trimmed();
    // A blank entry stays empty rather than becoming the base folder.
    if (folder.isEmpty())
        return folder;
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(folder));
}
