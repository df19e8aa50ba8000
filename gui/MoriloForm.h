#pragma once
// The main window: the command strip, the service and channel lists, the log and report memo
// and the pack memo. Creating it is the program's start-up; the window-free steps are
// TSession's, the window adds its lists, the closing question and the calculate button.

#include "CheckListView.h"
#include "MessageBoxes.h"
#include "run/CalculationRun.h"
#include "run/Clock.h"
#include "run/Session.h"
#include "selection/DataFiles.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QCloseEvent;
class QItemSelection;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;

namespace morilo {

class TChannel;
class TChannelFilter;
class TCheckListModel;
class TProgressDialog;
class TService;
struct TListRow;

class TMoriloForm final : public QWidget,
                          public IResultView,
                          public IWindowEnabling,
                          public ILimitField {
    Q_OBJECT
public:
    // The smallest size that keeps the command strip's controls visible.
    static constexpr int MinimumFormWidth = 443;
    static constexpr int MinimumFormHeight = 300;

    // files: the catalogue and the selection file (a folder holds both); clock times the
    // calculation run and the type-ahead of the channel list. The layout is restored from
    // WindowLayoutPath().
    explicit TMoriloForm(IClock& clock, TDataFiles files = LocateDataFiles(),
                         IMessageBoxes& boxes = DefaultMessageBoxes());
    ~TMoriloForm() override;

    // The dialog of the calculation runs; made after the window, as the program entry does.
    void SetProgressDialog(TProgressDialog* dialog);
    // The threads that search the variants of a run; one searches on this thread, between
    // the messages. The default: one per core, and at least two, so that the search always
    // runs off the event thread and the window stays drawn and the dialog answers at once.
    void SetRunJobs(unsigned jobs);
    unsigned RunJobs() const { return RunJobCount; }
    static unsigned DefaultRunJobs();

    // Ready: the start-up ran to its end. Calc and Request: none until the start-up made
    // them. Once the window is being destroyed all three answer as before the start-up.
    bool Ready() const { return Session && Session->Ready(); }
    TMoriloCalc* Calc() const { return Session ? Session->Calc() : nullptr; }
    TRequest* Request() const { return Session ? Session->Request() : nullptr; }
    bool HasResults() const { return Session && Session->Results() != nullptr; }
    int32_t SortColumn() const { return SortColumnIndex; }
    const TDataFiles& Files() const { return DataFiles; }

    // ILogger / IResultView: the log memo.
    void AddLine(const std::string& text) override;
    void Clear() override;
    void RepaintNow() override;
    // IWindowEnabling
    void SetWindowEnabled(bool enabled) override;
    // ILimitField
    std::string LimitText() const override;

    // The list operations.
    void BeginFill();
    void EndFill();
    void FillServiceList();
    void FillChannelList();
    void RefreshCounts();
    void SetSortColumn(int32_t column);
    int CompareChannelRows(const TListRow& row1, const TListRow& row2) const;

    // The handlers.
    // The calculate button: runs the calculation of the ticked channels.
    void Calculate();
    // The reset button: unticks every channel row.
    void UntickChannels();
    // A row's tick (or focus, or selection) changed: the request takes its tick; a service's
    // also fills the channel list anew.
    void ApplyChannelTick(int row);
    void ApplyServiceTick(int row);
    // The pack memo and the tool tip: the packs that carry the channel of the row.
    void ShowChannelPacks(int row);
    QString ChannelToolTip(int row) const;
    // Shows the channel rows that the filter text and "チェックのみ" let through.
    void ApplyChannelFilter();
    // May the window close? Asks about saving a changed selection.
    bool MayClose();

    // The controls.
    QWidget* CommandStrip;
    QLabel* HintLabel;
    QPushButton* ResetButton;
    QLabel* ChannelCountLabel;
    QSpinBox* LimitSpin;
    QLabel* LimitUnitLabel;
    QPushButton* CalcButton;
    QSplitter* BodySplitter; // the body: ListPane beside MemoPane
    QWidget* ListPane;
    QSplitter* ListSplitter; // ServiceList above ChannelPane
    TCheckListView* ServiceList;
    QWidget* ChannelPane; // the filter row above ChannelList
    QLineEdit* FilterEdit;
    QCheckBox* CheckedOnlyBox;
    TCheckListView* ChannelList;
    QWidget* MemoPane;
    QSplitter* MemoSplitter; // ResultView above PackMemo
    QPlainTextEdit* ResultView;
    QPlainTextEdit* PackMemo;
    TCheckListModel* ServiceModel;
    TCheckListModel* ChannelModel;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void BuildCommandStrip();
    void BuildChannelPane();
    void ConnectHandlers();
    // Runs change for the rows that lose and gain the focus in view.
    void ConnectFocusChange(TCheckListView* view, void (TMoriloForm::*change)(int));
    // Loads the catalogue and the selection and fills the lists.
    void StartUp();
    // Silences every handler and drops the session before the controls go.
    void TearDown();
    void ChannelSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SortChannelList();
    // Whether the filter lets the channel row through.
    bool ChannelRowShown(int row, const TChannelFilter& filter) const;
    // The layout as the user left it at the last close, fitted to the screen.
    void RestoreLayout();
    // The splitters in the order of the kept layout, which knows them by place.
    std::array<QSplitter*, 3> KeptSplitters() const;
    void SaveLayout() const;
    void FitOnScreen();
    // After a run: the activation and the focus that the run took come back.
    void FinishRun(const QPointer<QWidget>& focused, bool wasActive);
    // A file of the data folder, named in messages by the Shift-JIS form of its path.
    static TNamedPath DataFile(const std::string& path);
    TChannel* ChannelOfRow(int row) const;
    TService* ServiceOfRow(int row) const;
    TProgressDialog& ProgressDialog();
    // Runs a handler; an error that escapes it is shown in the error box.
    template <typename THandler> void Guarded(THandler&& handler);
    // Runs fill between BeginFill and EndFill, also when fill raises.
    template <typename TFill> void Filling(TFill&& fill);

    IClock& Clock;
    TDataFiles DataFiles;
    IMessageBoxes& Boxes;
    std::unique_ptr<TSession> Session;
    TProgressDialog* Dialog = nullptr;
    std::unique_ptr<TProgressDialog> OwnDialog; // when none was given
    int32_t FillDepth = 0;
    int32_t SortColumnIndex = 0;
    bool Destroying = false;
    bool Running = false; // a calculation run is under way
    unsigned RunJobCount = DefaultRunJobs();
    QString LayoutPath;
};

} // namespace morilo
