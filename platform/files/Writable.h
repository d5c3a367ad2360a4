// Whether this process may write a file or into a folder. Permission bits alone do not tell (an
// administrator passes them, a read-only mount refuses everyone), so the checks try it.
#pragma once

#include <QString>

// True when a new file can be created (and is removed again) in the folder.
bool CanWriteIn(const QString& folder);

// True when the existing file opens for writing (its content is left as it was) and its folder takes new
// files, as a database's journal needs.
bool CanWriteFile(const QString& file);
