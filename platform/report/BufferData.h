// Reads the print buffers: header rows of tb_khb, each with its tb_mxb lines.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

namespace report {

struct BufferGroup {
    QSqlRecord header;       // a tb_khb row
    QList<QSqlRecord> lines; // its tb_mxb rows, in ixh order
};

// Header rows in page order (a page id "B_2" before "B_10"), lines matched on zdjh. Throws DbError.
QList<BufferGroup> readBuffers(const QSqlDatabase& db);

} // namespace report
