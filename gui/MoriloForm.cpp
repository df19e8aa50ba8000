/*
 * Runs the main window: the session holds catalogue, request and results, and the lists, memos,
 * menu and status bar show them. A tick goes from a list's model through ApplyChannelTick or
 * ApplyServiceTick into the request, after which RefreshCounts renews the counts and drops the
 * results. While Calculate is on the call stack, Running turns away the commands that would
 * replace or alter the session. Destroying silences the handlers while the window is taken down.
 * ShowWindowState derives the title, status and menu from the present data, so it has to follow
 * each change of them.
 */
#include "MoriloForm.h"

#include "AboutBox.h"
#include "CatalogueSummary.h"
#include "CheckListModel.h"
#include "CheckListView.h"
#include "CompactSpinStyle.h"
#include "DisplayText.h"
#include "FocusFrameStyle.h"
#include "HelpWindow.h"
#include "PlanView.h"
#include "PlanWorker.h"
#include "ProgressDialog.h"
#include "RecentCatalogues.h"
#include "ResultExport.h"
#include "RunEscapeFilter.h"
#include "SelectionSave.h"
#include "WindowLayout.h"
#include "catalogue/MoriloCalc.h"
#include "report/ChannelFilter.h"
#include "report/ChannelOrder.h"
#include "report/ListRows.h"
#include "report/PackInfo.h"
#include "report/ReportModel.h"
#include "result/ResultList.h"
#include "search/ParallelCalculation.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Errors.h"
#include "text/ExecutableFolder.h"
#include "text/IntConv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>

namespace morilo {
namespace {

// The design's client area and the sizes of its regions.
constexpr int FormLeft = 185;
constexpr int FormTop = 102;
constexpr int FormWidth = 809;
constexpr int FormHeight = 568;
constexpr int CommandStripHeight = 41;
constexpr int ListPaneWidth = 345;
constexpr int BodySplitterWidth = 8;
constexpr int ServiceListHeight = 72;
constexpr int ListSplitterHeight = 7;
constexpr int PackMemoHeight = 117;
constexpr int MemoSplitterHeight = 8;
// The service list grows to show this many services; more scroll.
constexpr int ServiceRowsShown = 8;

QString Cell(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The start-up's log lines kept aside while another catalogue loads beside the open one.
class TLogLines final : public ILogger {
public:
    void AddLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// "FILE(LINE): message", as morilo-cli --check names the place of an error.
QString ErrorPlace(const std::exception& error, const std::string& file) {
    const auto* own = dynamic_cast<const EMoriloError*>(&error);
    const std::string line =
        own != nullptr && own->Line() > 0 ? "(" + IntToStr(own->Line()) + ")" : std::string();
    return SjisToDisplay(PathToSjis(file) + line + ": ") + ErrorText(error);
}

// A selection can hold an index for each cell of a row. The set leaves every row once, in
// ascending order, so that a handler runs once per row.
std::set<int> RowsOf(const QItemSelection& selection) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes()) {
        rows.insert(index.row());
    }
    return rows;
}

} // namespace

// What the handler did before it threw stays done. Anything not derived from std::exception passes
// through to the caller.
template <typename THandler> void TMoriloForm::Guarded(THandler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // During the start-up the window is not shown yet.
        Boxes.ShowError(isVisible() ? this : nullptr, ErrorText(error));
    }
}

// Fills may nest, and only the end of the outermost refreshes the counts. With both lists filled
// inside one Filling the depth goes 1, 2, 1, 2, 1, 0 and RefreshCounts runs once, at the 0. The
// guard brings the depth down even when fill throws; otherwise the counts would stay frozen from
// then on.
template <typename TFill> void TMoriloForm::Filling(TFill&& fill) {
    BeginFill();
    const auto endFill = qScopeGuard([this] { EndFill(); });
    fill();
}

TMoriloForm::TMoriloForm(IClock& clock, TDataFiles files, IMessageBoxes& boxes)
    : QWidget(nullptr), Menu(this), Clock(clock), DataFiles(std::move(files)), Boxes(boxes),
      Session(std::make_unique<TSession>()), LayoutPath(WindowLayoutPath()) {
    BuildLayout();
    ConnectHandlers();
    ConnectMenu();
    // A failed start does not end the construction: the error is shown and the window opens with
    // whatever the session has by then, so the code below has to allow for a missing catalogue or
    // request.
    try {
        StartUp();
    } catch (const std::exception& error) {
        ShowLoadError(error, DataFiles, Calc() != nullptr);
    }
    if (Ready()) {
        NoteTicksKept();
        Recent = WithRecentCatalogue(ReadRecentCatalogues(LayoutPath), DataFiles.Catalogue);
        WriteRecentCatalogues(LayoutPath, Recent);
    } else {
        Recent = ReadRecentCatalogues(LayoutPath);
    }
    ShowRecentCatalogues();
    // The fit comes before RestoreLayout, so that the sizes and widths the user left are laid over
    // it. The other way round it could change them again.
    FitListsToContents();
    RestoreLayout();
    if (Request() == nullptr) {
        // Without a catalogue and a selection there is nothing to calculate or reset.
        CalcButton->setEnabled(false);
        ResetButton->setEnabled(false);
    }
    ShowWindowState();
}

TMoriloForm::~TMoriloForm() {
    TearDown();
}

// Two at least, even where DefaultJobCount gives 1. The plan's searches in StartPlan take
// DefaultJobCount as it is.
unsigned TMoriloForm::DefaultRunJobs() {
    return std::max(2u, DefaultJobCount());
}

void TMoriloForm::SetRunJobs(unsigned jobs) {
    // 0 is taken as 1.
    RunJobCount = std::max(1u, jobs);
}

// The dialog given here is not moved into OwnDialog, so the caller has to keep it alive while the
// window may use it. After a null, ProgressDialog makes one of its own at the next call.
void TMoriloForm::SetProgressDialog(TProgressDialog* dialog) {
    Dialog = dialog;
    if (Dialog != nullptr) {
        Dialog->SetMainWindow(this);
    }
}

// Makes the dialog at the first call, unless one was set, and returns the same one from then on.
TProgressDialog& TMoriloForm::ProgressDialog() {
    if (Dialog == nullptr) {
        OwnDialog = std::make_unique<TProgressDialog>(Clock, this);
        Dialog = OwnDialog.get();
    }
    return *Dialog;
}

