/*
 * Builds the main window and keeps its two lists, the request and the calculation in step. A tick
 * in either list is written to the request, a service tick also refills the channel list, and
 * RefreshCounts then renews the counts, the calculate button and the stored results. Fills nest
 * through FillDepth, so the counts are made once, when the outermost fill ends. A calculation runs
 * inside CalcButtonClick, and Running keeps the window from closing until it returns. At the end
 * Destroying is set before anything is torn down, which turns late list events into no-ops.
 */
#include "MoriloForm.h"

#include "ChannelOrder.h"
#include "CheckListModel.h"
#include "CheckListView.h"
#include "CompactSpinStyle.h"
#include "DisplayText.h"
#include "ProgressDialog.h"
#include "SelectionSave.h"
#include "WindowLayout.h"
#include "catalogue/MoriloCalc.h"
#include "report/ChannelFilter.h"
#include "report/PackInfo.h"
#include "search/ParallelCalculation.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/IntConv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <set>

namespace morilo {
namespace {

// The design's client area and the sizes of its regions.
constexpr int FormLeft = 185;
constexpr int FormTop = 102;
constexpr int FormWidth = 809;
constexpr int FormHeight = 568;
constexpr int TopPanelHeight = 41;
constexpr int Panel2Width = 345;
constexpr int Splitter3Width = 8;
constexpr int ListView2Height = 72;
constexpr int Splitter2Height = 7;
constexpr int PackMemoHeight = 117;
constexpr int Splitter1Height = 8;

// The yen sign of the price cells is the byte 0x5C of the Shift-JIS text.
QString YenText(int32_t value) {
    return SjisToDisplay("\\" + IntToStr(value));
}

QString CountText(int64_t wanted, int64_t total) {
    return QStringLiteral("%1/%2").arg(wanted).arg(total);
}

// A selection of whole rows holds one index per column, so a channel row would turn up five times.
// The set leaves each row once, in ascending order, and the handlers run once per row.
std::set<int> RowsOf(const QItemSelection& selection) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes()) {
        rows.insert(index.row());
    }
    return rows;
}

} // namespace

// Handlers run through here so that a std::exception ends in a message box instead of leaving the
// slot. The box opens after the handler has unwound, so the handler's scope guards have already
// run by then. Exceptions of other types pass through.
template <typename THandler> void TMoriloForm::Guarded(THandler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // During the start-up the window is not shown yet.
        Boxes.ShowError(isVisible() ? this : nullptr, ErrorText(error));
    }
}

// The guard calls EndFill even when the fill throws. Without it FillDepth would stay above zero
// and RefreshCounts would return early for the rest of the window's life.
template <typename TFill> void TMoriloForm::Filling(TFill&& fill) {
    BeginFill();
    const auto endFill = qScopeGuard([this] { EndFill(); });
    fill();
}

// The order matters: ConnectHandlers needs the controls and selection models that BuildLayout
// makes, and RestoreLayout comes after FormCreate so that a saved sort column acts on rows that
// are already there. FormCreate is guarded, so a failed start shows its message and the window
// still opens, with both buttons disabled if no request came out of it.
TMoriloForm::TMoriloForm(IClock& clock, TDataFiles files, IMessageBoxes& boxes)
    : QWidget(nullptr), Clock(clock), DataFiles(std::move(files)), Boxes(boxes),
      Session(std::make_unique<TSession>()), LayoutPath(WindowLayoutPath()) {
    BuildLayout();
    ConnectHandlers();
    Guarded([this] { FormCreate(); });
    RestoreLayout();
    if (Request() == nullptr) {
        // Without a catalogue and a selection there is nothing to calculate or reset.
        CalcButton->setEnabled(false);
        ResetButton->setEnabled(false);
    }
}

TMoriloForm::~TMoriloForm() {
    FormDestroy();
}

// The default is at least two jobs, while SetRunJobs accepts one: a DefaultJobCount() of 1 gives 2
// here, but SetRunJobs(1) stays 1 and SetRunJobs(0) becomes 1.
unsigned TMoriloForm::DefaultRunJobs() {
    return std::max(2u, DefaultJobCount());
}

