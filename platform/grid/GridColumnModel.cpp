/*
 * Presents a SqlDataSet as a table whose columns are the GridColumn list rather than the dataset's
 * fields. Each column's field name is mapped to a dataset column on setDataSet and again after
 * every dataset reset. data then reads that dataset cell and turns floating numbers into display
 * text. Row inserts, removals, resets and changes are passed on one to one, and fetching is
 * forwarded.
 */
#include "platform/grid/GridColumnModel.h"

#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/SqlDataSet.h"

#include <QSqlRecord>

GridColumnModel::GridColumnModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridColumnModel::setDataSet(SqlDataSet* dataSet, QList<GridColumn> columns) {
    beginResetModel();
    // The previous dataset is disconnected inside the reset, so its later signals cannot reach
    // this model.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_columns = std::move(columns);
    connectDataSet();
    resolveFields();
    endResetModel();
}

void GridColumnModel::connectDataSet() {
    if (!m_dataSet)
        return;
    // The dataset is a flat table: its row changes are ours one to one.
    connect(m_dataSet, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_dataSet, &QAbstractItemModel::modelReset, this, [this] {
        // A new result may hold other fields or another field order, so names are mapped again
        // before views read.
        resolveFields();
        endResetModel();
    });
    connect(m_dataSet, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_dataSet, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_dataSet, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(m_dataSet, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m_dataSet, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // A dataset change is reported for every grid column of those rows, since grid
                // columns do not match dataset columns one to one. With no columns, the last index
                // would be invalid.
                if (!m_columns.isEmpty())
                    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
            });
}

void GridColumnModel::resolveFields() {
    m_fieldColumn.clear();
    const QSqlRecord fields = m_dataSet ? m_dataSet->record() : QSqlRecord();
    // A field name the record lacks maps to -1 through indexOf, and that column then shows
    // nothing. With no dataset, every column maps to -1.
    for (const GridColumn& c : m_columns)
        m_fieldColumn.append(c.field.isEmpty() ? -1 : fields.indexOf(c.field));
}

int GridColumnModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int GridColumnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridColumnModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet)
        return {};
    const GridColumn& column = m_columns.at(index.column());
    // The position column reads no field: rows are numbered from 1 in the dataset's order, so a
    // grid sorted by another column shows these numbers out of sequence.
    if (column.rowNumber) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
        return {};
    }
    const int field = m_fieldColumn.at(index.column());
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant value = m_dataSet->data(m_dataSet->index(index.row(), field));
    // EditRole and null values come back unchanged, so sorting compares raw values. Only the
    // display text of floating numbers is formatted below.
    if (role == Qt::EditRole || value.isNull())
        return value;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return column.decimals >= 0 ? AmountText(value.toDouble(), column.decimals)
                                    : Convert::generalText(value.toDouble());
    return value;
}

QVariant GridColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridColumnModel::flags(const QModelIndex& index) const {
    // The grids never edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool GridColumnModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_dataSet && m_dataSet->canFetchMore();
}

void GridColumnModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && m_dataSet)
        m_dataSet->fetchMore();
}
