// The fields a layout can print, with the names a shop owner knows them by.
#pragma once

#include <QList>
#include <QString>

namespace report {

struct FieldEntry {
    QString caption;   // 客户名称
    QString reference; // [tb_khb.khmc]
};

struct FieldGroup {
    QString caption;
    QList<FieldEntry> fields;
};

const QList<FieldGroup>& fieldCatalog();

} // namespace report
