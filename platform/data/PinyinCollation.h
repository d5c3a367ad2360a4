// Chinese text sorts by pinyin in the embedded database, as on a Chinese-collated server.
#pragma once

#include <QSqlDatabase>

// The collation's name on both databases: registered here for SQLite, created by the server's schema.
inline constexpr const char* kPinyinCollation = "pinyin";
// SQLite's function giving the pinyin sort key of its texts (see pinyinSortKey): a whole result sorted
// by it compares bytes, many times faster than through the collation, in the same order.
inline constexpr const char* kPinyinKeyFunction = "pinyin_key";

// Registers the collation and the key function on an open SQLite connection; a no-op for other drivers.
void registerPinyinCollation(QSqlDatabase& db);

// The same on a connection opened through the SQLite library itself.
struct sqlite3;
void registerPinyinCollation(sqlite3* handle);
