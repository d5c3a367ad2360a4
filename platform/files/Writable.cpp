/*
 * Asks the kernel through euidaccess, for the effective user and group, whether a path may be
 * written. A missing file or folder gives false.
 */
#include "platform/files/Writable.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

bool mayAccess(const QString& path, int mode) {
    return euidaccess(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

bool CanWriteIn(const QString& folder) {
    return mayAccess(folder, W_OK | X_OK);
}

bool CanWriteFile(const QString& file) {
    return mayAccess(file, W_OK) && CanWriteIn(QFileInfo(file).absolutePath());
}