void TMoriloForm::SetRunJobs(unsigned jobs) {
    RunJobCount = std::max(1u, jobs);
}

// The window does not take ownership, so the dialog must live as long as the window may use it.
// After a null pointer the next call of ProgressDialog() makes a dialog of the window's own.
void TMoriloForm::SetProgressDialog(TProgressDialog* dialog) {
    Dialog = dialog;
    if (Dialog != nullptr) {
        Dialog->SetMainWindow(this);
    }
}

// Made on first need. Dialog is the pointer the rest of the code uses, whether the object was
// handed in or belongs to OwnDialog.
TProgressDialog& TMoriloForm::ProgressDialog() {
    if (Dialog == nullptr) {
        OwnDialog = std::make_unique<TProgressDialog>(Clock, this);
        Dialog = OwnDialog.get();
    }
    return *Dialog;
}

// Creates the controls from the outside in. Models come before their views, because a view reads
// the model's columns in its constructor. A widget made with a QSplitter as parent joins that
// splitter at once, so the order of creation decides the pane indexes used for stretch factors and
// sizes.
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

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(TopPanelHeight);
    formLayout->addWidget(TopPanel);
    BuildTopPanel();

    // Column positions are used by number elsewhere: FillServiceList supplies the cells in this
    // order, and RefreshCounts writes the count into column 2.
    ServiceModel = new TCheckListModel({{QStringLiteral("サービス名"), Qt::AlignLeft, 190},
                                        {QStringLiteral("基本料金"), Qt::AlignRight, 60},
                                        {QStringLiteral("総数"), Qt::AlignRight, 50}},
                                       this);
    // ChannelRowShown reads cells 0 to 3 by position, and the number of a clicked column goes to
    // CompareChannels as the sort column. Moving a column here means changing those places and
    // FillChannelList too.
    ChannelModel = new TCheckListModel({{QStringLiteral("ch"), Qt::AlignLeft, 48},
                                        {QStringLiteral("サービス"), Qt::AlignLeft, 40},
                                        {QStringLiteral("ジャンル"), Qt::AlignLeft, 48},
                                        {QStringLiteral("チャンネル名"), Qt::AlignLeft, 135},
                                        {QStringLiteral("料金"), Qt::AlignRight, 52}},
                                       this);
    ChannelModel->SetToolTipSource([this](int row) {
        const QString text = ListView1InfoTip(row);
        // Shown as plain text whatever the names hold; the blanks before the price stay.
        return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    });

    Splitter3 = new QSplitter(Qt::Horizontal, this);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(Splitter3Width);
    Splitter3->setChildrenCollapsible(false);
    formLayout->addWidget(Splitter3, 1);

    Panel2 = new QWidget(Splitter3);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(Splitter2Height);
    Splitter2->setChildrenCollapsible(false);
    panel2Layout->addWidget(Splitter2);
    ListView2 = new TCheckListView(ServiceModel, false, Splitter2);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    BuildChannelPane();
    // Extra height goes to the channel pane, and the service list keeps its own. Pane 1 exists
    // only once BuildChannelPane has run, so these calls have to follow it.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);

    Panel1 = new QWidget(Splitter3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(Splitter1Height);
    Splitter1->setChildrenCollapsible(false);
    panel1Layout->addWidget(Splitter1);
    ResultView = new QPlainTextEdit(Splitter1);
    ResultView->setObjectName(QStringLiteral("ResultView"));
    PackMemo = new QPlainTextEdit(Splitter1);
    PackMemo->setObjectName(QStringLiteral("PackMemo"));
    for (QPlainTextEdit* memo : {ResultView, PackMemo}) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves the focus on, as in the other controls; the text stays editable.
        memo->setTabChangesFocus(true);
    }
    // When the window grows, the result text takes the added height and the left panel keeps its
    // width.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);

    setMinimumSize(MinimumFormWidth, MinimumFormHeight);
    setGeometry(FormLeft, FormTop, FormWidth, FormHeight);
    // The sizes add up to the client area less the splitter handles. The body is 568 - 41 = 527
    // high; the channel pane gets 527 - 72 - 7 = 448, the result text 527 - 117 - 8 = 402, and the
    // right panel is 809 - 345 - 8 = 456 wide.
    const int bodyHeight = FormHeight - TopPanelHeight;
    Splitter3->setSizes({Panel2Width, FormWidth - Panel2Width - Splitter3Width});
    Splitter2->setSizes({ListView2Height, bodyHeight - ListView2Height - Splitter2Height});
    Splitter1->setSizes({bodyHeight - PackMemoHeight - Splitter1Height, PackMemoHeight});

    // Each call starts from the control that ended the one before, which links them all into a
    // single chain. A new control has to be inserted by splitting a pair, and it must exist by
    // this point.
    setTabOrder(CalcButton, SpinEdit1);
    setTabOrder(SpinEdit1, ResetButton);
    setTabOrder(ResetButton, ListView2);
    setTabOrder(ListView2, FilterEdit);
    setTabOrder(FilterEdit, CheckedOnlyBox);
    setTabOrder(CheckedOnlyBox, ListView1);
    setTabOrder(ListView1, ResultView);
    setTabOrder(ResultView, PackMemo);
}

