/*
 * Sets up a read-only table view over a GridColumnModel, optionally through a reordering proxy,
 * and keeps the view's current row and the dataset's current row in step. Each follow method moves
 * the other side, and m_following stops that move from echoing back. Grid rows and dataset rows
 * differ only through the proxy, so every translation goes through dataSetRow or mapFromSource.
 */
#include "platform/grid/DataGrid.h"

#include "platform/data/SqlDataSet.h"
#include "platform/grid/GridColumnModel.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractProxyModel>
#include <QScopedValueRollback>

DataGrid::DataGrid(QWidget* parent, QAbstractProxyModel* rowOrder)
    : QTableView(parent), m_columns(new GridColumnModel(this)), m_rowOrder(rowOrder) {
    if (m_rowOrder) {
        // The grid takes ownership of the proxy, and the column model, made with this grid as
        // parent, becomes its source.
        m_rowOrder->setParent(this);
        m_rowOrder->setSourceModel(m_columns);
        setModel(m_rowOrder);
    } else {
        setModel(m_columns);
    }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::followGrid);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowClicked(dataSetRow(index));
    });
}

void DataGrid::setDataSet(SqlDataSet* dataSet, QList<GridColumn> columns) {
    // Only the old dataset's connections to this grid are dropped here; the column model drops its
    // own in its setDataSet.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_columns->setDataSet(dataSet, std::move(columns));
    // Widths and visibility are applied after the model reset, once the view knows the new column
    // count.
    applyColumns();
    if (dataSet) {
        connect(dataSet, &SqlDataSet::currentRowChanged, this, &DataGrid::followDataSet);
        // Said once the read is over: it may have been a batch read while the grid painted.
        connect(
            dataSet, &SqlDataSet::readFailed, this, [](const QString& text) { Msg::error(text); },
            Qt::QueuedConnection);
        // Shows the dataset's current row at once; a row below 0 leaves the grid's position as it
        // is.
        followDataSet(dataSet->currentRow());
    }
}

SqlDataSet* DataGrid::dataSet() const {
    return m_dataSet;
}

const QList<GridColumn>& DataGrid::columns() const {
    return m_columns->columns();
}

int DataGrid::dataSetRow(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    return m_rowOrder ? m_rowOrder->mapToSource(index).row() : index.row();
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd && modifiers.testFlag(Qt::ControlModifier) && m_dataSet)
        m_dataSet->recordCount(); // the keys of every row, or every row of a select read by offset
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::applyColumns() {
    const QList<GridColumn>& cols = m_columns->columns();
    for (int i = 0; i < cols.size(); ++i) {
        setColumnWidth(i, cols[i].width);
        setColumnHidden(i, !cols[i].visible);
    }
}

void DataGrid::followDataSet(int row) {
    if (m_following || row < 0)
        return;
    const QScopedValueRollback guard(m_following, true);
    // Keeps the cursor's column when the row changes, or uses column 0 when there is no current
    // cell.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    QModelIndex index = m_columns->index(row, column);
    if (m_rowOrder)
        index = m_rowOrder->mapFromSource(index);
    setCurrentIndex(index);
    scrollTo(index);
}

void DataGrid::followGrid(const QModelIndex& current) {
    if (m_following || !current.isValid() || !m_dataSet)
        return;
    const QScopedValueRollback guard(m_following, true);
    m_dataSet->setCurrentRow(dataSetRow(current));
}
