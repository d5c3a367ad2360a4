// LIKE on the embedded database ignores case as the server's ILIKE does: not only for plain letters
// (SQLite's own LIKE) but for every letter with a case, full-width ones included.
#pragma once

#include <QSqlDatabase>

// Replaces like() on an open SQLite connection; a no-op for other drivers.
void registerCaseFoldingLike(QSqlDatabase& db);