// Has to be called after the service list was made, because the pane becomes the second child of
// Splitter2.
void TMoriloForm::BuildChannelPane() {
    ChannelPane = new QWidget(Splitter2);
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
    // The widget context limits Escape to the time when the filter field has the focus. Clearing
    // the field emits textChanged, and that runs ApplyChannelFilter and brings the rows back.
    auto* clearFilter = new QAction(FilterEdit);
    clearFilter->setShortcut(Qt::Key_Escape);
    clearFilter->setShortcutContext(Qt::WidgetShortcut);
    FilterEdit->addAction(clearFilter);
    connect(clearFilter, &QAction::triggered, FilterEdit, &QLineEdit::clear);

    CheckedOnlyBox = new QCheckBox(QStringLiteral("チェックのみ"), ChannelPane);
    CheckedOnlyBox->setObjectName(QStringLiteral("CheckedOnlyBox"));
    filterRow->addWidget(CheckedOnlyBox);

    ListView1 = new TCheckListView(ChannelModel, true, ChannelPane);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->SetNumberTypeAhead(0, Clock);
    paneLayout->addWidget(ListView1, 1);

    // The shortcut belongs to the window, so it works from whichever of its controls has the
    // focus. Selecting the old text lets the next key typed replace it.
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        FilterEdit->selectAll();
    });
}

