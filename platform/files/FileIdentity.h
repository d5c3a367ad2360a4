// Whether two names lead to one file, whatever their spelling, links or letter case.
#pragma once

#include <QString>

// True when both exist and are the same file (device and inode).
bool SameFile(const QString& a, const QString& b);

// A folder or file name the operator typed: blanks around it dropped; a relative one taken from the base
// folder.
QString ResolvePath(const QString& typed, const QString& baseFolder);
