#include "platform/data/PinyinCollation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

int comparePinyin(void*, int lenA, const void* a, int lenB, const void* b) {
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    const int c = collator.compare(sa, sb);
    if (c != 0)
        return c;
    // Equal only when the texts are the same, so '=' keeps its exact meaning.
    return sa.compare(sb);
}

} // namespace

void registerPinyinCollation(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    registerPinyinCollation(*static_cast<sqlite3* const*>(handle.data()));
}

void registerPinyinCollation(sqlite3* handle) {
    if (handle)
        sqlite3_create_collation(handle, kPinyinCollation, SQLITE_UTF8, nullptr, comparePinyin);
}
