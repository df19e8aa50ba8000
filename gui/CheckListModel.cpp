/*
 * Keeps the rows in one vector and serves them to Qt views through the table model calls. A refill
 * is announced as a model reset, a sort as a layout change, and a single cell or check mark as
 * dataChanged for that cell alone. Ticks from a view arrive in setData and go through SetChecked,
 * the same path that program code takes, so both report RowStateChanged in the same way. The check
 * mark belongs to the row but is shown in column 0.
 */
#include "CheckListModel.h"

#include <algorithm>
#include <numeric>

namespace morilo {

TCheckListModel::TCheckListModel(std::vector<TListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ColumnList(std::move(columns)) {}

void TCheckListModel::SetRows(std::vector<TListRow> rows) {
    beginResetModel();
    Rows = std::move(rows);
    // Gives each row exactly one cell per column: missing cells become empty and surplus ones are
    // dropped. data() and SetCell index Cells by column without a check and rely on this.
    for (TListRow& row : Rows) {
        row.Cells.resize(ColumnList.size());
    }
    endResetModel();
}

// Pass a real service: Service() is null for a row that holds a channel, so a null argument would
// match such a row.
int TCheckListModel::FindRow(const TService* service) const {
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Service() == service) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// row and column must be in range. Unchanged text returns early, so views don't repaint for
// nothing.
void TCheckListModel::SetCell(int row, int column, const QString& text) {
    QString& cell = Rows[static_cast<size_t>(row)].Cells[static_cast<size_t>(column)];
    if (cell == text) {
        return;
    }
    cell = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void TCheckListModel::SetChecked(int row, bool checked) {
    TListRow& target = Rows[static_cast<size_t>(row)];
    // Setting the mark a row already has sends no signal, which also ends the loop if a
    // RowStateChanged handler sets the same mark again.
    if (target.Checked == checked) {
        return;
    }
    target.Checked = checked;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
    emit RowStateChanged(row);
}

void TCheckListModel::SortRows(
    const std::function<int(const TListRow&, const TListRow&)>& compare) {
    // Must be sent before the rows move: views respond by saving their selection and current row
    // as persistent indexes, which are remapped below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sorts row numbers instead of rows, so that the old place of each row is still known
    // afterwards. Rows C, A, B give order {1, 2, 0} and newPosition {2, 0, 1}: C moves from row 0
    // to row 2.
    std::vector<size_t> order(Rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compare(Rows[a], Rows[b]) < 0; });
    std::vector<TListRow> sorted;
    sorted.reserve(Rows.size());
    std::vector<int> newPosition(Rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(Rows[order[i]]));
        newPosition[order[i]] = static_cast<int>(i);
    }
    Rows = std::move(sorted);
    // Read only after the signal above, so that it includes the indexes views have just made. They
    // still carry the old row numbers, which newPosition translates.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent) {
        moved.append(index(newPosition[static_cast<size_t>(old.row())], old.column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TCheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int TCheckListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ColumnList.size());
}

QVariant TCheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= RowCount()) {
        return {};
    }
    const TListRow& row = Rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.Cells[static_cast<size_t>(index.column())];
    case Qt::CheckStateRole:
        if (index.column() == 0) {
            return row.Checked ? Qt::Checked : Qt::Unchecked;
        }
        // An invalid value, unlike Qt::Unchecked, makes the view draw no check box in the other
        // columns.
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnList[static_cast<size_t>(index.column())].Alignment |
                                   Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (ToolTipSource) {
            return ToolTipSource(index.row());
        }
        return {};
    default:
        return {};
    }
}

// Only the check mark in column 0 can be set; cell texts change through SetCell. Any state other
// than Qt::Checked, the partial one included, unticks the row. The result is true even if the mark
// was already so.
bool TCheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
        index.row() >= RowCount()) {
        return false;
    }
    SetChecked(index.row(), static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

Qt::ItemFlags TCheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant TCheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(ColumnList.size())) {
        return {};
    }
    const TListColumn& column = ColumnList[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) {
        return column.Header;
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(column.Alignment | Qt::AlignVCenter);
    }
    return {};
}

} // namespace morilo
