/*
 * Sets up a DataGrid for list display. The constructor hides the row header, centres the titles
 * and gives them a 14-pixel font. setSelection switches between whole-row and single-cell
 * selection. wheelEvent can turn wheel turns into Up and Down key presses.
 */
#include "platform/grid/ListGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

ListGrid::ListGrid(QWidget* parent) : DataGrid(parent) {
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setTitlePixelSize(14);
}

void ListGrid::setSelection(Selection selection) {
    setSelectionBehavior(selection == Selection::Rows ? QAbstractItemView::SelectRows
                                                      : QAbstractItemView::SelectItems);
}

void ListGrid::setTitlePixelSize(int pixels) {
    QFont font = horizontalHeader()->font();
    // The families are tried in order, so the first one installed on the system is used.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixels);
    horizontalHeader()->setFont(font);
}

void ListGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Without the wheel rule, without focus, or for a purely horizontal turn, the view scrolls as
    // usual.
    if (!m_wheelMovesRow || !hasFocus() || delta == 0) {
        DataGrid::wheelEvent(event);
        return;
    }
    // The arrow key moves the row as a key press does, and the grid scrolls to follow it.
    QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    keyPressEvent(&key);
    event->accept();
}
