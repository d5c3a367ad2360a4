// The sortable list grid: row positions in the row header, a click on a column title sorts the
// rows (again: the other way), and Ctrl+F opens a find dialog. The dataset's current row follows
// the grid's current row in any order.
#pragma once

#include "platform/grid/DataGrid.h"

class GridFindDialog;

class EhGrid : public DataGrid {
    Q_OBJECT
public:
    explicit EhGrid(QWidget* parent = nullptr);

    // Moves to the next row, below the current one, whose text in the column contains the text
    // (letter case ignored); false when there is none.
    bool findNext(int column, const QString& text);
    void showFindDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The grid row from `from` on that findNext() moves to; -1 for none.
    int findRow(int column, const QString& text, int from);

    GridFindDialog* m_find = nullptr;
};
