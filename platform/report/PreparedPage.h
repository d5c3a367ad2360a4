// A prepared page: what one sheet shows, with every field filled in and every position on the sheet.
#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QList>
#include <QSizeF>

namespace report {

// An element as placed on a page: rect in mm from the sheet's top left, text resolved.
struct PageItem {
    Element element;
    QImage image; // pictures only
};

// Stands for the page count in texts until the last page is known.
constexpr QChar PageCountMark = QChar(0xE000);

struct PreparedPage {
    QSizeF size; // mm
    QList<PageItem> items;
};

} // namespace report
