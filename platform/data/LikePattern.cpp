/*
 * Puts a backslash before each %, _ and backslash of the text, so under escape '\' it matches only
 * itself; anywhere and prefix add the wildcards around that escaped text.
 */
#include "platform/data/LikePattern.h"

namespace LikePattern {

QString literal(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString anywhere(const QString& text) {
    return QLatin1Char('%') + literal(text) + QLatin1Char('%');
}

QString prefix(const QString& text) {
    return literal(text) + QLatin1Char('%');
}

} // namespace LikePattern
