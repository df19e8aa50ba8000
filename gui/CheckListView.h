#pragma once
// A report-style view of a TCheckListModel: one line per row, column headers with the
// model's widths and alignments, whole-row single selection, no editing. Sorting is the
// owner's business: clicking a header only reports the click, and no sort indicator is drawn.
// Column widths that the user dragged survive a refill of the rows. Space ticks or unticks
// the current row whichever of its cells was clicked; typed digits can jump to a row by its
// number (type-ahead).

#include <QTreeView>
#include <cstdint>
#include <vector>

namespace morilo {

class IClock;
class TCheckListModel;

class TCheckListView final : public QTreeView {
    Q_OBJECT
public:
    TCheckListView(TCheckListModel* model, bool headerClickable, QWidget* parent = nullptr);

    // Digits typed within the platform's keyboard input interval of each other jump to the
    // first shown row whose cell in column starts with them; clock times the pauses.
    void SetNumberTypeAhead(int column, IClock& clock);

    std::vector<int> ColumnWidths() const;
    // Widths for as many columns as given, each at least MinimumColumnWidth.
    void SetColumnWidths(const std::vector<int>& widths);
    static constexpr int MinimumColumnWidth = 8;
    // Widens every column whose rows or header need more room than it has.
    void FitColumnsToContents();
    // The height that shows the header and rows lines of the list without scrolling.
    int HeightForRows(int rows) const;

    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SaveWidths();
    void RestoreWidths();

    std::vector<int> Widths;
    int NumberColumn = -1;
    IClock* TypeAheadClock = nullptr;
    QString TypedNumber;
    uint32_t LastTypedAt = 0;
};

} // namespace morilo