void TMoriloForm::BuildLayout() {
    setObjectName(QStringLiteral("MoriloForm"));
    setWindowTitle(ApplicationTitle());
    setFont(MoriloFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->setMenuBar(Menu.Bar);

    CommandStrip = new QWidget(this);
    CommandStrip->setObjectName(QStringLiteral("CommandStrip"));
    CommandStrip->setFixedHeight(CommandStripHeight);
    formLayout->addWidget(CommandStrip);
    BuildCommandStrip();

    ServiceModel = new TCheckListModel({{QStringLiteral("サービス名"), Qt::AlignLeft, 190},
                                        {QStringLiteral("基本料金"), Qt::AlignRight, 60},
                                        {QStringLiteral("総数"), Qt::AlignRight, 50}},
                                       this);
    ChannelModel = new TCheckListModel({{QStringLiteral("ch"), Qt::AlignLeft, 48},
                                        {QStringLiteral("サービス"), Qt::AlignLeft, 40},
                                        {QStringLiteral("ジャンル"), Qt::AlignLeft, 48},
                                        {QStringLiteral("チャンネル名"), Qt::AlignLeft, 135},
                                        {QStringLiteral("料金"), Qt::AlignRight, 52}},
                                       this);
    ChannelModel->SetToolTipSource([this](int row) {
        // An empty text is passed on untouched, because the conversion would wrap even that in
        // paragraph markup and the tip would no longer be empty.
        const QString text = ChannelToolTip(row);
        // Shown as plain text whatever the names hold; the blanks before the price stay.
        return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    });

    BodySplitter = new QSplitter(Qt::Horizontal, this);
    BodySplitter->setObjectName(QStringLiteral("BodySplitter"));
    BodySplitter->setHandleWidth(BodySplitterWidth);
    BodySplitter->setChildrenCollapsible(false);
    formLayout->addWidget(BodySplitter, 1);

    ListPane = new QWidget(BodySplitter);
    ListPane->setObjectName(QStringLiteral("ListPane"));
    auto* listPaneLayout = new QVBoxLayout(ListPane);
    listPaneLayout->setContentsMargins(0, 0, 0, 0);
    ListSplitter = new QSplitter(Qt::Vertical, ListPane);
    ListSplitter->setObjectName(QStringLiteral("ListSplitter"));
    ListSplitter->setHandleWidth(ListSplitterHeight);
    ListSplitter->setChildrenCollapsible(false);
    listPaneLayout->addWidget(ListSplitter);
    ServiceList = new TCheckListView(ServiceModel, false, ListSplitter);
    ServiceList->setObjectName(QStringLiteral("ServiceList"));
    BuildChannelPane();
    // With factors 0 and 1 the channel pane takes up a change of the window's height and the
    // service list keeps its own. The memo and body splitters below follow the same pattern: the
    // pack memo and the list pane keep their sizes.
    ListSplitter->setStretchFactor(0, 0);
    ListSplitter->setStretchFactor(1, 1);

    MemoPane = new QWidget(BodySplitter);
    MemoPane->setObjectName(QStringLiteral("MemoPane"));
    auto* memoPaneLayout = new QVBoxLayout(MemoPane);
    memoPaneLayout->setContentsMargins(0, 0, 0, 0);
    MemoSplitter = new QSplitter(Qt::Vertical, MemoPane);
    MemoSplitter->setObjectName(QStringLiteral("MemoSplitter"));
    MemoSplitter->setHandleWidth(MemoSplitterHeight);
    MemoSplitter->setChildrenCollapsible(false);
    memoPaneLayout->addWidget(MemoSplitter);
    MemoTabs = new QTabWidget(MemoSplitter);
    MemoTabs->setObjectName(QStringLiteral("MemoTabs"));
    MemoTabs->setDocumentMode(true);
    // Tab goes from memo to memo as before; Ctrl+Tab in a memo turns the page.
    MemoTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    ResultView = new QPlainTextEdit(MemoTabs);
    ResultView->setObjectName(QStringLiteral("ResultView"));
    MemoTabs->addTab(ResultView, QStringLiteral("レポート"));
    PlanView = new TPlanView(MemoTabs);
    MemoTabs->addTab(PlanView, QStringLiteral("プラン(&P)"));
    PlanWorker = new TPlanWorker(this);
    PackMemo = new QPlainTextEdit(MemoSplitter);
    PackMemo->setObjectName(QStringLiteral("PackMemo"));
    for (QPlainTextEdit* memo : {ResultView, PackMemo}) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves the focus on, as in the other controls.
        memo->setTabChangesFocus(true);
    }
    // The log is the program's: the user selects and copies it, and no undo takes its
    // lines away. The pack memo stays editable.
    ResultView->setReadOnly(true);
    // This has to follow setReadOnly, which sets the interaction flags itself and could take the
    // keyboard selection away again.
    ResultView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoSplitter->setStretchFactor(0, 1);
    MemoSplitter->setStretchFactor(1, 0);
    BodySplitter->setStretchFactor(0, 0);
    BodySplitter->setStretchFactor(1, 1);
    BuildStatusBar();
    formLayout->addWidget(StatusBar);

    // The bars come on top of the design's client area, whose regions keep their sizes.
    const int bars = Menu.Bar->sizeHint().height() + StatusBar->sizeHint().height();
    setMinimumSize(MinimumFormWidth, MinimumFormHeight + bars);
    setGeometry(FormLeft, FormTop, FormWidth, FormHeight + bars);
    // The sizes given to each splitter leave out its handle. The body is 568 - 41 = 527 high: 72
    // for the services, 7 for the handle and 448 for the channels on the left; 402, 8 and 117 on
    // the right. Across, 809 splits into 345, 8 and 456.
    const int bodyHeight = FormHeight - CommandStripHeight;
    BodySplitter->setSizes({ListPaneWidth, FormWidth - ListPaneWidth - BodySplitterWidth});
    ListSplitter->setSizes(
        {ServiceListHeight, bodyHeight - ServiceListHeight - ListSplitterHeight});
    MemoSplitter->setSizes({bodyHeight - PackMemoHeight - MemoSplitterHeight, PackMemoHeight});

    // Each call puts its second control right after its first, so every pair starts with the
    // control that ended the pair before. A new control has to be linked in on both sides.
    setTabOrder(CalcButton, LimitSpin);
    setTabOrder(LimitSpin, ResetButton);
    setTabOrder(ResetButton, ServiceList);
    setTabOrder(ServiceList, FilterEdit);
    setTabOrder(FilterEdit, CheckedOnlyBox);
    setTabOrder(CheckedOnlyBox, ChannelList);
    setTabOrder(ChannelList, ResultView);
    setTabOrder(ResultView, PlanView->BillSpin);
    setTabOrder(PlanView->BillSpin, PlanView->PlanMemo);
    setTabOrder(PlanView->PlanMemo, PackMemo);
}

