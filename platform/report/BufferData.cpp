#include "BufferData.h"

#include "platform/data/AppError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace report {

namespace {

QSqlQuery run(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
    return q;
}

} // namespace

QList<BufferGroup> readBuffers(const QSqlDatabase& db) {
    QHash<QString, QList<QSqlRecord>> linesByPage;
    QSqlQuery lines = run(db, "select * from tb_mxb order by zdjh, ixh");
    while (lines.next()) {
        const QSqlRecord r = lines.record();
        linesByPage[r.value("zdjh").toString()].append(r);
    }
    QList<BufferGroup> groups;
    QSqlQuery headers = run(db, "select * from tb_khb order by zdjh");
    while (headers.next()) {
        BufferGroup g;
        g.header = headers.record();
        g.lines = linesByPage.value(g.header.value("zdjh").toString());
        groups.append(g);
    }
    return groups;
}

} // namespace report
