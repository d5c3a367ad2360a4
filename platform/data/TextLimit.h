// The one length limit of every free-text field: both databases store and index a text of this length
// (the widest index over free text holds three such columns, far under PostgreSQL's btree row limit).
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// Counted in UTF-16 units, as the edit boxes count them.
inline constexpr int kTextLimit = 200;

// "<field>不能超过200个字".
QString TextTooLongMessage(const QString& field);
// Throws InputError with that message when text is longer than the limit.
void CheckTextLength(const QString& field, const QString& text);
// The same for several {field, text} pairs, in order.
void CheckTextLengths(std::initializer_list<std::pair<QString, QString>> fields);
