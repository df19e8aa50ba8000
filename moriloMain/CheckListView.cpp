/*
 * Sets up a tree view as a flat, read-only list whose column widths outlast a reset of its model.
 * The constructor takes the starting widths from the model's columns, so the model must be
 * non-null and know its columns before the view is made. From then on a reset runs SaveWidths
 * before it and RestoreWidths after it, with Widths holding the sizes in between.
 */
#include "CheckListView.h"

#include "CheckListModel.h"

#include <QHeaderView>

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

// Widths keeps the length the constructor gave it, one entry per column, so this loop overwrites
// entries and never adds one.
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

} // namespace morilo
