// LIKE patterns from typed text: the text matches literally ("100%" finds "100%", "a_b" does not find
// "axb"). A statement that uses them writes `like :p escape '\'` and binds the pattern.
#pragma once

#include <QString>

namespace LikePattern {

// The escape clause that goes with the patterns below.
inline const QString Escape = QStringLiteral(" escape '\\' ");

// "%", "_" and "\" of the text, each escaped.
QString literal(const QString& text);
// The text anywhere.
QString anywhere(const QString& text);
// The text at the start.
QString prefix(const QString& text);

} // namespace LikePattern
