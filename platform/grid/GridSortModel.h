// Sorting of a grid's rows by a column (numbers by value, texts in pinyin order): a dataset read by
// key is read again in that order; any other is sorted here. The row header shows each row's position
// in the sorted order.
#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

class GridSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // Sorted here, every remaining row is fetched first, so the order covers the whole result.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void fetchAllWhenSorted();

    QCollator m_collator;
    QMetaObject::Connection m_sourceReset;
};