// The panel has no layout, so each control is placed by hand within the fixed height of 41.
// ResetButton, at 24 with a height of 17, ends exactly at the lower edge. Labels need adjustSize()
// after their text is set, since nothing else sizes them.
void TMoriloForm::BuildTopPanel() {
    Label2 = new QLabel(QStringLiteral("見たいチャンネル全部チェックして計算押すんじゃ"), TopPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 8);
    Label2->adjustSize();

    ResetButton = new QPushButton(QStringLiteral("&Reset"), TopPanel);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    ResetButton->setGeometry(8, 24, 51, 17);
    // Enter on the focused button presses that button, not the default one.
    ResetButton->setAutoDefault(true);

    // This text stands only until RefreshCounts first finds a catalogue and a request.
    SelCountLabel = new QLabel(QStringLiteral("SelCountLabel"), TopPanel);
    SelCountLabel->setObjectName(QStringLiteral("SelCountLabel"));
    SelCountLabel->move(64, 26);
    SelCountLabel->adjustSize();

    SpinEdit1 = new QSpinBox(TopPanel);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range is set before the value and also bounds what RestoreLayout puts in later: a saved
    // limit of 500 would become 100.
    SpinEdit1->setRange(1, 100);
    SpinEdit1->setValue(6);
    SpinEdit1->setGeometry(280, 8, 41, 21);
    // The design's width leaves two digits' room beside the platform's arrows.
    QString widest;
    // Measures the numbers in the locale's digits and the current font instead of assuming that
    // the longest is the widest. Where all digits are equally wide the result is the text of 100,
    // as the only number with three digits.
    for (int value = SpinEdit1->minimum(); value <= SpinEdit1->maximum(); ++value) {
        const QString text = SpinEdit1->locale().toString(value);
        if (SpinEdit1->fontMetrics().horizontalAdvance(text) >
            SpinEdit1->fontMetrics().horizontalAdvance(widest)) {
            widest = text;
        }
    }
    // setStyle() does not take ownership of the style, so the spin box is made its parent and
    // deletes it.
    auto* spinStyle = new TCompactSpinStyle(widest);
    spinStyle->setParent(SpinEdit1);
    SpinEdit1->setStyle(spinStyle);

    Label3 = new QLabel(QStringLiteral("件"), TopPanel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(328, 16);
    Label3->adjustSize();

    CalcButton = new QPushButton(QStringLiteral("計算"), TopPanel);
    CalcButton->setObjectName(QStringLiteral("CalcButton"));
    CalcButton->setGeometry(360, 8, 75, 25);
    CalcButton->setDefault(true);
    CalcButton->setAutoDefault(true);
}

// Has to follow BuildLayout, because the views' selection models are among the senders. A sender
// added here also belongs in the list in FormDestroy, or its signals could still reach a
// half-destroyed window.
void TMoriloForm::ConnectHandlers() {
    connect(CalcButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { CalcButtonClick(); }); });
    connect(ResetButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ResetButtonClick(); }); });
    connect(ChannelModel, &TCheckListModel::RowStateChanged, this,
            [this](int row) { Guarded([&] { ListView1Change(row); }); });
    connect(ServiceModel, &TCheckListModel::RowStateChanged, this,
            [this](int row) { Guarded([&] { ListView2Change(row); }); });
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                Guarded([&] { ListView1SelectionChanged(selected, deselected); });
            });
    // Selection and focus are parts of a row's state: their changes run the change handlers.
    ConnectFocusChange(ListView1, &TMoriloForm::ListView1Change);
    connect(ListView2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                Guarded([&] {
                    for (const QItemSelection* part : {&deselected, &selected}) {
                        for (int row : RowsOf(*part)) {
                            ListView2Change(row);
                        }
                    }
                });
            });
    ConnectFocusChange(ListView2, &TMoriloForm::ListView2Change);
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { ApplyChannelFilter(); });
    connect(CheckedOnlyBox, &QCheckBox::toggled, this, [this] { ApplyChannelFilter(); });
    // A tick changed while only ticked rows are shown.
    connect(ChannelModel, &TCheckListModel::RowStateChanged, this, [this](int row) {
        if (!Destroying && CheckedOnlyBox->isChecked()) {
            ListView1->setRowHidden(row, {}, !ChannelModel->Row(row).Checked);
        }
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([&] { ListView1ColumnClick(column); }); });
}

// Takes the change handler as a member pointer so that both lists share one connection. An index
// is invalid when there is no row on that side: the first time a row gets the focus, previous is
// invalid and the handler runs for current alone.
void TMoriloForm::ConnectFocusChange(TCheckListView* view, void (TMoriloForm::*change)(int)) {
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, change](const QModelIndex& current, const QModelIndex& previous) {
                Guarded([&] {
                    // The row that loses the focus first, then the one that gains it.
                    for (const QModelIndex& index : {previous, current}) {
                        if (index.isValid()) {
                            (this->*change)(index.row());
                        }
                    }
                });
            });
}

void TMoriloForm::FormCreate() {
    // Set before the fill, because SortChannelList compares by this column as soon as the rows are
    // in.
    SortColumnIndex = 0;
    Clear();
    Session->Start(*this, DataFile(DataFiles.Catalogue), DataFile(DataFiles.Selection), [this] {
        // The outer fill holds FillDepth at 1 while the two inner ones take it to 2 and back. It
        // reaches 0 only at the end, so RefreshCounts does its work once, with both lists
        // complete.
        Filling([this] {
            FillServiceList();
            FillChannelList();
        });
    });
}

// Pairs the path as given with its Shift-JIS form; for a path that does not decode, the two are
// the same bytes.
TNamedPath TMoriloForm::DataFile(const std::string& path) {
    return {path, PathToSjis(path)};
}

