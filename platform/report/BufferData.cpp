/*
 * Reads all tb_mxb lines once and groups them by zdjh in a hash. It then walks the tb_khb headers
 * and attaches each header's list, so two queries serve every group.
 */
#include "BufferData.h"

#include "platform/data/Statement.h"

#include <QHash>
#include <QSqlQuery>

namespace report {

QList<BufferGroup> readBuffers(const QSqlDatabase& db) {
    QHash<QString, QList<QSqlRecord>> linesByPage;
    QSqlQuery lines = runSql(db, QStringLiteral("select * from tb_mxb order by zdjh, ixh"));
    while (lines.next()) {
        const QSqlRecord r = lines.record();
        linesByPage[r.value("zdjh").toString()].append(r);
    }
    QList<BufferGroup> groups;
    // Ordering by length first puts every 3-character id ahead of any 4-character one, whatever
    // their digits.
    QSqlQuery headers = runSql(db, QStringLiteral("select * from tb_khb order by length(zdjh), zdjh"));
    while (headers.next()) {
        BufferGroup g;
        g.header = headers.record();
        g.lines = linesByPage.value(g.header.value("zdjh").toString());
        groups.append(g);
    }
    return groups;
}

} // namespace report
