/*
 * A DataGrid whose rows pass through a GridSortModel, with a find that searches forward from below
 * the current row. A text column in unsorted order is searched by the dataset. Otherwise the
 * grid's shown text is scanned, fetching further batches as the scan reaches the rows read so far.
 * The find dialog is made once and reports each request back to findNext.
 */
#include "platform/grid/EhGrid.h"

#include "platform/data/SqlDataSet.h"

#include "platform/grid/GridFindDialog.h"
#include "platform/grid/GridSortModel.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QSqlField>

EhGrid::EhGrid(QWidget* parent) : DataGrid(parent, new GridSortModel) {
    // The query's own order until a title is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's section, so the earlier section of -1
    // keeps the query's order.
    setSortingEnabled(true);
}

bool EhGrid::findNext(int column, const QString& text) {
    const int row = findRow(column, text, currentIndex().isValid() ? currentIndex().row() + 1 : 0);
    if (row < 0)
        return false;
    const QModelIndex cell = model()->index(row, column);
    setCurrentIndex(cell);
    scrollTo(cell);
    return true;
}

int EhGrid::findRow(int column, const QString& text, int from) {
    QAbstractItemModel* rows = model();
    // A text field in the dataset's own order is searched by the dataset (in the database when it
    // reads by key); numbers are matched as the grid shows them.
    const QString field = column >= 0 && column < columns().size() ? columns().at(column).field : QString();
    const int fieldColumn = dataSet() ? int(dataSet()->record().indexOf(field)) : -1;
    // The cast takes the model to be the GridSortModel given to DataGrid. A sortColumn below 0
    // means grid rows are the dataset's rows, so the dataset's row number is also a grid row.
    if (fieldColumn >= 0 && dataSet()->record().field(fieldColumn).metaType().id() == QMetaType::QString &&
        static_cast<QSortFilterProxyModel*>(rows)->sortColumn() < 0)
        return dataSet()->findRow(field, text, from);
    for (int row = from;; ++row) {
        // One more batch is asked for each time the scan reaches the end of the rows read; the
        // scan returns -1 only when nothing more can be fetched.
        if (row >= rows->rowCount() && rows->canFetchMore({}))
            rows->fetchMore({});
        if (row >= rows->rowCount())
            return -1;
        if (rows->index(row, column).data().toString().contains(text, Qt::CaseInsensitive))
            return row;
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