void TMoriloForm::FormDestroy() {
    // From here on every handler does nothing, and the controls, which outlive this object's
    // own members, reach none of them.
    Destroying = true;
    for (QObject* sender : std::initializer_list<QObject*>{
             CalcButton, ResetButton, ChannelModel, ServiceModel, ListView1->selectionModel(),
             ListView2->selectionModel(), ListView1->header(), FilterEdit, CheckedOnlyBox}) {
        sender->disconnect(this);
    }
    // The source captures this window and reads the catalogue, so it has to go before the session
    // does.
    ChannelModel->SetToolTipSource({});
    // The list rows keep their channel and service pointers, so nothing may follow those once the
    // session is gone.
    Session.reset(); // the results, the selection, the catalogue
}

// Takes Shift-JIS text without a line end, since appendPlainText starts a new paragraph for each
// call.
void TMoriloForm::AddLine(const std::string& text) {
    ResultView->appendPlainText(SjisToDisplay(text));
}

void TMoriloForm::Clear() {
    ResultView->clear();
}

// Paints before returning, where update() would wait for control to come back to the event loop.
void TMoriloForm::RepaintNow() {
    repaint();
}

void TMoriloForm::SetWindowEnabled(bool enabled) {
    setEnabled(enabled);
}

std::string TMoriloForm::LimitText() const {
    // The value, not the text, which the locale may write in other digits.
    return std::to_string(SpinEdit1->value());
}

// Every call needs a matching EndFill; Filling pairs them.
void TMoriloForm::BeginFill() {
    ++FillDepth;
}

void TMoriloForm::EndFill() {
    --FillDepth;
    if (FillDepth == 0) {
        RefreshCounts();
    }
}

// Needs a loaded catalogue and a request, as both are dereferenced without a test. The third cell
// starts as the plain channel count, and the RefreshCounts at the end of the fill turns it into
// wanted and total, for instance 12 into 3/12.
void TMoriloForm::FillServiceList() {
    if (Destroying) {
        return;
    }
    Filling([this] {
        const TMoriloCalc& calc = *Calc();
        std::vector<TListRow> rows;
        rows.reserve(static_cast<size_t>(calc.ServiceCount()));
        for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
            TService* service = calc.GetService(i);
            rows.push_back({service,
                            {SjisToDisplay(service->Name), YenText(service->BasicFee),
                             QString::number(service->ChannelCount())},
                            Request()->ServiceWanted(service)});
        }
        // By caption, in the user's locale, upper and lower case apart.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseSensitive);
        // The sort is stable, so services whose captions compare equal stay in catalogue order.
        std::stable_sort(rows.begin(), rows.end(), [&](const TListRow& a, const TListRow& b) {
            return collator.compare(a.Cells[0], b.Cells[0]) < 0;
        });
        ServiceModel->SetRows(std::move(rows));
    });
}

// Rebuilds the rows from the wanted services alone. The ticks are read back from the request and
// not carried over from the old rows. Like FillServiceList it needs both the catalogue and the
// request.
void TMoriloForm::FillChannelList() {
    if (Destroying) {
        return;
    }
    Filling([this] {
        const TMoriloCalc& calc = *Calc();
        const TRequest& request = *Request();
        std::vector<TListRow> rows;
        for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
            TService* service = calc.GetService(i);
            if (!request.ServiceWanted(service)) {
                continue;
            }
            const QString shortName = SjisToDisplay(service->ShortName);
            for (int32_t j = 0; j < service->ChannelCount(); ++j) {
                TChannel* channel = service->GetChannel(j);
                // A price of zero or less shows パック in place of an amount.
                rows.push_back(
                    {channel,
                     {QString::number(channel->DisplayNumber()), shortName,
                      SjisToDisplay(channel->Genre()), SjisToDisplay(channel->GetName()),
                      channel->Price > 0 ? YenText(channel->Price) : QStringLiteral("パック")},
                     request.ChannelWanted(channel)});
            }
        }
        ChannelModel->SetRows(std::move(rows));
        // Sorted before filtering, so that the filter goes over the rows in their final places.
        SortChannelList();
        ApplyChannelFilter(); // the new rows are all shown
    });
}

