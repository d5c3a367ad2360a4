#include "platform/grid/GridSortModel.h"

#include "platform/data/Convert.h"
#include "platform/data/SqlDataSet.h"
#include "platform/grid/GridColumnModel.h"

GridSortModel::GridSortModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Chinese, QLocale::China)) {
    setSortRole(Qt::EditRole);
}

void GridSortModel::setSourceModel(QAbstractItemModel* source) {
    disconnect(m_sourceReset);
    QSortFilterProxyModel::setSourceModel(source);
    // A reopened query keeps the chosen order over all of its rows.
    if (source)
        m_sourceReset =
            connect(source, &QAbstractItemModel::modelReset, this, &GridSortModel::fetchAllWhenSorted);
}

void GridSortModel::sort(int column, Qt::SortOrder order) {
    // A dataset read by key sorts in the database: every row in its place at once, the first batch
    // read, the rest as the grid goes there.
    const auto* columns = qobject_cast<GridColumnModel*>(sourceModel());
    if (columns && columns->dataSet() && column >= 0 && column < columns->columns().size() &&
        !columns->columns().at(column).field.isEmpty() &&
        columns->dataSet()->sortBy(columns->columns().at(column).field, order)) {
        QSortFilterProxyModel::sort(-1);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
    fetchAllWhenSorted();
}

void GridSortModel::fetchAllWhenSorted() {
    if (sortColumn() < 0 || !sourceModel())
        return;
    while (sourceModel()->canFetchMore({}))
        sourceModel()->fetchMore({});
}

QVariant GridSortModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool GridSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant l = left.data(sortRole());
    const QVariant r = right.data(sortRole());
    // Empty values sort before any value.
    if (l.isNull() || r.isNull())
        return l.isNull() && !r.isNull();
    if (Convert::isNumber(l) && Convert::isNumber(r))
        return l.toDouble() < r.toDouble();
    return m_collator.compare(l.toString(), r.toString()) < 0;
}
