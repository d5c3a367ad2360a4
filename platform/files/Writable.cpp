#include "platform/files/Writable.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

bool CanWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
}

bool CanWriteFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    f.close();
    return CanWriteIn(QFileInfo(file).absolutePath());
}
