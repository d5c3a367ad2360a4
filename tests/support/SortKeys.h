// The stored pinyin sort keys checked against the names beside them.
#pragma once

#include "platform/data/PinyinKey.h"
#include "platform/data/Statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// "table/iid" of every row whose stored key is missing or is not the key of its names.
inline QStringList wrongSortKeys(const QSqlDatabase& db) {
    const struct {
        const char* table;
        const char* key;
        const char* names;
    } keyed[] = {{"x_spmcb", "spxh_key", "spmc,xhgg"},
                 {"x_khmcb", "khmc_key", "khmc"},
                 {"x_djmxb", "spmc_key", "spmc"},
                 {"x_djmxlsb", "spmc_key", "spmc"}};
    QStringList wrong;
    for (const auto& k : keyed) {
        QSqlQuery q =
            runSql(db, QStringLiteral("select iid, %1, %2 from %3")
                           .arg(QLatin1String(k.key), QLatin1String(k.names), QLatin1String(k.table)));
        while (q.next()) {
            QVariantList names;
            for (int i = 2; i < q.record().count(); ++i)
                names << q.value(i);
            if (q.value(1).isNull() || q.value(1).toByteArray() != pinyinSortKey(names, Dialect::kindOf(db)))
                wrong << QLatin1String(k.table) + QLatin1Char('/') + q.value(0).toString();
        }
    }
    return wrong;
}
