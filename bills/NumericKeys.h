// The key filter of a numeric box: only characters are filtered; Tab, Delete, the arrows and the
// other navigation and editing keys always reach the box and the focus chain.
#pragma once

#include "app/rules/temp.h"

#include <QKeyEvent>

inline bool RefusesNumericKey(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    QChar c = text[0];
    FilterNumericKey(c);
    return c.isNull();
}
