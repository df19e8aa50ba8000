#pragma once
// The rows of a report-style list with a check box in every row: cell texts, a check mark and
// the catalogue object (a service or a channel) that the row shows. Rows are replaced as a whole
// and reordered in place, so lists of thousands of rows fill and sort without per-row signals.

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace morilo {

class TChannel;
class TService;

// The catalogue object of a row: the service list's rows hold services, the channel list's
// channels.
using TListItem = std::variant<TService*, TChannel*>;

struct TListColumn {
    QString Header;
    Qt::Alignment Alignment;
    int Width;
};

struct TListRow {
    TListItem Item;
    std::vector<QString> Cells;
    bool Checked = false;

    // The row's service or channel; none when the row holds the other kind.
    TService* Service() const { return ItemAs<TService>(); }
    TChannel* Channel() const { return ItemAs<TChannel>(); }

private:
    template <typename T> T* ItemAs() const {
        T* const* item = std::get_if<T*>(&Item);
        return item != nullptr ? *item : nullptr;
    }
};

class TCheckListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCheckListModel(std::vector<TListColumn> columns, QObject* parent = nullptr);

    const std::vector<TListColumn>& Columns() const { return ColumnList; }

    // Replaces every row at once.
    void SetRows(std::vector<TListRow> rows);
    int RowCount() const { return static_cast<int>(Rows.size()); }
    const TListRow& Row(int row) const { return Rows[static_cast<size_t>(row)]; }
    // The first row that shows service, or -1.
    int FindRow(const TService* service) const;

    void SetCell(int row, int column, const QString& text);
    // Sets the check mark; a change reports RowStateChanged, as a click on the box does.
    void SetChecked(int row, bool checked);

    // Orders the rows by compare (negative: first row first); rows that tie keep their
    // order. Selection and current row follow their rows.
    void SortRows(const std::function<int(const TListRow&, const TListRow&)>& compare);

    // Supplies the tooltip text of a row; none gives no tooltip.
    void SetToolTipSource(std::function<QString(int row)> source) {
        ToolTipSource = std::move(source);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The check mark of the row changed.
    void RowStateChanged(int row);

private:
    std::vector<TListColumn> ColumnList;
    std::vector<TListRow> Rows;
    std::function<QString(int row)> ToolTipSource;
};

} // namespace morilo
