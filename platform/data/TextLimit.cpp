#include "platform/data/TextLimit.h"

#include "platform/data/AppError.h"

QString TextTooLongMessage(const QString& field) {
    return QStringLiteral("%1不能超过%2个字").arg(field).arg(kTextLimit);
}

void CheckTextLength(const QString& field, const QString& text) {
    if (text.size() > kTextLimit)
        throw InputError(TextTooLongMessage(field));
}

void CheckTextLengths(std::initializer_list<std::pair<QString, QString>> fields) {
    for (const auto& [field, text] : fields)
        CheckTextLength(field, text);
}
