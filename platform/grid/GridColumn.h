// One column of a list grid: its title, the dataset field it shows and its width in pixels.
#pragma once

#include <QString>

struct GridColumn {
    QString title;
    QString field; // empty: the column is bound to no field
    int width = 64;
    bool visible = true;
    bool rowNumber = false; // shows the row's 1-based position in the dataset, not a field
    int decimals = -1;      // numbers with this many decimals ("0.00": 2), half up as money; -1: general

    // The "序号" column that leads most list grids.
    static GridColumn rowNumbers(int width) { return {QStringLiteral("序号"), {}, width, true, true}; }
};
