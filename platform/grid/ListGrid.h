// The main window's list grid: centred titles in a Song-style font, no editing, whole-row or
// single-cell selection, and optionally the wheel rule (each wheel turn moves the current row by one).
#pragma once

#include "platform/grid/DataGrid.h"

class ListGrid : public DataGrid {
    Q_OBJECT
public:
    enum class Selection { Rows, Cells };

    explicit ListGrid(QWidget* parent = nullptr);

    void setSelection(Selection selection);
    void setTitlePixelSize(int pixels);
    // While the grid has the focus, a wheel turn away from the user moves the current row up by
    // one and a turn towards the user down by one, instead of scrolling.
    void setWheelMovesRow(bool on) { m_wheelMovesRow = on; }

protected:
    using DataGrid::setSelection; // the view's own, which the one above would hide
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_wheelMovesRow = false;
};
