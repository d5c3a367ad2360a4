/*
 * Checks free text against kTextLimit, counted in code points. The edited checks let a stored text
 * that comes back unchanged pass whatever its length.
 */
#include "platform/data/TextLimit.h"

#include "platform/data/AppError.h"

qsizetype TextLength(const QString& text) {
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            ++pairs;
            // Skips the low half so it cannot start another pair. For example, "a" followed by one
            // emoji is three units and one pair, so its length is 2.
            ++i;
        }
    }
    return text.size() - pairs;
}

QString TextTooLongMessage(const QString& field) {
    return QStringLiteral("%1不能超过%2个字").arg(field).arg(kTextLimit);
}

void CheckTextLength(const QString& field, const QString& text) {
    if (TextLength(text) > kTextLimit)
        throw InputError(TextTooLongMessage(field));
}

void CheckEditedTextLength(const QString& field, const QString& text, const QString& stored) {
    if (text != stored)
        CheckTextLength(field, text);
}

void CheckEditedTextLengths(std::initializer_list<EditedText> fields) {
    for (const EditedText& f : fields)
        CheckEditedTextLength(f.field, f.text, f.stored);
}

void CheckTextLengths(std::initializer_list<std::pair<QString, QString>> fields) {
    for (const auto& [field, text] : fields)
        CheckTextLength(field, text);
}