// A row has to pass both tests, the tick box and the text. The early return for a filter that
// matches everything spares the conversion of four cells per row. Matching works on the text as
// displayed, in UTF-8 on both sides.
bool TMoriloForm::ChannelRowShown(int row, const TChannelFilter& filter) const {
    const TListRow& line = ChannelModel->Row(row);
    if (CheckedOnlyBox->isChecked() && !line.Checked) {
        return false;
    }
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

// Hiding a row leaves the request alone: a ticked channel that the filter hides is still counted
// and still part of the calculation. The filter is built once for all rows, and a row is touched
// only if its state differs.
void TMoriloForm::ApplyChannelFilter() {
    if (Destroying) {
        return;
    }
    const TChannelFilter filter(FilterEdit->text().toStdString());
    for (int row = 0; row < ChannelModel->RowCount(); ++row) {
        const bool hidden = !ChannelRowShown(row, filter);
        if (ListView1->isRowHidden(row, {}) != hidden) {
            ListView1->setRowHidden(row, {}, hidden);
        }
    }
}

// Counts from the request, not from the visible rows. Each service cell shows its own count, but
// the label adds up wanted services only: with service A wanted at 3 of 12 and B not wanted at 2
// of 5, the cells read 3/12 and 2/5 and the label 3/12. During a fill, or before the catalogue and
// request exist, it does nothing.
void TMoriloForm::RefreshCounts() {
    if (FillDepth != 0 || Calc() == nullptr || Request() == nullptr) {
        return;
    }
    const TMoriloCalc& calc = *Calc();
    const TRequest& request = *Request();
    int64_t wantedTotal = 0;
    int64_t offeredTotal = 0;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        int64_t wanted = 0;
        for (int32_t j = 0; j < service->ChannelCount(); ++j) {
            if (request.ChannelWanted(service->GetChannel(j))) {
                ++wanted;
            }
        }
        const int row = ServiceModel->FindRow(service);
        if (row >= 0) {
            ServiceModel->SetCell(row, 2, CountText(wanted, service->ChannelCount()));
        }
        if (request.ServiceWanted(service)) {
            wantedTotal += wanted;
            offeredTotal += service->ChannelCount();
        }
    }
    SelCountLabel->setText(CountText(wantedTotal, offeredTotal));
    SelCountLabel->adjustSize();
    // Follows the total over wanted services, so ticks left in a service that is not wanted do not
    // enable the button.
    CalcButton->setEnabled(wantedTotal > 0);
    // Results of an earlier run belong to the former selection. The change handlers come here for
    // selection and focus changes as well, so moving to another row drops them too.
    Session->DropResults();
}

// Gives null for a row outside the list, such as -1, or 5 in a list of five rows. The callers rely
// on this to ignore a row number that no longer fits.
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

// Copies the row's present tick to the request whatever caused the call, so running it again for
// an unchanged row does no harm to the selection.
void TMoriloForm::ListView1Change(int row) {
    if (Destroying) {
        return;
    }
    TChannel* channel = ChannelOfRow(row);
    if (channel == nullptr) {
        return;
    }
    Request()->SetChannelWanted(channel, ChannelModel->Row(row).Checked);
    RefreshCounts();
}

// Which channels are listed depends on the wanted services, so the channel rows are replaced as a
// whole. Channel row numbers obtained before this call must not be used after it.
void TMoriloForm::ListView2Change(int row) {
    if (Destroying) {
        return;
    }
    TService* service = ServiceOfRow(row);
    if (service == nullptr) {
        return;
    }
    Request()->SetServiceWanted(service, ServiceModel->Row(row).Checked);
    FillChannelList();
    RefreshCounts();
}

// Both parts write to the memo. If the selection is merely cleared, there is no selected part and
// the memo shows the row that was deselected.
void TMoriloForm::ListView1SelectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected) {
    // Deselection first, so that the memo ends with the row that was selected.
    for (const QItemSelection* part : {&deselected, &selected}) {
        for (int row : RowsOf(*part)) {
            ListView1SelectItem(row);
            ListView1Change(row);
        }
    }
}

