#include "platform/grid/EhGrid.h"

#include "platform/grid/GridFindDialog.h"
#include "platform/grid/GridSortModel.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QKeyEvent>

EhGrid::EhGrid(QWidget* parent) : DataGrid(parent, new GridSortModel) {
    // The query's own order until a title is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
}

bool EhGrid::findNext(int column, const QString& text) {
    QAbstractItemModel* rows = model();
    for (int row = currentIndex().isValid() ? currentIndex().row() + 1 : 0;; ++row) {
        if (row >= rows->rowCount() && rows->canFetchMore({}))
            rows->fetchMore({});
        if (row >= rows->rowCount())
            return false;
        const QModelIndex cell = rows->index(row, column);
        if (cell.data().toString().contains(text, Qt::CaseInsensitive)) {
            setCurrentIndex(cell);
            scrollTo(cell);
            return true;
        }
    }
}

void EhGrid::showFindDialog() {
    if (!m_find) {
        m_find = new GridFindDialog(this);
        connect(m_find, &GridFindDialog::findNext, this, [this](int column, const QString& text) {
            if (!findNext(column, text))
                Msg::info(QStringLiteral("没有找到“%1”。").arg(text));
        });
    }
    QList<QPair<int, QString>> offered;
    for (int i = 0; i < columns().size(); ++i) {
        if (!isColumnHidden(i))
            offered.append({i, columns().at(i).title});
    }
    m_find->setColumns(offered, currentIndex().isValid() ? currentIndex().column() : 0);
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void EhGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    DataGrid::keyPressEvent(event);
}
