#include "platform/data/SqliteLike.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace {

// The pattern as the statement binds it once for all rows; folded only when it holds a letter with a
// case beyond plain ones, since SQLite's own matching already ignores the case of those.
struct Pattern {
    QByteArray text;
    bool folded = false;
};

Pattern readPattern(sqlite3_value* value) {
    Pattern pattern;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                           sqlite3_value_bytes(value));
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x80 && (QChar::toLower(c) != c || QChar::toUpper(c) != c)) {
            pattern.folded = true;
            break;
        }
    }
    pattern.text = pattern.folded ? text.toLower().toUtf8() : text.toUtf8();
    return pattern;
}

// like(pattern, text [, escape]), as "text like pattern [escape e]" calls it; NULL when any is NULL.
void foldingLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;
    }
    unsigned int escape = 0;
    if (argc == 3) {
        // Read on every row: a plain character, as the program writes it ('\\'), costs no conversion.
        const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        const int bytes = sqlite3_value_bytes(argv[2]);
        if (bytes == 1 && uchar(e[0]) < 0x80) {
            escape = uchar(e[0]);
        } else {
            const QList<uint> chars = QString::fromUtf8(e, bytes).toUcs4();
            if (chars.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = chars.front();
        }
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // Kept with the statement while the bound pattern stays the same; SQLite drops it at once when the
    // pattern changes from row to row.
    Pattern read;
    const auto* pattern = static_cast<const Pattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        read = readPattern(argv[0]);
        sqlite3_set_auxdata(context, 0, new Pattern(read), [](void* p) { delete static_cast<Pattern*>(p); });
        pattern = &read;
    }
    bool match = false;
    if (pattern->folded) {
        const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(argv[1])).toLower().toUtf8();
        match = sqlite3_strlike(pattern->text.constData(), folded.constData(), escape) == 0;
    } else {
        match = sqlite3_strlike(pattern->text.constData(), text, escape) == 0;
    }
    sqlite3_result_int(context, match ? 1 : 0);
}

} // namespace

void registerCaseFoldingLike(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (const int args : {2, 3})
        sqlite3_create_function(connection, "like", args, flags, nullptr, foldingLike, nullptr, nullptr);
}
