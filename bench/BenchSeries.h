// The whole numbers 0 to `last` as a select of one column `i`, on either database: the benchmarks fill
// their tables from it in one statement.
#pragma once

#include "platform/data/Dialect.h"

#include <QString>

inline QString numberSeries(Dialect::Kind kind, qint64 last) {
    return (kind == Dialect::Kind::Sqlite
                ? QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                                 "select i from n")
                : QStringLiteral("select i from generate_series(0, %1) as i"))
        .arg(last);
}
