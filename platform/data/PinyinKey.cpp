#include "platform/data/PinyinKey.h"

#include "platform/data/AppError.h"

#include <QString>
#include <memory>
#include <unicode/ucol.h>

namespace {

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// The collation of the two databases: the embedded one compares through the system's collator with
// normalization on; the server's ICU collation keeps the locale's defaults.
Collator openCollator(bool normalize) {
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open("zh@collation=pinyin", &status), &ucol_close);
    if (normalize)
        ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (U_FAILURE(status))
        throw DbError::fromDriver(QStringLiteral("pinyin collator: %1").arg(u_errorName(status)));
    return collator;
}

const UCollator* collatorFor(Dialect::Kind kind) {
    static const Collator embedded = openCollator(true);
    static const Collator server = openCollator(false);
    return (kind == Dialect::Kind::Sqlite ? embedded : server).get();
}

// Leading byte of every key: NULL takes a byte below it, first on both databases.
constexpr char kTextMark = 0x01;
constexpr char kNull = 0x00;

// Appends the key of one value.
void appendKey(QByteArray& key, const QVariant& text, Dialect::Kind kind) {
    // A null text is bound as NULL.
    if (text.isNull() || (text.typeId() == QMetaType::QString && text.toString().isNull())) {
        key.append(kNull);
        return;
    }
    const QString s = text.toString();
    const UCollator* collator = collatorFor(kind);
    const auto* chars = reinterpret_cast<const UChar*>(s.utf16());
    key.append(kTextMark);
    // The collation key ends in one zero byte and holds none before it.
    // Written into room for most names at once; a longer key is written again in its full room.
    const qsizetype start = key.size();
    int room = 4 * int(s.size()) + 16;
    for (;;) {
        key.resize(start + room);
        const int length = ucol_getSortKey(collator, chars, int(s.size()),
                                           reinterpret_cast<uint8_t*>(key.data() + start), room);
        if (length <= room) {
            key.resize(start + length);
            break;
        }
        room = length;
    }
    // Texts the collation holds equal still differ: the embedded database then compares UTF-16 code
    // units, the server the UTF-8 bytes. A zero after the text ends it below any further character.
    if (kind == Dialect::Kind::Sqlite) {
        for (const QChar c : s) {
            key.append(char(c.unicode() >> 8));
            key.append(char(c.unicode() & 0xFF));
        }
        key.append(2, '\0');
    } else {
        key.append(s.toUtf8());
        key.append('\0');
    }
}

} // namespace

QByteArray pinyinSortKey(const QVariantList& texts, Dialect::Kind kind) {
    QByteArray key;
    for (const QVariant& text : texts)
        appendKey(key, text, kind);
    return key;
}
