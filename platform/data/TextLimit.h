// The one length limit of every free-text field: both databases store and index a text of this length
// (the widest index over free text holds three such columns, far under PostgreSQL's btree row limit even
// when every character takes four bytes).
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// Counted in characters (code points), as the message says: a character outside the BMP (an emoji, a
// rare Chinese character) counts once although it takes two UTF-16 units.
inline constexpr int kTextLimit = 200;

// The text's length in characters; an unpaired surrogate counts as one.
qsizetype TextLength(const QString& text);
// "<field>不能超过200个字".
QString TextTooLongMessage(const QString& field);
// Throws InputError with that message when text is longer than the limit.
void CheckTextLength(const QString& field, const QString& text);
// The same for a text saved over a stored one: the stored text saved back unchanged passes whatever its
// length (an earlier version or another tool may have written it longer; the operator left it as it was).
void CheckEditedTextLength(const QString& field, const QString& text, const QString& stored);
struct EditedText {
    QString field, text, stored;
};
// The same for several texts of one row, in order.
void CheckEditedTextLengths(std::initializer_list<EditedText> fields);
// The same for several {field, text} pairs, in order.
void CheckTextLengths(std::initializer_list<std::pair<QString, QString>> fields);
