/*
 * Registers a pinyin collation and a key function on an SQLite connection. The collation compares
 * UTF-8 texts through a Chinese-locale QCollator. The function returns pinyinSortKey bytes for any
 * number of arguments. The QSqlDatabase overload acts only for the QSQLITE driver whose handle is
 * a sqlite3*, and passes that raw handle on.
 */
#include "platform/data/PinyinCollation.h"

#include "platform/data/PinyinKey.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

int comparePinyin(void*, int lenA, const void* a, int lenB, const void* b) {
    // A function-local static: built on the first comparison and shared by every connection
    // registered.
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lenB);
    const int c = collator.compare(sa, sb);
    if (c != 0)
        return c;
    // Equal only when the texts are the same, so '=' keeps its exact meaning.
    return sa.compare(sb);
}

// The key of its arguments in order, as stored beside names (pinyinSortKey).
void pinyinKey(sqlite3_context* context, int count, sqlite3_value** values) {
    QVariantList texts;
    for (int i = 0; i < count; ++i) {
        QVariant text;
        // A NULL argument stays an invalid QVariant, which the key orders as NULL.
        if (sqlite3_value_type(values[i]) != SQLITE_NULL)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[i])),
                                     sqlite3_value_bytes(values[i]));
        texts << text;
    }
    const QByteArray key = pinyinSortKey(texts, Dialect::Kind::Sqlite);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because key is destroyed when the function
    // returns.
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerPinyinCollation(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    const QVariant handle = db.driver()->handle();
    // The type name is checked before the cast, so another driver's handle is never read as
    // sqlite3*.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    registerPinyinCollation(*static_cast<sqlite3* const*>(handle.data()));
}

void registerPinyinCollation(sqlite3* handle) {
    if (!handle)
        return;
    sqlite3_create_collation(handle, kPinyinCollation, SQLITE_UTF8, nullptr, comparePinyin);
    // An argument count of -1 accepts any number of arguments.
    sqlite3_create_function(handle, kPinyinKeyFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            pinyinKey, nullptr, nullptr);
}