void TMoriloForm::BuildChannelPane() {
    ChannelPane = new QWidget(ListSplitter);
    ChannelPane->setObjectName(QStringLiteral("ChannelPane"));
    auto* paneLayout = new QVBoxLayout(ChannelPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(4);
    paneLayout->addLayout(filterRow);

    FilterEdit = new QLineEdit(ChannelPane);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setPlaceholderText(QStringLiteral("絞り込み"));
    FilterEdit->setClearButtonEnabled(true);
    filterRow->addWidget(FilterEdit, 1);
    auto* clearFilter = new QAction(FilterEdit);
    clearFilter->setShortcut(Qt::Key_Escape);
    // Only while the filter field itself has the focus: Escape pressed elsewhere in the window
    // does not empty the filter. Clearing goes through textChanged, so the list is filtered anew.
    clearFilter->setShortcutContext(Qt::WidgetShortcut);
    FilterEdit->addAction(clearFilter);
    connect(clearFilter, &QAction::triggered, FilterEdit, &QLineEdit::clear);

    CheckedOnlyBox = new QCheckBox(QStringLiteral("チェックのみ"), ChannelPane);
    CheckedOnlyBox->setObjectName(QStringLiteral("CheckedOnlyBox"));
    filterRow->addWidget(CheckedOnlyBox);

    ChannelList = new TCheckListView(ChannelModel, true, ChannelPane);
    ChannelList->setObjectName(QStringLiteral("ChannelList"));
    ChannelList->SetNumberTypeAhead(0, Clock);
    paneLayout->addWidget(ChannelList, 1);

    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        // With the old filter selected, typing replaces it.
        FilterEdit->selectAll();
    });
}

void TMoriloForm::BuildStatusBar() {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);
    HeaderStatus = new QLabel(StatusBar);
    HeaderStatus->setObjectName(QStringLiteral("HeaderStatus"));
    HeaderStatus->setTextFormat(Qt::PlainText); // the catalogue's own words
    CountsStatus = new QLabel(StatusBar);
    CountsStatus->setObjectName(QStringLiteral("CountsStatus"));
    SelectionStatus = new QLabel(StatusBar);
    SelectionStatus->setObjectName(QStringLiteral("SelectionStatus"));
    SelectionStatus->setTextFormat(Qt::PlainText);
    // A temporary message, such as the one after saving, hides the widgets added with addWidget
    // but not the permanent ones. The header line therefore gives way to it, while the counts and
    // the selection file stay in view.
    StatusBar->addWidget(HeaderStatus, 1);
    StatusBar->addPermanentWidget(CountsStatus);
    StatusBar->addPermanentWidget(SelectionStatus);
}

// The controls are placed by hand, without a layout, and have to fit the strip's fixed height: the
// reset button starts at 24 and is 17 high, which ends exactly at 41.
void TMoriloForm::BuildCommandStrip() {
    HintLabel =
        new QLabel(QStringLiteral("見たいチャンネル全部チェックして計算押すんじゃ"), CommandStrip);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    HintLabel->move(8, 8);
    HintLabel->adjustSize();

    ResetButton = new QPushButton(QStringLiteral("&Reset"), CommandStrip);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    ResetButton->setGeometry(8, 24, 51, 17);
    // Enter on the focused button presses that button, not the default one.
    ResetButton->setAutoDefault(true);

    // This caption stands only until RefreshCounts first has a catalogue and a request to count.
    ChannelCountLabel = new QLabel(QStringLiteral("SelCountLabel"), CommandStrip);
    ChannelCountLabel->setObjectName(QStringLiteral("ChannelCountLabel"));
    ChannelCountLabel->move(64, 26);
    ChannelCountLabel->adjustSize();

    LimitSpin = new QSpinBox(CommandStrip);
    LimitSpin->setObjectName(QStringLiteral("LimitSpin"));
    LimitSpin->setRange(1, 100);
    LimitSpin->setValue(6);
    LimitSpin->setGeometry(280, 8, 41, 21);
    // The design's width leaves two digits' room beside the platform's arrows.
    QString widest;
    // Every value in the range is measured as the locale and font write it, rather than taking the
    // largest number for the widest text. Of equally wide texts the first is kept.
    for (int value = LimitSpin->minimum(); value <= LimitSpin->maximum(); ++value) {
        const QString text = LimitSpin->locale().toString(value);
        if (LimitSpin->fontMetrics().horizontalAdvance(text) >
            LimitSpin->fontMetrics().horizontalAdvance(widest)) {
            widest = text;
        }
    }
    auto* spinStyle = new TCompactSpinStyle(widest);
    // setStyle does not take ownership, so the style is made a child of its widget and goes with
    // it. The calculation button's style is handled likewise.
    spinStyle->setParent(LimitSpin);
    LimitSpin->setStyle(spinStyle);

    LimitUnitLabel = new QLabel(QStringLiteral("件"), CommandStrip);
    LimitUnitLabel->setObjectName(QStringLiteral("LimitUnitLabel"));
    LimitUnitLabel->move(328, 16);
    LimitUnitLabel->adjustSize();

    CalcButton = new QPushButton(QStringLiteral("計算"), CommandStrip);
    CalcButton->setObjectName(QStringLiteral("CalcButton"));
    CalcButton->setGeometry(360, 8, 75, 25);
    CalcButton->setDefault(true);
    CalcButton->setAutoDefault(true);
    // The default button looks focused in some styles whether or not it is: a frame shows
    // when it really has the keyboard.
    auto* focusStyle = new TFocusFrameStyle;
    focusStyle->setParent(CalcButton);
    CalcButton->setStyle(focusStyle);
}

// Needs the controls from BuildLayout. The handlers that change the session run inside Guarded, so
// that their errors end in the error box.
void TMoriloForm::ConnectHandlers() {
    connect(CalcButton, &QPushButton::clicked, this, [this] { Guarded([this] { Calculate(); }); });
    connect(ResetButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { UntickChannels(); }); });
    connect(ChannelModel, &TCheckListModel::RowStateChanged, this,
            [this](int row) { Guarded([&] { ApplyChannelTick(row); }); });
    connect(ServiceModel, &TCheckListModel::RowStateChanged, this,
            [this](int row) { Guarded([&] { ApplyServiceTick(row); }); });
    connect(ChannelList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                Guarded([&] { ChannelSelectionChanged(selected, deselected); });
            });
    // Selection and focus are parts of a row's state: their changes run the change handlers.
    ConnectFocusChange(ChannelList, &TMoriloForm::ApplyChannelTick);
    connect(ServiceList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                Guarded([&] {
                    // Rows that lose the selection come first, as in the channel list.
                    for (const QItemSelection* part : {&deselected, &selected}) {
                        for (int row : RowsOf(*part)) {
                            ApplyServiceTick(row);
                        }
                    }
                });
            });
    ConnectFocusChange(ServiceList, &TMoriloForm::ApplyServiceTick);
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { ApplyChannelFilter(); });
    connect(CheckedOnlyBox, &QCheckBox::toggled, this, [this] { ApplyChannelFilter(); });
    // A tick changed while only ticked rows are shown.
    connect(ChannelModel, &TCheckListModel::RowStateChanged, this, [this](int row) {
        if (!Destroying && CheckedOnlyBox->isChecked()) {
            ChannelList->setRowHidden(row, {}, !ChannelModel->Row(row).Checked);
        }
    });
    connect(ChannelList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([&] { SetSortColumn(column); }); });
    connect(PlanWorker, &TPlanWorker::Changed, this, [this] { ShowPlan(); });
    connect(PlanView, &TPlanView::CurrentBillChanged, this,
            [this] { PlanWorker->SetCurrentBill(PlanView->CurrentBill()); });
}

