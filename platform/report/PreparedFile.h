// Prepared pages saved to a file and read back, so a report can be shown or printed again as it was.
#pragma once

#include "PreparedPage.h"

namespace report {

// Writes the pages. False when the file cannot be written.
bool savePreparedPages(const QString& path, const QList<PreparedPage>& pages);
// Reads pages written by savePreparedPages. False, leaving pages untouched, when the file is missing or
// not such a file.
bool loadPreparedPages(const QString& path, QList<PreparedPage>& pages);

} // namespace report