// Unticks the listed channels, including those the filter hides. Channels of services that are not
// wanted have no row here, so their ticks stay in the request. The inner block ends before the
// last RefreshCounts so that the list is allowed to paint again by then.
void TMoriloForm::ResetButtonClick() {
    if (Request() == nullptr) {
        return;
    }
    {
        // Keeps the list from repainting for each unticked row; the guard turns painting back on
        // even if a handler throws.
        ListView1->setUpdatesEnabled(false);
        const auto enableUpdates = qScopeGuard([this] { ListView1->setUpdatesEnabled(true); });
        for (int row = 0; row < ChannelModel->RowCount(); ++row) {
            if (ChannelModel->Row(row).Checked) {
                ChannelModel->SetChecked(row, false); // runs ListView1Change
            }
        }
    }
    RefreshCounts();
}

int TMoriloForm::ListView1Compare(const TListRow& row1, const TListRow& row2) const {
    return CompareChannels(*row1.Channel(), *row2.Channel(), SortColumnIndex);
}

// The comparison reads SortColumnIndex, so a new column has to be stored before this is called.
void TMoriloForm::SortChannelList() {
    ChannelModel->SortRows(
        [this](const TListRow& a, const TListRow& b) { return ListView1Compare(a, b); });
}

void TMoriloForm::ListView1ColumnClick(int column) {
    SetSortColumn(column);
}

// Serves both header clicks and RestoreLayout. A saved column of 0 returns early, since FormCreate
// has already sorted by that column.
void TMoriloForm::SetSortColumn(int32_t column) {
    if (Destroying || column == SortColumnIndex) {
        return; // never reversed
    }
    SortColumnIndex = column;
    SortChannelList();
}

// Replaces the memo's text with the pack information of the row's channel, and empties it when the
// row has no channel.
void TMoriloForm::ListView1SelectItem(int row) {
    if (Destroying) {
        return;
    }
    const TChannel* channel = ChannelOfRow(row);
    if (channel == nullptr || Calc() == nullptr) {
        PackMemo->clear();
        return;
    }
    PackMemo->setPlainText(SjisLinesToDisplay(PackInfoText(*Calc(), channel)));
}

// Gives the same text as the memo, but for the row under the tool tip. An empty string means there
// is no tip.
QString TMoriloForm::ListView1InfoTip(int row) const {
    const TChannel* channel = ChannelOfRow(row);
    if (Destroying || channel == nullptr || Calc() == nullptr) {
        return {};
    }
    return SjisLinesToDisplay(PackInfoText(*Calc(), channel));
}

// The whole run takes place inside RunCalculation, and this call returns only when it is over. The
// window itself is handed in for the first three services. The QPointer turns null if the focused
// control is deleted meanwhile.
void TMoriloForm::CalcButtonClick() {
    if (Calc() == nullptr || Request() == nullptr) {
        return;
    }
    const TRunServices services{*this, *this, *this, ProgressDialog().Progress(), Clock};
    // Disabling the window clears its focus, and the dialog takes the activation.
    const QPointer<QWidget> focused = focusWidget();
    const bool wasActive = isActiveWindow();
    TRunOptions options;
    options.Jobs = RunJobCount;
    Running = true;
    // Runs on a normal return and on an exception alike, and in the second case before Guarded
    // shows the error.
    const auto finish = qScopeGuard([&] {
        // Cleared before FinishRun activates the window. While it is still true, changeEvent would
        // pass the activation back to a visible dialog.
        Running = false;
        FinishRun(focused, wasActive);
    });
    RunCalculation(*Calc(), *Request(), Session->Results(), services, options);
}