void TMoriloForm::ConnectMenu() {
    // Takes a member function without parameters and ties it to an action by way of Guarded, so
    // that a failed save or export is reported.
    const auto guarded = [this](QAction* action, void (TMoriloForm::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(Menu.OpenCatalogue, &TMoriloForm::AskAndOpenCatalogue);
    guarded(Menu.SaveSelection, &TMoriloForm::SaveSelection);
    guarded(Menu.ExportResults, &TMoriloForm::AskAndExportResults);
    guarded(Menu.Undo, &TMoriloForm::Undo);
    guarded(Menu.Reset, &TMoriloForm::UntickChannels);
    guarded(Menu.UserGuide, &TMoriloForm::ShowUserGuide);
    // Quitting goes through close, so that closeEvent can refuse it during a run, offer to save
    // and keep the layout.
    connect(Menu.Quit, &QAction::triggered, this, &QWidget::close);
    connect(Menu.About, &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(Menu.AboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

// Connects to the selection model the view has now. A view that is given another model later gets
// a new selection model as well, and this connection would not follow.
void TMoriloForm::ConnectFocusChange(TCheckListView* view, void (TMoriloForm::*change)(int)) {
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, change](const QModelIndex& current, const QModelIndex& previous) {
                Guarded([&] {
                    // The row that loses the focus first, then the one that gains it.
                    for (const QModelIndex& index : {previous, current}) {
                        // Either side may be missing: when the first row gains the focus there is
                        // no previous one, and change runs just once.
                        if (index.isValid()) {
                            (this->*change)(index.row());
                        }
                    }
                });
            });
}

void TMoriloForm::StartUp() {
    // Set before the lists are filled, because FillChannelList asks for its rows in this column's
    // order.
    SortColumnIndex = 0;
    Clear();
    // The callback fills the lists from the Session member, which works here because that very
    // session is starting. LoadCatalogue starts a session on the side and can fill only after the
    // exchange.
    Session->Start(*this, DataFile(DataFiles.Catalogue), DataFile(DataFiles.Selection), [this] {
        Filling([this] {
            FillServiceList();
            FillChannelList();
        });
    });
}

TNamedPath TMoriloForm::DataFile(const std::string& path) {
    return {path, PathToSjis(path)};
}

void TMoriloForm::TearDown() {
    // From here on every handler does nothing, and the controls, which outlive this object's
    // own members, reach none of them.
    Destroying = true;
    // Only connections that lead to this window are cut. Menu.AboutQt is not listed because its
    // connection leads to qApp. A further control whose handler uses the session belongs in this
    // list.
    for (QObject* sender : std::initializer_list<QObject*>{
             CalcButton, ResetButton, ChannelModel, ServiceModel, ChannelList->selectionModel(),
             ServiceList->selectionModel(), ChannelList->header(), FilterEdit, CheckedOnlyBox,
             Menu.OpenCatalogue, Menu.SaveSelection, Menu.ExportResults, Menu.Undo, Menu.Reset,
             Menu.UserGuide, Menu.Quit, Menu.About}) {
        sender->disconnect(this);
    }
    if (Help) {
        delete Help.data();
    }
    // The source set in BuildLayout captures this window, and the model is its child, deleted only
    // after the window's own members.
    ChannelModel->SetToolTipSource({});
    PlanWorker->disconnect(this);
    PlanView->disconnect(this);
    PlanWorker->Cancel(); // its searches read the catalogue
    Session.reset();      // the results, the selection, the catalogue
}

void TMoriloForm::AddLine(const std::string& text) {
    ResultView->appendPlainText(SjisToDisplay(text));
}

void TMoriloForm::Clear() {
    ResultView->clear();
}

// repaint paints before it returns, where update would wait for the event loop.
void TMoriloForm::RepaintNow() {
    repaint();
}

void TMoriloForm::SetWindowEnabled(bool enabled) {
    setEnabled(enabled);
}

std::string TMoriloForm::LimitText() const {
    // The value, not the text, which the locale may write in other digits.
    return std::to_string(LimitSpin->value());
}

void TMoriloForm::BeginFill() {
    ++FillDepth;
}

void TMoriloForm::EndFill() {
    --FillDepth;
    if (FillDepth == 0) {
        RefreshCounts();
    }
}

void TMoriloForm::FillServiceList() {
    if (Destroying) {
        return;
    }
    // Calc() and Request() are used without a test in both fill functions, so callers have to make
    // sure that the two exist.
    Filling([this] {
        std::vector<TListRow> rows;
        for (const TServiceRow& row : ServiceRows(*Calc(), *Request())) {
            rows.push_back(
                {row.Service, {Cell(row.Name), Cell(row.Fee), Cell(row.Count)}, row.Checked});
        }
        // By caption, in the user's locale, upper and lower case apart.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseSensitive);
        // Services with equal captions keep the order in which ServiceRows gave them. Each row
        // carries its service, so sorting does not part a tick from what it stands for.
        std::stable_sort(rows.begin(), rows.end(), [&](const TListRow& a, const TListRow& b) {
            return collator.compare(a.Cells[0], b.Cells[0]) < 0;
        });
        ServiceModel->SetRows(std::move(rows));
    });
}

void TMoriloForm::FillChannelList() {
    if (Destroying) {
        return;
    }
    Filling([this] {
        std::vector<TListRow> rows;
        for (const TChannelRow& row : ChannelRows(*Calc(), *Request(), SortColumnIndex)) {
            rows.push_back({row.Channel,
                            {Cell(row.Number), Cell(row.Service), Cell(row.Genre), Cell(row.Name),
                             Cell(row.Price)},
                            row.Checked});
        }
        ChannelModel->SetRows(std::move(rows)); // in the order of the sort column
        ApplyChannelFilter();                   // the new rows are all shown
    });
}

// The tick box and the text must both let a row through: with the box on, an unticked channel
// stays hidden however well its name matches. The caller makes the filter, so the text is read
// once for the whole list and not for each row.
bool TMoriloForm::ChannelRowShown(int row, const TChannelFilter& filter) const {
    const TListRow& line = ChannelModel->Row(row);
    if (CheckedOnlyBox->isChecked() && !line.Checked) {
        return false;
    }
    // Spares four text conversions per row when there is nothing to filter by.
    if (filter.MatchesEverything()) {
        return true;
    }
    // Number, service short name, genre and name; not the price.
    const std::string number = line.Cells[0].toStdString();
    const std::string service = line.Cells[1].toStdString();
    const std::string genre = line.Cells[2].toStdString();
    const std::string name = line.Cells[3].toStdString();
    return filter.Matches({number, service, genre, name});
}

// Hiding is a matter of the view alone. A hidden channel that is ticked stays in the request, is
// counted by RefreshCounts and is unticked by UntickChannels like the others.
void TMoriloForm::ApplyChannelFilter() {
    if (Destroying) {
        return;
    }
    const TChannelFilter filter(FilterEdit->text().toStdString());
    for (int row = 0; row < ChannelModel->RowCount(); ++row) {
        const bool hidden = !ChannelRowShown(row, filter);
        // setRowHidden makes the view lay out its rows again, so rows already in the right state
        // are left alone.
        if (ChannelList->isRowHidden(row, {}) != hidden) {
            ChannelList->setRowHidden(row, {}, hidden);
        }
    }
}

// Counts from the request, not from the list, so the request has to be up to date first. Inside a
// fill it does nothing and leaves the work to the EndFill that reaches depth 0.
void TMoriloForm::RefreshCounts() {
    if (FillDepth != 0 || Calc() == nullptr || Request() == nullptr) {
        return;
    }
    const TMoriloCalc& calc = *Calc();
    const TWantedCounts counts = CountWanted(calc, *Request());
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        // The rows are sorted by caption, so the catalogue's index i is not the row's number. The
        // row is found by its service, and a service without a row is passed over.
        const int row = ServiceModel->FindRow(service);
        if (row >= 0) {
            const int64_t wanted = counts.ByService[static_cast<size_t>(i)];
            ServiceModel->SetCell(row, 2, Cell(CountText(wanted, service->ChannelCount())));
        }
    }
    ChannelCountLabel->setText(Cell(CountText(counts.Wanted, counts.Offered)));
    ChannelCountLabel->adjustSize();
    // With no channel wanted there is nothing to calculate, and Enter in keyPressEvent does
    // nothing either.
    CalcButton->setEnabled(counts.Wanted > 0);
    // Results stand for the ticks they were calculated from. They go before ShowWindowState, which
    // then finds none and disables the export.
    Session->DropResults();
    ShowWindowState();
}

// Null for a row outside the list, -1 included. ServiceOfRow does the same, and the callers treat
// null as nothing to do.
TChannel* TMoriloForm::ChannelOfRow(int row) const {
    if (row < 0 || row >= ChannelModel->RowCount()) {
        return nullptr;
    }
    return ChannelModel->Row(row).Channel();
}

TService* TMoriloForm::ServiceOfRow(int row) const {
    if (row < 0 || row >= ServiceModel->RowCount()) {
        return nullptr;
    }
    return ServiceModel->Row(row).Service();
}

void TMoriloForm::ApplyChannelTick(int row) {
    if (Destroying) {
        return;
    }
    TChannel* channel = ChannelOfRow(row);
    if (channel == nullptr) {
        return;
    }
    // The model's tick is taken as it stands, whether it was changed or the row was merely
    // selected or focused.
    Request()->SetChannelWanted(channel, ChannelModel->Row(row).Checked);
    RefreshCounts();
}

void TMoriloForm::ApplyServiceTick(int row) {
    if (Destroying) {
        return;
    }
    TService* service = ServiceOfRow(row);
    if (service == nullptr) {
        return;
    }
    Request()->SetServiceWanted(service, ServiceModel->Row(row).Checked);
    // The channel rows take their ticks from the request, so they are built anew once the
    // service's tick has gone into it.
    FillChannelList();
    RefreshCounts();
}

// Moving the selection from row 3 to row 5 shows the packs of 3, then those of 5, and passes on
// both ticks.
void TMoriloForm::ChannelSelectionChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected) {
    // Deselection first, so that the memo ends with the row that was selected.
    for (const QItemSelection* part : {&deselected, &selected}) {
        for (int row : RowsOf(*part)) {
            ShowChannelPacks(row);
            ApplyChannelTick(row);
        }
    }
}

void TMoriloForm::UntickChannels() {
    if (Request() == nullptr || Running) {
        return;
    }
    // Taken before the first tick goes. There is one step of undo, shared with OpenCatalogue, so
    // this replaces what was kept there. The files are noted so that Undo can tell whether these
    // ticks belong to the open catalogue.
    UndoTicks = TakeTicks(*Calc(), *Request());
    UndoFiles = DataFiles;
    {
        // Each SetChecked below runs the whole tick handler, so painting is held back until the
        // loop is through. The guard turns it on again even after an exception; without it the
        // list would stay frozen.
        ChannelList->setUpdatesEnabled(false);
        const auto enableUpdates = qScopeGuard([this] { ChannelList->setUpdatesEnabled(true); });
        // Rows hidden on the way, when only ticked ones are shown, stay in the model, so the row
        // numbers do not shift.
        for (int row = 0; row < ChannelModel->RowCount(); ++row) {
            if (ChannelModel->Row(row).Checked) {
                ChannelModel->SetChecked(row, false); // runs ApplyChannelTick
            }
        }
    }
    // Runs even if no row was ticked, so that the menu learns of the new undo step.
    RefreshCounts();
}

// Expects a channel in both rows, as FillChannelList gives them.
int TMoriloForm::CompareChannelRows(const TListRow& row1, const TListRow& row2) const {
    return CompareChannels(*row1.Channel(), *row2.Channel(), SortColumnIndex);
}

void TMoriloForm::SortChannelList() {
    ChannelModel->SortRows(
        [this](const TListRow& a, const TListRow& b) { return CompareChannelRows(a, b); });
}

void TMoriloForm::SetSortColumn(int32_t column) {
    if (Destroying || column == SortColumnIndex) {
        return; // never reversed
    }
    // Set before the sort, whose comparison reads it. A later FillChannelList then uses the same
    // order.
    SortColumnIndex = column;
    SortChannelList();
}

void TMoriloForm::ShowChannelPacks(int row) {
    if (Destroying) {
        return;
    }
    const TChannel* channel = ChannelOfRow(row);
    if (channel == nullptr || Calc() == nullptr) {
        // A row without a channel empties the memo, so that it does not go on showing the packs of
        // another.
        PackMemo->clear();
        return;
    }
    PackMemo->setPlainText(SjisLinesToDisplay(PackInfoText(*Calc(), channel)));
}

QString TMoriloForm::ChannelToolTip(int row) const {
    const TChannel* channel = ChannelOfRow(row);
    if (Destroying || channel == nullptr || Calc() == nullptr) {
        return {};
    }
    return SjisLinesToDisplay(PackInfoText(*Calc(), channel));
}

void TMoriloForm::Calculate() {
    if (Calc() == nullptr || Request() == nullptr) {
        return;
    }
    const TRunServices services{*this, *this, *this, ProgressDialog().Progress(), Clock};
    // Disabling the window clears its focus, and the dialog takes the activation.
    const QPointer<QWidget> focused = focusWidget();
    const bool wasActive = isActiveWindow();
    // The caret and selection of the number of results, which the run's focus change loses.
    auto* limitEdit = LimitSpin->findChild<QLineEdit*>();
    const int caret = limitEdit != nullptr ? limitEdit->cursorPosition() : 0;
    const int selectionStart = limitEdit != nullptr ? limitEdit->selectionStart() : -1;
    const int selectionLength = limitEdit != nullptr ? limitEdit->selectionLength() : 0;
    TRunOptions options;
    options.Jobs = RunJobCount;
    // Set before the run begins, as the run lets messages through and a menu command or the close
    // box could arrive in the middle.
    Running = true;
    // Runs on every way out: completed, cancelled or thrown. Running is cleared first, because
    // changeEvent would otherwise pass the activation that FinishRun asks for on to a dialog still
    // visible.
    const auto finish = qScopeGuard([&] {
        Running = false;
        FinishRun(focused, wasActive);
        // The spin box holds the focus for its line edit, hence the comparison with LimitSpin. The
        // caret is restored only after FinishRun has given the focus back.
        if (focused == LimitSpin && limitEdit != nullptr) {
            // A caret at the start of the selection means it was made backwards, which
            // setSelection expresses by a negative length. With "100" selected from right to left,
            // caret and start are 0 and the length is 3, so the call is setSelection(3, -3) and
            // the caret ends at 0 again.
            if (selectionLength > 0 && caret == selectionStart) {
                limitEdit->setSelection(selectionStart + selectionLength, -selectionLength);
            } else if (selectionLength > 0) {
                limitEdit->setSelection(selectionStart, selectionLength);
            } else {
                limitEdit->setCursorPosition(caret);
            }
        }
        ShowWindowState();
    });
    // The earlier plan was started from the results whose pointer RunCalculation is about to be
    // given, so its searches are stopped first.
    PlanWorker->Cancel();
    TProgressDialog& dialog = ProgressDialog();
    const TRunEscapeFilter escape(this, [&dialog] { dialog.Cancel(); });
    // A plan is started only for a completed run. An exception leaves through the guard above and
    // reaches the error box in Guarded.
    if (RunCalculation(*Calc(), *Request(), Session->Results(), services, options) ==
        TRunOutcome::Completed) {
        StartPlan();
    }
}

void TMoriloForm::StartPlan() {
    const std::unique_ptr<TResultList>& results = Session->Results();
    if (results == nullptr) {
        return;
    }
    // The plan comes back by the worker's Changed signal, which ShowPlan answers with the state
    // reached so far. An empty current bill is passed on as such.
    PlanWorker->Start(*Calc(), *Request(), *results, PlanView->CurrentBill(), DefaultJobCount());
}

void TMoriloForm::ShowPlan() {
    PlanView->ShowPlan(PlanWorker->Plan(), PlanWorker->Done(), PlanWorker->Total());
}

void TMoriloForm::FinishRun(const QPointer<QWidget>& focused, bool wasActive) {
    if (wasActive && !isActiveWindow()) {
        activateWindow();
    }
    // The pointer turns null if the control was deleted during the run. isEnabled is also false
    // while the window itself is disabled, so the focus returns only if the run has enabled the
    // window again by now.
    if (focused && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

bool TMoriloForm::MayClose() {
    return OfferToSaveSelection();
}

// True means that the caller may go on, false that the user chose Cancel. A failed save leaves by
// its exception, before the request is marked unmodified, so the caller does not go on then
// either.
bool TMoriloForm::OfferToSaveSelection() {
    if (!Ready() || !Request()->Modified()) {
        return true;
    }
    switch (Boxes.AskSaveSelection(this)) {
    case TSaveAnswer::Yes:
        SaveSelectionText(DataFile(DataFiles.Selection), BuildSelectionText(*Calc(), *Request()));
        Request()->SetModified(false);
        NoteTicksKept();
        return true;
    // The request stays modified: if the window stays open after all, for instance because the
    // other catalogue fails to load, the question comes again next time.
    case TSaveAnswer::No:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TMoriloForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window returns.
    // Those, and later calls of show, leave the user's sizes alone.
    if (!ShownOnce && !event->spontaneous()) {
        ShownOnce = true;
        // The kept layout is restored after the start-up's fit to the contents: kept with a
        // catalogue of fewer services, it would cut the others off, where opening the same
        // catalogue from the menu grows the list. The splitter has its sizes only now.
        const QList<int> lists = ListSplitter->sizes();
        GrowServiceList(lists[0], lists[0] + lists[1]);
    }
}

void TMoriloForm::changeEvent(QEvent* event) {
    // During a run the window takes no input: when the window manager activates it (the
    // user moved it, or clicked it), the keyboard goes on to the dialog, whose Escape and
    // Enter cancel.
    if (event->type() == QEvent::ActivationChange && Running && isActiveWindow() &&
        Dialog != nullptr && Dialog->isVisible()) {
        // Qt counts a minimised window as visible, so this case has to be told apart.
        if (Dialog->isMinimized()) {
            Dialog->ShowNow();
        }
        Dialog->activateWindow();
    }
    QWidget::changeEvent(event);
}

void TMoriloForm::closeEvent(QCloseEvent* event) {
    if (Running) {
        // The run is on the call stack, inside the progress dialog's message processing.
        event->ignore();
        return;
    }
    // Stays false when MayClose throws, so that a failed save ends in ignore.
    bool mayClose = false;
    try {
        mayClose = MayClose();
    } catch (const std::exception& error) {
        // A failed save abandons the closing; the selection stays unsaved and modified.
        Boxes.ShowError(this, ErrorText(error));
    }
    if (mayClose) {
        SaveLayout();
        event->accept();
    } else {
        event->ignore();
    }
}

void TMoriloForm::keyPressEvent(QKeyEvent* event) {
    // CalcButton is the window's default button: Enter that no control took presses it.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad's Enter arrives with the keypad modifier, which is masked out above; otherwise it
    // would fail this test. Ctrl+Enter and the like go on to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        if (CalcButton->isEnabled()) {
            CalcButton->click();
        }
        // Accepted even when the button is disabled, so that the key travels no further.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMoriloForm::ShowLoadError(const std::exception& error, const TDataFiles& files,
                                bool catalogueMade) {
    // Which file: the catalogue until it was made, the selection file after. During the
    // start-up the window is not shown yet.
    Boxes.ShowErrorWithDetails(
        isVisible() ? this : nullptr, ErrorText(error),
        ErrorPlace(error, catalogueMade ? files.Selection : files.Catalogue));
}

// Returns false with the session, files and lists as they were if the new catalogue or its
// selection cannot be read; only the report then shows the failed attempt's log. ticks, if given,
// replace those from the selection file and must belong to this catalogue, as they do when Undo
// passes them.
bool TMoriloForm::LoadCatalogue(const TDataFiles& files, const TTickSnapshot* ticks) {
    // Loaded beside the open catalogue, which stays when this one fails.
    TLogLines log;
    auto session = std::make_unique<TSession>();
    const auto showLog = [&] {
        Clear();
        for (const std::string& line : log.Lines) {
            AddLine(line);
        }
    };
    try {
        session->Start(log, DataFile(files.Catalogue), DataFile(files.Selection));
    } catch (const std::exception& error) {
        showLog();
        // A session that already has its catalogue failed on the selection file.
        ShowLoadError(error, files, session->Calc() != nullptr);
        return false;
    }
    showLog();
    PackMemo->clear();
    PlanWorker->Clear(); // its searches read the catalogue that goes now
    // This destroys the former catalogue while the list rows still point into it. Until the fill
    // below replaces them, nothing may ask a row for its channel or service.
    Session = std::move(session);
    DataFiles = files;
    // Noted before the given ticks are restored: what counts as kept is the selection file's
    // content, so restored ticks that differ from it mark the window as modified.
    NoteTicksKept();
    if (ticks != nullptr) {
        RestoreTicks(*Calc(), *Request(), *ticks);
    }
    Filling([this] {
        FillServiceList();
        FillChannelList();
    });
    FitListsToContents();
    // The constructor may have disabled it for want of a catalogue. The calculation button needs
    // no such line, as the fill's RefreshCounts sets it by the number of wanted channels.
    ResetButton->setEnabled(true);
    Recent = WithRecentCatalogue(Recent, DataFiles.Catalogue);
    WriteRecentCatalogues(LayoutPath, Recent);
    ShowRecentCatalogues();
    ShowWindowState();
    return true;
}

void TMoriloForm::AskAndOpenCatalogue() {
    if (Running) {
        return;
    }
    const std::string path = FileDialogs->AskCatalogue(
        this, QFileInfo(QFile::decodeName(QByteArray::fromStdString(DataFiles.Catalogue)))
                  .absolutePath()
                  .toStdString());
    // An empty path means that no file was chosen.
    if (!path.empty()) {
        OpenCatalogue(path);
    }
}

bool TMoriloForm::OpenCatalogue(const std::string& path) {
    // The offer to save comes before anything is read, as it concerns the selection still open.
    if (Running || Destroying || !OfferToSaveSelection()) {
        return false;
    }
    std::optional<TTickSnapshot> before;
    if (Ready()) {
        before = TakeTicks(*Calc(), *Request());
    }
    // A copy, because LoadCatalogue overwrites DataFiles.
    const TDataFiles beforeFiles = DataFiles;
    // Named by its whole path, as the start-up names its catalogue.
    const QString absolute =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
    if (!LoadCatalogue(LocateDataFiles(QFile::encodeName(absolute).toStdString()), nullptr)) {
        return false;
    }
    // Only now that the load has succeeded; a failed one leaves the earlier undo step in place. If
    // nothing was ready before, this empties the step.
    UndoTicks = before;
    UndoFiles = beforeFiles;
    // LoadCatalogue has done this already, but before the undo step was set, so the menu's undo
    // entry has to be judged again.
    ShowWindowState();
    return true;
}

void TMoriloForm::OpenRecentCatalogue(const std::string& path) {
    if (Running) {
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    // A file that cannot be found is taken off the list and the list is written at once, so the
    // entry does not return at the next start. The open catalogue is not touched.
    if (!QFileInfo(name).isFile()) {
        Recent = WithoutRecentCatalogue(Recent, path);
        WriteRecentCatalogues(LayoutPath, Recent);
        ShowRecentCatalogues();
        Boxes.ShowError(this, QStringLiteral("ファイル \"%1\" が見つかりません。"
                                             "最近使ったカタログから外しました。")
                                  .arg(name));
        return;
    }
    OpenCatalogue(path);
}

void TMoriloForm::SaveSelection() {
    if (Running || !Ready()) {
        return;
    }
    // A failed save raises before anything changes: the ticks stay unsaved and modified.
    SaveSelectionText(DataFile(DataFiles.Selection), BuildSelectionText(*Calc(), *Request()));
    // Two marks go together: the request's flag decides whether closing asks to save, and the
    // noted ticks decide whether the title shows a change.
    Request()->SetModified(false);
    NoteTicksKept();
    StatusBar->showMessage(QStringLiteral("sel.txt を保存しました"), 5000);
    ShowWindowState();
}

void TMoriloForm::AskAndExportResults() {
    if (Running || !HasResults()) {
        return;
    }
    const std::string path = FileDialogs->AskExportFile(
        this, QFileInfo(QFile::decodeName(QByteArray::fromStdString(DataFiles.Catalogue)))
                  .absolutePath()
                  .toStdString());
    if (!path.empty()) {
        ExportResults(path);
    }
}

void TMoriloForm::ExportResults(const std::string& path) {
    if (Running || !HasResults()) {
        return;
    }
    // The number of results is read now and not taken from the run, so it can be changed between
    // calculating and exporting. The format follows from the path.
    const TReport report = MakeReport(*Calc(), *Request(), *Session->Results(), LimitSpin->value());
    WriteExportFile(path, ExportDocument(report, ExportFormatOf(path)));
    StatusBar->showMessage(QStringLiteral("書き出しました: ") +
                               QFile::decodeName(QByteArray::fromStdString(path)),
                           5000);
}

void TMoriloForm::Undo() {
    if (Running || !UndoTicks) {
        return;
    }
    const TTickSnapshot ticks = *UndoTicks;
    const TDataFiles files = UndoFiles;
    // If the step was taken on the catalogue now open, only its ticks return and no file is read.
    // After A was replaced by B the paths differ, and A is loaded again with its former ticks,
    // once the user has been offered to save those of B.
    if (Ready() && files.Catalogue == DataFiles.Catalogue) {
        RestoreTicks(*Calc(), *Request(), ticks);
        Filling([this] {
            FillServiceList();
            FillChannelList();
        });
    } else if (!OfferToSaveSelection() || !LoadCatalogue(files, &ticks)) {
        // The undo step is kept, so that it can be tried again after Cancel or a failed load.
        return;
    }
    // One step only, with no redo. The window state is shown afterwards because it reads whether a
    // step is left.
    UndoTicks.reset();
    ShowWindowState();
}

void TMoriloForm::ShowUserGuide() {
    // At most one guide window. It deletes itself when closed, so Help has to be a pointer that
    // turns null with it; then the next call makes a new one.
    if (Help) {
        Help->raise();
        Help->activateWindow();
        return;
    }
    const std::string path = FindUserGuide(ExecutableFolder());
    if (path.empty()) {
        QStringList places;
        // The message names every place that was tried, so that the user can see where the guide
        // is expected.
        for (const std::string& candidate : UserGuideCandidates(ExecutableFolder())) {
            places.append(QFile::decodeName(QByteArray::fromStdString(candidate)));
        }
        Boxes.ShowError(this, QStringLiteral("使い方 (user-guide.md) が見つかりません。\n") +
                                  places.join(QLatin1Char('\n')));
        return;
    }
    Help = new THelpWindow(path, this);
    Help->show();
}

bool TMoriloForm::TicksDiffer() const {
    // Compares the ticks themselves, not a flag: a channel ticked and then unticked again leaves
    // the title without its mark.
    return Ready() && !TakeTicks(*Calc(), *Request()).SameChannels(KeptTicks);
}

void TMoriloForm::NoteTicksKept() {
    // To be called whenever the ticks match the selection file, that is after loading and after
    // saving.
    if (Calc() != nullptr && Request() != nullptr) {
        KeptTicks = TakeTicks(*Calc(), *Request());
    }
}

void TMoriloForm::ShowWindowState() {
    if (Destroying) {
        return;
    }
    setWindowTitle(WindowTitleFor(Calc() != nullptr ? DataFiles.Catalogue : std::string()));
    // Qt puts the mark at the [*] placeholder of the title, so the title is set first.
    setWindowModified(TicksDiffer());
    HeaderStatus->setText(Calc() != nullptr ? SjisToDisplay(Calc()->HeaderLine()) : QString());
    CountsStatus->setText(Calc() != nullptr ? CatalogueCountsText(*Calc()) : QString());
    SelectionStatus->setText(SelectionPlaceText(DataFiles.Selection));
    Menu.SaveSelection->setEnabled(Ready());
    Menu.ExportResults->setEnabled(HasResults());
    Menu.Undo->setEnabled(CanUndo());
    Menu.Reset->setEnabled(Request() != nullptr);
}

void TMoriloForm::ShowRecentCatalogues() {
    // The entries keep this function beyond the call, so it captures only the window. The path may
    // be captured by reference inside, because Guarded runs its handler at once.
    Menu.SetRecentCatalogues(Recent, [this](const std::string& path) {
        Guarded([this, &path] { OpenRecentCatalogue(path); });
    });
}

void TMoriloForm::FitListsToContents() {
    ServiceList->FitColumnsToContents();
    ChannelList->FitColumnsToContents();
    // Before the first show the splitters have no sizes yet: the design's stand for them.
    const bool shown = isVisible();
    const QList<int> lists = ListSplitter->sizes();
    // The two lists without the handle between them: before the first show that is 568 - 41 - 7 =
    // 520.
    const int listsHeight =
        shown ? lists[0] + lists[1] : FormHeight - CommandStripHeight - ListSplitterHeight;
    GrowServiceList(shown ? lists[0] : ServiceListHeight, listsHeight);
    // The channel columns side by side, up to half the window.
    int columns =
        2 * ChannelList->frameWidth() + ChannelList->verticalScrollBar()->sizeHint().width();
    for (const int width : ChannelList->ColumnWidths()) {
        columns += width;
    }
    const QList<int> panes = BodySplitter->sizes();
    const int panesWidth = shown ? panes[0] + panes[1] : FormWidth - BodySplitterWidth;
    const int paneWidth = shown ? panes[0] : ListPaneWidth;
    // The pane only grows, and only up to half the width. Before the first show the panes share
    // 809 - 8 = 801, so half is 400: columns of 420 give a pane of 400 and leave 401 to the memos,
    // while columns of 300 leave the pane at 345. A pane already wider than half stays as it is.
    const int listPane = std::max(paneWidth, std::min(columns, panesWidth / 2));
    if (listPane != paneWidth) {
        BodySplitter->setSizes({listPane, panesWidth - listPane});
    }
}

void TMoriloForm::GrowServiceList(int serviceHeight, int listsHeight) {
    // Every service in view, up to a few; the lists only ever grow here.
    const int services =
        std::max(serviceHeight,
                 ServiceList->HeightForRows(std::min(ServiceModel->RowCount(), ServiceRowsShown)));
    // If eight rows need 150 and the list has 72 of 520, the new sizes are 150 and 370. If the
    // rows would take all the height or more, nothing changes, as no room would be left for the
    // channels.
    if (services != serviceHeight && services < listsHeight) {
        ListSplitter->setSizes({services, listsHeight - services});
    }
}

// SaveLayout writes the states in this order and RestoreLayout matches them by position. A changed
// order would give one splitter the state of another from a layout already kept.
std::array<QSplitter*, 3> TMoriloForm::KeptSplitters() const {
    return {MemoSplitter, ListSplitter, BodySplitter};
}

void TMoriloForm::RestoreLayout() {
    const TWindowLayout layout = ReadWindowLayout(LayoutPath);
    if (!layout.Geometry.isEmpty()) {
        restoreGeometry(layout.Geometry);
    }
    const std::array<QSplitter*, 3> splitters = KeptSplitters();
    // A kept layout may hold fewer or more states than there are splitters. Only the common part
    // is used, and an empty state leaves its splitter alone.
    for (size_t i = 0; i < layout.Splitters.size() && i < splitters.size(); ++i) {
        if (!layout.Splitters[i].isEmpty()) {
            splitters[i]->restoreState(layout.Splitters[i]);
        }
    }
    ServiceList->SetColumnWidths(layout.ServiceWidths);
    ChannelList->SetColumnWidths(layout.ChannelWidths);
    // StartUp has set column 0, so the list is sorted again only if another column was kept.
    SetSortColumn(layout.SortColumn);
    LimitSpin->setValue(layout.Limit);
    PlanView->SetCurrentBill(layout.CurrentBill);
    // Last, since the restored geometry may come from a screen that is no longer there or is
    // smaller now.
    FitOnScreen();
}

void TMoriloForm::SaveLayout() const {
    TWindowLayout layout;
    layout.Geometry = saveGeometry();
    for (const QSplitter* splitter : KeptSplitters()) {
        layout.Splitters.push_back(splitter->saveState());
    }
    layout.ServiceWidths = ServiceList->ColumnWidths();
    layout.ChannelWidths = ChannelList->ColumnWidths();
    layout.SortColumn = SortColumnIndex;
    layout.Limit = LimitSpin->value();
    // No bill is kept as 0.
    layout.CurrentBill = PlanView->CurrentBill().value_or(0);
    WriteWindowLayout(LayoutPath, layout);
}

void TMoriloForm::FitOnScreen() {
    // A window whose centre lies on no screen is brought to the primary one. Without any screen it
    // stays where it is.
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    // Before the first show the frame is unknown, and window systems differ in whether a
    // position is the frame's or the client area's: leave a title bar's room above and below.
    const int titleBar = isVisible() ? geometry().top() - frameGeometry().top()
                                     : style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // With a title bar of 30 and 1050 of available height, the client area gets 990 before the
    // first show and 1020 after it, when the frame's real position is known and room is needed
    // only above.
    const QRect available = isVisible()
                                ? screen->availableGeometry().adjusted(0, titleBar, 0, 0)
                                : screen->availableGeometry().adjusted(0, titleBar, 0, -titleBar);
    const QRect fitted = FitInside(geometry(), available);
    if (fitted != geometry()) {
        setGeometry(fitted);
    }
}

} // namespace morilo
