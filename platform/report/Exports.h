// Exports of prepared pages: an Excel workbook and JPEG pictures.
#pragma once

#include "PreparedPage.h"

#include <QStringList>

namespace report {

// One sheet per page; each text goes to the table column it starts in, numbers as numbers, frames as
// cell borders. False when the file cannot be written.
bool exportXlsx(const QString& path, const QList<PreparedPage>& pages);
// One JPEG per page at screen scale 1.0 (96 dpi): "name.jpg" gives "name_1.jpg", "name_2.jpg", ...
// Returns the files written; empty when one could not be written.
QStringList exportJpeg(const QString& path, const QList<PreparedPage>& pages);

} // namespace report
