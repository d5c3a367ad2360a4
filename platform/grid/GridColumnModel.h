// The grid's columns over a dataset: each column shows one field of the dataset's rows, or the
// row's position. Rows are the dataset's rows in its own order, fetched as the dataset fetches.
#pragma once

#include "platform/data/SqlDataSet.h"
#include "platform/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QVector>

class GridColumnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridColumnModel(QObject* parent = nullptr);

    void setDataSet(SqlDataSet* dataSet, QList<GridColumn> columns);
    SqlDataSet* dataSet() const { return m_dataSet; }
    const QList<GridColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole gives the text shown; EditRole the field's raw value (for sorting).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void connectDataSet();
    void resolveFields();

    QPointer<SqlDataSet> m_dataSet;
    QList<GridColumn> m_columns;
    QVector<int> m_fieldColumn; // the dataset column each grid column shows; -1 for none
};
