/*
 * Sets up a tree view as a flat list and adds three things to it: column widths that outlive a
 * model reset, ticking by the space bar, and a jump to a row by typed number. Widths holds the
 * sizes to put back; it is refreshed from the header just before a reset and applied just after.
 * Ticks are written through the model's setData, so the model stays the only holder of check
 * marks. Number search is off until SetNumberTypeAhead has been called.
 */
#include "CheckListView.h"

#include "CheckListModel.h"
#include "run/Clock.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace morilo {

TCheckListView::TCheckListView(TCheckListModel* model, bool headerClickable, QWidget* parent)
    : QTreeView(parent) {
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps thousands of rows quick to lay out
    setAllColumnsShowFocus(true);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);

    QHeaderView* head = header();
    head->setSortIndicatorShown(false);
    head->setSectionsClickable(headerClickable);
    head->setSectionsMovable(false);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(QHeaderView::Interactive);
    const auto& columns = model->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        Widths.push_back(columns[i].Width);
    }
    RestoreWidths();
    // A reset of the model re-creates the header's sections at their default widths.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TCheckListView::SaveWidths);
    connect(model, &QAbstractItemModel::modelReset, this, &TCheckListView::RestoreWidths);
}

// Keeps only the clock's address, so the clock must outlive the view's use of it. A negative
// column turns number search off.
void TCheckListView::SetNumberTypeAhead(int column, IClock& clock) {
    NumberColumn = column;
    TypeAheadClock = &clock;
}

std::vector<int> TCheckListView::ColumnWidths() const {
    std::vector<int> widths;
    for (int i = 0; i < header()->count(); ++i) {
        widths.push_back(header()->sectionSize(i));
    }
    return widths;
}

void TCheckListView::SetColumnWidths(const std::vector<int>& widths) {
    // Extra entries in widths are ignored, and columns beyond its end get their stored width back.
    for (size_t i = 0; i < widths.size() && i < Widths.size(); ++i) {
        Widths[i] = std::max(widths[i], MinimumColumnWidth);
    }
    RestoreWidths();
}

void TCheckListView::FitColumnsToContents() {
    // Starts from the header's live sizes, not from Widths, so a column the user has dragged wider
    // since the last save isn't narrowed.
    std::vector<int> widths = ColumnWidths();
    for (size_t i = 0; i < widths.size(); ++i) {
        const int column = static_cast<int>(i);
        widths[i] =
            std::max({widths[i], sizeHintForColumn(column), header()->sectionSizeHint(column)});
    }
    SetColumnWidths(widths);
}

int TCheckListView::HeightForRows(int rows) const {
    // Rows are uniform, so row 0 stands for all; an empty list falls back on the font's height.
    // With a header of 20, 5 rows of 16 and a frame of 1 the result is 20 + 80 + 2 = 102.
    const int row = model()->rowCount() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return header()->sizeHint().height() + rows * row + 2 * frameWidth();
}

void TCheckListView::SaveWidths() {
    for (size_t i = 0; i < Widths.size(); ++i) {
        Widths[i] = header()->sectionSize(static_cast<int>(i));
    }
}

void TCheckListView::RestoreWidths() {
    for (size_t i = 0; i < Widths.size(); ++i) {
        header()->resizeSection(static_cast<int>(i), Widths[i]);
    }
}

void TCheckListView::keyPressEvent(QKeyEvent* event) {
    // The check box is in the first cell, but the current cell is the one that was clicked.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        current.isValid() && !isRowHidden(current.row(), current.parent())) {
        const QModelIndex box = current.siblingAtColumn(0);
        const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Going through setData makes the model report RowStateChanged, just as a click on the box
        // does.
        model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TCheckListView::keyboardSearch(const QString& search) {
    const bool digits = !search.isEmpty() && std::all_of(search.begin(), search.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // Anything but digits drops the number typed so far and gets Qt's ordinary search.
    if (NumberColumn < 0 || TypeAheadClock == nullptr || !digits) {
        TypedNumber.clear();
        QTreeView::keyboardSearch(search);
        return;
    }
    const uint32_t now = TypeAheadClock->Milliseconds();
    // The unsigned difference stays right when the millisecond count wraps: from 4294967290 to 10
    // it is 16.
    if (TypedNumber.isEmpty() ||
        now - LastTypedAt > static_cast<uint32_t>(QApplication::keyboardInputInterval())) {
        TypedNumber.clear();
    }
    TypedNumber += search;
    LastTypedAt = now;
    const QAbstractItemModel& rows = *model();
    // Searches from the top on each key with the whole number so far: 1 then 2 looks for "12",
    // which also finds "120". With no match the current row stays, and the digits are kept until a
    // pause.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (isRowHidden(row, {})) {
            continue;
        }
        const QModelIndex cell = rows.index(row, NumberColumn);
        if (cell.data().toString().startsWith(TypedNumber)) {
            setCurrentIndex(cell);
            scrollTo(cell);
            return;
        }
    }
}

} // namespace morilo
