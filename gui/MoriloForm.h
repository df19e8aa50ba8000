#pragma once
// The main window: the menu bar, the command strip, the service and channel lists, the log
// and report memo, the pack memo and the status bar. Creating it is the program's start-up;
// the window-free steps are TSession's, the window adds its lists, the closing question, the
// calculate button and the menu's commands (another catalogue, saving the selection now,
// exporting the results, undoing a Reset or a change of catalogue).

#include "CheckListView.h"
#include "FileDialogs.h"
#include "MainMenu.h"
#include "MessageBoxes.h"
#include "TickSnapshot.h"
#include "run/CalculationRun.h"
#include "run/Clock.h"
#include "run/Session.h"
#include "selection/DataFiles.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
class QStatusBar;
class QTabWidget;

namespace morilo {

class TChannel;
class TChannelFilter;
class TCheckListModel;
class TPlanView;
class TPlanWorker;
class TProgressDialog;
class THelpWindow;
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
    // The file dialogs of the menu's commands (tests answer them).
    void SetFileDialogs(IFileDialogs& dialogs) { FileDialogs = &dialogs; }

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

    // The menu's commands. Each does nothing during a run.
    // カタログを開く: asks for a file, then opens it.
    void AskAndOpenCatalogue();
    // Opens the catalogue at path with the selection file beside it, by the start-up's
    // rules, after offering to save the current ticks. A catalogue that fails to load
    // leaves the open one as it was. Answers whether it opened.
    bool OpenCatalogue(const std::string& path);
    // 最近使ったカタログ: opens path; a file that is gone leaves the list with a message.
    void OpenRecentCatalogue(const std::string& path);
    // 選択を保存: saves sel.txt now.
    void SaveSelection();
    // 結果を書き出す: asks for a file, then writes the kept results to it.
    void AskAndExportResults();
    // The kept results, as many as the number of results says, as CSV or JSON by the
    // file's name.
    void ExportResults(const std::string& path);
    // 元に戻す: the ticks (and catalogue) as they were before the last Reset or catalogue
    // change.
    void Undo();
    bool CanUndo() const { return UndoTicks.has_value(); }
    // 使い方: the user guide in a window of its own.
    void ShowUserGuide();
    // The catalogues the menu offers, newest first.
    const std::vector<std::string>& RecentCatalogues() const { return Recent; }
    // Whether the ticks differ from those last loaded or saved: the title's mark.
    bool TicksDiffer() const;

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
    QSplitter* MemoSplitter; // MemoTabs above PackMemo
    QTabWidget* MemoTabs;    // ResultView, PlanView
    QPlainTextEdit* ResultView;
    TPlanView* PlanView;
    // The plan of the last completed run, on worker threads after it.
    TPlanWorker* PlanWorker;
    QPlainTextEdit* PackMemo;
    TCheckListModel* ServiceModel;
    TCheckListModel* ChannelModel;
    TMainMenu Menu;
    QStatusBar* StatusBar;
    QLabel* HeaderStatus;    // the catalogue's header line
    QLabel* CountsStatus;    // its services, channels and packs
    QLabel* SelectionStatus; // where sel.txt goes

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void BuildCommandStrip();
    void BuildChannelPane();
    void BuildStatusBar();
    void ConnectHandlers();
    void ConnectMenu();
    // Runs change for the rows that lose and gain the focus in view.
    void ConnectFocusChange(TCheckListView* view, void (TMoriloForm::*change)(int));
    // Loads the catalogue and the selection and fills the lists.
    void StartUp();
    // Silences every handler and drops the session before the controls go.
    void TearDown();
    // The catalogue of files with its selection, in place of the open one; ticks: instead of
    // the selection file's. Answers whether it loaded.
    bool LoadCatalogue(const TDataFiles& files, const TTickSnapshot* ticks);
    // An error of the start-up or of opening a catalogue, with the file and line in details.
    void ShowLoadError(const std::exception& error, const TDataFiles& files, bool catalogueMade);
    // Asks about saving changed ticks before they are dropped; answers whether to go on.
    bool OfferToSaveSelection();
    // The ticks now become those last loaded or saved.
    void NoteTicksKept();
    // The title, the status bar and which commands can be used.
    void ShowWindowState();
    void ShowRecentCatalogues();
    void ChannelSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SortChannelList();
    // Whether the filter lets the channel row through.
    bool ChannelRowShown(int row, const TChannelFilter& filter) const;
    // The lists' columns wide enough for their cells, every service in view (up to a few).
    void FitListsToContents();
    // The service list at least serviceHeight high, or as high as its services (up to a
    // few) need, while the lists (listsHeight together) have room.
    void GrowServiceList(int serviceHeight, int listsHeight);
    // The layout as the user left it at the last close, fitted to the screen.
    void RestoreLayout();
    // The splitters in the order of the kept layout, which knows them by place.
    std::array<QSplitter*, 3> KeptSplitters() const;
    void SaveLayout() const;
    void FitOnScreen();
    // After a run: the activation and the focus that the run took come back.
    void FinishRun(const QPointer<QWidget>& focused, bool wasActive);
    // The plan of the kept results, or none when the run kept none.
    void StartPlan();
    void ShowPlan();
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
    IFileDialogs* FileDialogs = &DefaultFileDialogs();
    std::unique_ptr<TSession> Session;
    TTickSnapshot KeptTicks; // as last loaded or saved
    // What 元に戻す gives back: the catalogue's files and its ticks.
    std::optional<TTickSnapshot> UndoTicks;
    TDataFiles UndoFiles;
    std::vector<std::string> Recent;
    QPointer<THelpWindow> Help;
    TProgressDialog* Dialog = nullptr;
    std::unique_ptr<TProgressDialog> OwnDialog; // when none was given
    int32_t FillDepth = 0;
    int32_t SortColumnIndex = 0;
    bool Destroying = false;
    bool ShownOnce = false;
    bool Running = false; // a calculation run is under way
    unsigned RunJobCount = DefaultRunJobs();
    QString LayoutPath;
};

} // namespace morilo
