// A read-only grid over a dataset with defined columns. The grid's current row and the dataset's
// current row follow each other, and a click on a row is reported with the dataset's row number.
#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QPointer>
#include <QTableView>

class GridColumnModel;
class QAbstractProxyModel;
class SqlDataSet;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    void setDataSet(SqlDataSet* dataSet, QList<GridColumn> columns);
    SqlDataSet* dataSet() const;
    const QList<GridColumn>& columns() const;

    // The dataset row shown at a grid index; -1 for none.
    int dataSetRow(const QModelIndex& index) const;

Q_SIGNALS:
    // A click on a cell of a row; the row is the dataset's.
    void rowClicked(int row);

protected:
    // rowOrder, when given, sits between the columns and the view and may reorder the rows.
    explicit DataGrid(QWidget* parent, QAbstractProxyModel* rowOrder = nullptr);
    // Ctrl+End reaches the result's last row, not the last one fetched so far.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void applyColumns();
    void followDataSet(int row);
    void followGrid(const QModelIndex& current);

    GridColumnModel* m_columns;
    QAbstractProxyModel* m_rowOrder;
    QPointer<SqlDataSet> m_dataSet;
    bool m_following = false;
};
