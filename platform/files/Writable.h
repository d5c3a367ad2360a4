// Whether this process may write a file or into a folder, as the kernel decides for its effective user:
// an administrator may write anywhere but on a read-only mount, an operator only where the rights allow.
// Nothing is opened, so no lock another connection holds on a database file is disturbed.
#pragma once

#include <QString>

// True when new files can be made in the folder.
bool CanWriteIn(const QString& folder);

// True when the existing file can be written and its folder takes new files, as a database's journal needs.
bool CanWriteFile(const QString& file);
