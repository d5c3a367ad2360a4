// Sort keys that put names in pinyin order by plain byte comparison, so that an index on the key
// serves an ORDER BY that the collation itself cannot.
#pragma once

#include "platform/data/Dialect.h"

#include <QByteArray>
#include <QVariantList>

// The key of text values (each a text or NULL) on a database of that kind: compared bytewise (shorter
// first on a common start), keys order exactly as the database orders the values one after another by
// its pinyin collation ("order by a, b", see Dialect::pinyinOrder), ties included and NULL first.
QByteArray pinyinSortKey(const QVariantList& texts, Dialect::Kind kind);
