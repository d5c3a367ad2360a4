// Chinese text sorts by pinyin in the embedded database, as on a Chinese-collated server.
#pragma once

#include <QSqlDatabase>

// The collation's name on both databases: registered here for SQLite, created by the server's schema.
inline constexpr const char* kPinyinCollation = "pinyin";

// Registers the collation on an open SQLite connection; a no-op for other drivers.
void registerPinyinCollation(QSqlDatabase& db);
