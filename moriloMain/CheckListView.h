#pragma once
// A report-style view of a TCheckListModel: one line per row, column headers with the
// model's widths and alignments, whole-row single selection, no editing. Sorting is the
// owner's business: clicking a header only reports the click, and no sort indicator is drawn.
// Column widths that the user dragged survive a refill of the rows.

#include <QTreeView>
#include <vector>

namespace morilo {

class TCheckListModel;

class TCheckListView final : public QTreeView {
    Q_OBJECT
public:
    TCheckListView(TCheckListModel* model, bool headerClickable, QWidget* parent = nullptr);

private:
    void SaveWidths();
    void RestoreWidths();

    std::vector<int> Widths;
};

} // namespace morilo