// Takes the activation back only if the window had it when the run began. The focus returns only
// to a control that still exists, is enabled and visible, and lies inside this window; a control
// disabled since then is passed over.
void TMoriloForm::FinishRun(const QPointer<QWidget>& focused, bool wasActive) {
    if (wasActive && !isActiveWindow()) {
        activateWindow();
    }
    if (focused && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

// Returns true when the window may close. There is no question when nothing is loaded or the
// selection is unmodified. An exception from saving goes on to closeEvent.
bool TMoriloForm::FormCloseQuery() {
    if (!Ready() || !Request()->Modified()) {
        return true;
    }
    switch (Boxes.AskSaveSelection(this)) {
    case TSaveAnswer::Yes:
        SaveSelectionText(DataFile(DataFiles.Selection), BuildSelectionText(*Calc(), *Request()));
        // Cleared only after the save has returned, so that a save that throws leaves the
        // selection marked as modified and the question comes up again at the next close.
        Request()->SetModified(false);
        return true;
    case TSaveAnswer::No:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TMoriloForm::changeEvent(QEvent* event) {
    // During a run the window takes no input: when the window manager activates it (the
    // user moved it, or clicked it), the keyboard goes on to the dialog, whose Escape and
    // Enter cancel.
    if (event->type() == QEvent::ActivationChange && Running && isActiveWindow() &&
        Dialog != nullptr && Dialog->isVisible()) {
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
    // Starts as false, so an exception in the query keeps the window open.
    bool mayClose = false;
    try {
        mayClose = FormCloseQuery();
    } catch (const std::exception& error) {
        // A failed save abandons the closing; the selection stays unsaved and modified.
        Boxes.ShowError(this, ErrorText(error));
    }
    if (mayClose) {
        // The layout is stored only once the closing is settled; a cancelled close leaves the
        // stored one as it was.
        SaveLayout();
        event->accept();
    } else {
        event->ignore();
    }
}

// A plain QWidget, unlike a QDialog, does not press its default button on Enter, so it is done
// here. The keypad's Enter carries KeypadModifier, which is masked out or it would fail the test
// for no modifiers. With the button disabled the key is still accepted and goes no further.
void TMoriloForm::keyPressEvent(QKeyEvent* event) {
    // CalcButton is the window's default button: Enter that no control took presses it.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        if (CalcButton->isEnabled()) {
            CalcButton->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs after the lists are filled and ends with FitOnScreen, because a geometry saved on another
// screen arrangement may lie outside the present one. Empty entries leave the sizes from
// BuildLayout in place.
void TMoriloForm::RestoreLayout() {
    const TWindowLayout layout = ReadWindowLayout(LayoutPath);
    if (!layout.Geometry.isEmpty()) {
        restoreGeometry(layout.Geometry);
    }
    // The order has to match the one in SaveLayout. Two saved states would restore Splitter1 and
    // Splitter2 and leave Splitter3 alone, and surplus states are ignored.
    QSplitter* splitters[] = {Splitter1, Splitter2, Splitter3};
    for (size_t i = 0; i < layout.Splitters.size() && i < std::size(splitters); ++i) {
        if (!layout.Splitters[i].isEmpty()) {
            splitters[i]->restoreState(layout.Splitters[i]);
        }
    }
    ListView2->SetColumnWidths(layout.ServiceWidths);
    ListView1->SetColumnWidths(layout.ChannelWidths);
    SetSortColumn(layout.SortColumn);
    SpinEdit1->setValue(layout.Limit);
    FitOnScreen();
}

void TMoriloForm::SaveLayout() const {
    TWindowLayout layout;
    layout.Geometry = saveGeometry();
    for (const QSplitter* splitter : {Splitter1, Splitter2, Splitter3}) {
        layout.Splitters.push_back(splitter->saveState());
    }
    layout.ServiceWidths = ListView2->ColumnWidths();
    layout.ChannelWidths = ListView1->ColumnWidths();
    layout.SortColumn = SortColumnIndex;
    layout.Limit = SpinEdit1->value();
    WriteWindowLayout(LayoutPath, layout);
}

// Chooses the screen that holds the window's centre, or the primary one if the centre lies on
// none, and does nothing without a screen.
void TMoriloForm::FitOnScreen() {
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
    // The client area has to stay a title bar's height below the top. With a screen area 1080 high
    // and a title bar of 30, a visible window gets 1050, and one not yet shown gets 1020, as the
    // room is taken off at both ends.
    const QRect available = isVisible()
                                ? screen->availableGeometry().adjusted(0, titleBar, 0, 0)
                                : screen->availableGeometry().adjusted(0, titleBar, 0, -titleBar);
    const QRect fitted = FitInside(geometry(), available);
    // Leaves the geometry untouched when it already fits, so no needless move or resize is made.
    if (fitted != geometry()) {
        setGeometry(fitted);
    }
}

} // namespace morilo
