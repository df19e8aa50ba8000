/*
 * Translates the page's calls, made with row keys, UTF-8 texts and raw bytes, into calls on one
 * core session, and turns the answers into plain rows and lines. A successful open installs that
 * session and indexes its channels; until then the queries give empty or zero answers and the
 * changes do nothing. A changed selection drops the results and the plan kept for them. Calculate
 * works on the session's results, SearchPlan makes a plan from them and keeps it, and the line and
 * CSV calls read both. Errors while opening or calculating come back as text in the result,
 * whereas a number that does not convert is thrown to the caller.
 */
#include "WebSession.h"

#include "PlanCsv.h"
#include "ReportCsv.h"
#include "catalogue/MoriloCalc.h"
#include "plan/Plan.h"
#include "plan/PlanSearch.h"
#include "plan/PlanText.h"
#include "report/ListRows.h"
#include "report/PackInfo.h"
#include "report/ReportModel.h"
#include "result/ResultList.h"
#include "run/CalculationRun.h"
#include "run/Clock.h"
#include "run/HeadlessRun.h"
#include "search/SearchStop.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Cp932.h"
#include "text/Errors.h"
#include "text/IntConv.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace morilo::web {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Takes code page 932 only: UTF-8 passed in here would have its multi-byte characters read as
// different ones.
std::string Display(std::string_view sjis) {
    return Cp932ToUtf8(sjis);
}

// Collects the lines written into it, converted for display.
class TLineCollector final : public IResultView {
public:
    explicit TLineCollector(std::vector<std::string>& lines) : Lines(lines) {}
    void AddLine(const std::string& text) override { Lines.push_back(Display(text)); }
    void Clear() override { Lines.clear(); }
    void RepaintNow() override {}

private:
    // Not owned: the vector must outlive the collector, which appends straight into the caller's
    // result.
    std::vector<std::string>& Lines;
};

// The progress dialog of a page: the bar's range and steps are passed on; showing it after
// a second is the page's own timer, which also runs while one long variant is searched.
class TStepsView final : public IProgressView {
public:
    explicit TStepsView(IRunSteps* steps) : Steps(steps) {}
    void ShowNow() override {}
    void Hide() override {}
    // ShowNow and Hide do nothing here, so the view keeps no state of its own and gives a fixed
    // answer.
    bool IsVisible() const override { return true; }
    // The lower bound is dropped, and only the maximum reaches the page.
    void SetRange(int32_t, int32_t maximum) override {
        if (Steps)
            Steps->Started(maximum);
    }
    void SetStep(int32_t) override {}
    void SetPosition(int32_t position) override { Position = position; }
    // Counts by one whatever SetStep asked for, and reports the absolute position: after
    // SetPosition(0) the third call reports 3. SetPosition itself reports nothing.
    void StepIt() override {
        ++Position;
        if (Steps)
            Steps->Stepped(Position);
    }

private:
    // May be null, when nobody follows the run; each use tests it.
    IRunSteps* Steps;
    int32_t Position = 0;
};

// The window's message processing: the page's events run, and a cancel among them closes the
// progress dialog, which the run sees before its next variant.
class TPausingPump final : public IMessagePump {
public:
    explicit TPausingPump(IRunSteps* steps) : Steps(steps) {}
    void ProcessPendingMessages() override {
        // The order of the tests matters: Pause runs the page's events even while Progress is not
        // yet set, and only its answer "stop" closes the dialog. Without steps no events run and
        // nothing can cancel.
        if (Steps && Steps->Pause() && Progress) {
            Progress->NoteClosed();
        }
    }

    // Set after construction, because TRunProgress takes the pump in its own constructor and so
    // must be made second.
    TRunProgress* Progress = nullptr;

private:
    IRunSteps* Steps;
};

// The catalogue's bytes as the loader reads them: a UTF-8 file with the byte-order mark
// becomes code page 932.
std::string CatalogueBytes(const std::string& bytes) {
    // The mark is the only sign looked for. The bytes EF BB BF 41 are converted from the fourth
    // byte on, while UTF-8 text without the mark reaches the loader unchanged.
    if (std::string_view(bytes).starts_with(Utf8ByteOrderMark)) {
        return Utf8ToCp932(std::string_view(bytes).substr(Utf8ByteOrderMark.size()));
    }
    return bytes;
}

// A file that holds the bytes while the loader reads them, removed afterwards.
class TScratchFile {
public:
    // The serial goes into the file's name, so that successive opens of a session use different
    // files: the first writes morilo-web-1.txt, the second morilo-web-2.txt.
    TScratchFile(const std::string& bytes, int32_t serial)
        : Path(std::filesystem::temp_directory_path() /
               ("morilo-web-" + std::to_string(serial) + ".txt")) {
        // Binary mode keeps line ends and code page 932 bytes as they were given; trunc discards
        // what an earlier file of the same name held.
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, since buffered bytes may be written only now and a failure to
        // write them shows in the stream's state after this.
        out.close();
        if (!out) {
            throw EFCreateError(Path.string(), "write failed");
        }
    }
    ~TScratchFile() {
        std::error_code ignored;
        // The overload with an error code does not throw when the file cannot be removed. That
        // matters in a destructor, which also runs while a loader's error is on its way out.
        std::filesystem::remove(Path, ignored);
    }
    // A copy would remove the file a second time, or while the other object still needs it.
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    std::filesystem::path Path;
};

// Converts every number first, so that a text that does not convert changes nothing; its
// error names its line, as ApplyWantedNumbers's would.
void CheckNumbers(const std::vector<std::string>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        try {
            // The value is discarded; only whether the conversion throws counts.
            StrToInt(numbers[i]);
        } catch (EMoriloError& error) {
            error.SetLine(static_cast<int64_t>(i) + 1);
            throw;
        }
    }
}

// How often a plan's searches show what they found so far: often enough to look live.
constexpr int PlanSoFarIntervalMs = 250;

// The monthly bill of billText; none when it is not an integer above 0.
std::optional<int64_t> BillOf(const std::string& billText) {
    // The default 0 puts a text that does not convert together with zero and negative bills: "abc"
    // and "-5" both give none, "7700" gives 7700.
    if (const int32_t bill = StrToIntDef(billText, 0); bill > 0) {
        return bill;
    }
    return std::nullopt;
}

std::vector<std::string> LinesOf(const TPlan& plan) {
    std::vector<std::string> lines;
    TLineCollector out(lines);
    WritePlan(plan, out);
    return lines;
}

} // namespace

std::string ErrorText(const std::exception& error) {
    return Display(ErrorMessage(error));
}

// Defined here and not in the header, where TPlan is only declared: destroying the unique_ptr to
// it needs the complete type.
TWebSession::TWebSession() = default;
TWebSession::~TWebSession() = default;

// Builds the new session beside the current one and swaps it in only after start has returned. On
// an error the old session, its index and its plan are untouched, and the result still carries the
// log lines written up to then.
TOpenResult
TWebSession::Start(const std::string& bytes, const std::string& fileName,
                   const std::function<void(TSession&, ILogger&, const TNamedPath&)>& start) {
    TOpenResult result;
    TLineCollector log(result.Log);
    auto session = std::make_unique<TSession>();
    try {
        // The file lives only to the end of this try block, so start must have read all it needs
        // from it before returning.
        const TScratchFile file(CatalogueBytes(bytes), ++OpenCount);
        // The loader opens the scratch path, while the name the user knows goes along in code page
        // 932, as the core's texts are.
        start(*session, log, TNamedPath(file.Path.string(), Utf8ToCp932(fileName)));
    } catch (const std::exception& error) {
        result.Error = ErrorText(error);
        // Only the core's own errors carry a line; for others Line stays 0.
        if (const auto* own = dynamic_cast<const EMoriloError*>(&error)) {
            result.Line = static_cast<int32_t>(own->Line());
        }
        return result;
    }
    // This destroys the old session, so the pointers in Channels and ChannelKeys are stale until
    // IndexChannels has run, and the kept plan belongs to results that are gone.
    Current = std::move(session);
    KeptPlan.reset();
    IndexChannels();
    result.Ok = true;
    return result;
}

TOpenResult TWebSession::Open(const std::string& bytes, const std::string& fileName,
                              const std::string& selection) {
    return Start(bytes, fileName,
                 [&](TSession& session, ILogger& log, const TNamedPath& catalogue) {
                     session.StartWithWanted(log, catalogue, SplitSelectionLines(selection));
                 });
}

// Numbers the channels through all services without a gap: with services of 2 and 3 channels, the
// first has keys 0 and 1, the second 2 to 4. The pointers belong to the current session's
// catalogue, so this must run again whenever Current is replaced.
void TWebSession::IndexChannels() {
    Channels.clear();
    ChannelKeys.clear();
    const TMoriloCalc& calc = *Current->Calc();
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        for (int32_t j = 0; j < service->ChannelCount(); ++j) {
            // The key is the size before the push below, which is the index the channel is about
            // to get; swapping the two lines would shift every key by one.
            ChannelKeys.emplace(service->GetChannel(j), static_cast<int32_t>(Channels.size()));
            Channels.push_back(service->GetChannel(j));
        }
    }
}

bool TWebSession::HasCatalogue() const {
    return Current != nullptr;
}

std::string TWebSession::HeaderLine() const {
    return Current ? Display(Current->Calc()->HeaderLine()) : std::string();
}

// Gives null for a key out of range. Without a catalogue Channels is empty, so a channel returned
// here also means that Current is set, which SetChannelWanted and PackInfo rely on.
TChannel* TWebSession::ChannelOfKey(int32_t key) const {
    if (key < 0 || static_cast<size_t>(key) >= Channels.size()) {
        return nullptr;
    }
    return Channels[static_cast<size_t>(key)];
}

TService* TWebSession::ServiceOfKey(int32_t key) const {
    if (!Current || key < 0 || key >= Current->Calc()->ServiceCount()) {
        return nullptr;
    }
    return Current->Calc()->GetService(key);
}

std::vector<TServiceRow> TWebSession::ServiceRows() const {
    std::vector<TServiceRow> rows;
    if (!Current) {
        return rows;
    }
    int32_t key = 0; // the rows are in catalogue order
    for (morilo::TServiceRow& row : morilo::ServiceRows(*Current->Calc(), *Current->Request())) {
        rows.push_back(
            {key++, std::move(row.Name), std::move(row.Fee), std::move(row.Count), row.Checked});
    }
    return rows;
}

std::vector<TChannelRow> TWebSession::ChannelRows(int32_t sortColumn) const {
    std::vector<TChannelRow> rows;
    if (!Current) {
        return rows;
    }
    for (morilo::TChannelRow& row :
         morilo::ChannelRows(*Current->Calc(), *Current->Request(), sortColumn)) {
        // The rows come in the order of sortColumn, so a row's index says nothing about its key;
        // the key is looked up by the channel's pointer. The moves take only texts, and
        // row.Channel stays valid throughout.
        rows.push_back({ChannelKeys.at(row.Channel), row.Channel->Number, std::move(row.Number),
                        std::move(row.Service), std::move(row.Genre), std::move(row.Name),
                        std::move(row.Price), row.Checked});
    }
    return rows;
}

std::string TWebSession::CountsText() const {
    if (!Current) {
        return "0/0";
    }
    const TWantedCounts counts = CountWanted(*Current->Calc(), *Current->Request());
    return CountText(counts.Wanted, counts.Offered);
}

bool TWebSession::CanCalculate() const {
    return Current && Current->Request()->VariantCount() > 0;
}

// An unknown key changes nothing and keeps the results. A known one drops them, even if the
// channel already had the wanted state.
void TWebSession::SetChannelWanted(int32_t key, bool wanted) {
    if (TChannel* channel = ChannelOfKey(key)) {
        Current->Request()->SetChannelWanted(channel, wanted);
        DropResults();
    }
}

void TWebSession::SetServiceWanted(int32_t key, bool allowed) {
    if (TService* service = ServiceOfKey(key)) {
        Current->Request()->SetServiceWanted(service, allowed);
        DropResults();
    }
}

void TWebSession::Reset() {
    if (!Current) {
        return;
    }
    TRequest& request = *Current->Request();
    for (TChannel* channel : Channels) {
        // Ticks in disallowed services stay, so they are there again when such a service is
        // allowed later.
        if (request.ServiceWanted(channel->Service)) {
            request.SetChannelWanted(channel, false);
        }
    }
    DropResults();
}

void TWebSession::ApplySelectionText(const std::string& text) {
    ApplyWantedNumbers(SplitSelectionLines(text));
}

void TWebSession::ApplyWantedNumbers(const std::vector<std::string>& numbers) {
    if (!Current) {
        return;
    }
    // Must come before the clearing below: it throws on the first number that does not convert,
    // while selection and results are still whole.
    CheckNumbers(numbers);
    TRequest& request = *Current->Request();
    request.ClearChannels();
    request.DisallowAllServices();
    // False leads to all services being allowed again; otherwise they would all stay disallowed
    // after the clearing above.
    if (!morilo::ApplyWantedNumbers(*Current->Calc(), request, numbers)) {
        request.AllowAllServices();
    }
    DropResults();
}

void TWebSession::ApplyLinkNumbers(const std::vector<std::string>& numbers) {
    std::vector<std::string> converted;
    converted.reserve(numbers.size());
    for (const std::string& number : numbers) {
        converted.push_back(Utf8ToCp932(number));
    }
    ApplyWantedNumbers(converted);
}

std::vector<int32_t> TWebSession::WantedChannelKeys() const {
    std::vector<int32_t> keys;
    // Current is tested in the loop's condition, so without a catalogue the body never runs and
    // the list is empty.
    for (size_t key = 0; Current && key < Channels.size(); ++key) {
        if (Current->Request()->ChannelWanted(Channels[key])) {
            keys.push_back(static_cast<int32_t>(key));
        }
    }
    return keys;
}

std::vector<int32_t> TWebSession::AllowedServiceKeys() const {
    std::vector<int32_t> keys;
    for (int32_t i = 0; Current && i < Current->Calc()->ServiceCount(); ++i) {
        if (Current->Request()->ServiceWanted(Current->Calc()->GetService(i))) {
            keys.push_back(i);
        }
    }
    return keys;
}

// Replaces the whole selection, skipping unknown keys. Unlike ApplyWantedNumbers it has no
// fallback: an empty allowedServices leaves every service disallowed. Keys taken from another
// session fit only if both opened the same catalogue, since they are positions.
void TWebSession::SetSelection(const std::vector<int32_t>& wantedChannels,
                               const std::vector<int32_t>& allowedServices) {
    if (!Current) {
        return;
    }
    TRequest& request = *Current->Request();
    request.ClearChannels();
    request.DisallowAllServices();
    for (const int32_t key : wantedChannels) {
        if (TChannel* channel = ChannelOfKey(key)) {
            request.SetChannelWanted(channel, true);
        }
    }
    for (const int32_t key : allowedServices) {
        if (TService* service = ServiceOfKey(key)) {
            request.SetServiceWanted(service, true);
        }
    }
    DropResults();
}

std::string TWebSession::SelectionText() const {
    return Current ? BuildSelectionText(*Current->Calc(), *Current->Request()) : std::string();
}

std::string TWebSession::PackInfo(int32_t key) const {
    const TChannel* channel = ChannelOfKey(key);
    if (channel == nullptr) {
        return {};
    }
    std::string text = Display(PackInfoText(*Current->Calc(), channel));
    // Turns CR LF into LF: "a\r\nb" becomes "a\nb".
    std::erase(text, '\r');
    return text;
}

std::vector<int32_t> TWebSession::WantedNumbers() const {
    std::vector<int32_t> numbers;
    for (const TChannel* channel : Channels) {
        // Current needs no test here: Channels has entries only once a catalogue is open.
        const TRequest& request = *Current->Request();
        if (request.ChannelWanted(channel) && request.ServiceWanted(channel->Service)) {
            numbers.push_back(channel->Number);
        }
    }
    return numbers;
}

TRunResult TWebSession::Calculate(const std::string& limitText, IRunSteps* steps) {
    TRunResult result;
    // Leaves the result at its defaults: no lines, not completed and no error text.
    if (!CanCalculate()) {
        return result;
    }
    TLineCollector view(result.Lines);
    TStepsView progressView(steps);
    TPausingPump messages(steps);
    TNoWindow window;
    TFixedLimitText limit(limitText);
    TSteadyClock clock;
    TRunProgress progress(progressView, clock, messages);
    // Closes the circle between pump and progress; without it a cancel would be heard by the pump
    // but never reach the run.
    messages.Progress = &progress;
    const TRunServices services{view, window, limit, progress, clock};
    // A run that searches makes new results, which the kept plan is not of.
    if (!Current->Results()) {
        KeptPlan.reset();
    }
    try {
        result.Completed = RunCalculation(*Current->Calc(), *Current->Request(), Current->Results(),
                                          services) == TRunOutcome::Completed;
    } catch (const std::exception& error) {
        // Lines written before the error stay in the result beside its message.
        result.Error = ErrorText(error);
    }
    return result;
}

bool TWebSession::HasResults() const {
    return Current && Current->Results() != nullptr;
}

// Dereferences Current without a test, so callers make sure first that a catalogue is open.
void TWebSession::DropResults() {
    Current->DropResults();
    KeptPlan.reset();
}

std::optional<TPlan> TWebSession::MakePlanOf(const std::string& billText) const {
    if (!HasResults()) {
        return std::nullopt;
    }
    std::optional<TPlan> plan;
    if (KeptPlan) {
        // A copy, so that the bill asked about now does not alter the kept plan. Only CurrentBill
        // is replaced, and no search is needed.
        plan = *KeptPlan;
        plan->CurrentBill = BillOf(billText);
    } else {
        plan = MakePlanHead(*Current->Calc(), *Current->Request(), *Current->Results(),
                            BillOf(billText));
    }
    return plan;
}

std::vector<std::string> TWebSession::PlanLines(const std::string& billText) const {
    const std::optional<TPlan> plan = MakePlanOf(billText);
    if (!plan) {
        return {};
    }
    std::vector<std::string> lines = LinesOf(*plan);
    // A stopped plan's last line says that the rest is being computed; it is not.
    if (KeptPlan && !KeptPlan->Searched) {
        lines.pop_back();
    }
    return lines;
}

bool TWebSession::PlanSearched() const {
    return KeptPlan && KeptPlan->Searched;
}

// Runs the plan's searches and keeps what they gave. A plan already searched is only written anew
// for this bill; a stopped one is searched again from the beginning, not resumed.
TPlanRun TWebSession::SearchPlan(const std::string& billText, IRunSteps* steps) {
    TPlanRun run;
    if (!HasResults() || PlanSearched()) {
        run.Lines = PlanLines(billText);
        run.Searched = PlanSearched();
        return run;
    }
    const TMoriloCalc& calc = *Current->Calc();
    const TResultList& results = *Current->Results();
    std::optional<TPlan> plan = MakePlanHead(calc, *Current->Request(), results, BillOf(billText));
    if (!plan) {
        return run;
    }
    const TPlanQueries queries =
        MakePlanQueries(calc, *Current->Request(), results, TPlanOptions().AdditionPlaces);
    if (steps) {
        steps->Started(static_cast<int32_t>(PlanSearchCount(queries)));
    }
    int32_t done = 0;
    // The channel costs found so far, by name, shown at most every PlanSoFarIntervalMs.
    const size_t names = queries.Base.NameCount();
    // Two lists are needed because an answer may itself be empty: known tells a name that was
    // answered without a total from one not answered yet.
    std::vector<std::optional<TPlanTotal>> without(names);
    std::vector<uint8_t> known(names, 0);
    bool arrived = false;
    auto shown = std::chrono::steady_clock::now();
    TPlanSearchControl control;
    // On this one thread the answers come one after the other, between two searches: the
    // place where the page may have its say.
    control.Answered = [&](size_t piece, const std::optional<TPlanTotal>& total) {
        // Pieces below names are the channel costs and index both lists directly. Later pieces
        // count as steps but leave nothing here to show.
        if (piece < names) {
            without[piece] = total;
            known[piece] = 1;
            arrived = true;
        }
        // Without steps there is nobody to report to or to ask, so the searches run to their end.
        if (!steps) {
            return;
        }
        steps->Stepped(++done);
        const auto now = std::chrono::steady_clock::now();
        // Needs both a new channel cost and the interval: with costs arriving 100, 200 and 300 ms
        // after the start, the first showing comes at 300 and holds all three.
        if (arrived && now - shown >= std::chrono::milliseconds(PlanSoFarIntervalMs)) {
            SetChannelCosts(*plan, queries, without, known);
            steps->PlanSoFar(LinesOf(*plan));
            shown = now;
            arrived = false;
        }
        // Asked last, after the answer has been stored, so that a stop does not lose it. The
        // exception leaves through SearchPlanTotals and is caught below.
        if (steps->Pause()) {
            throw ESearchStopped();
        }
    };
    try {
        AddPlanTotals(*plan, queries, SearchPlanTotals(calc, queries, 1, control));
    } catch (const ESearchStopped&) {
        // What was found stays, also for a new bill.
        SetChannelCosts(*plan, queries, without, known);
    }
    // Kept whether finished or stopped, and before the two calls below, which read KeptPlan. The
    // moved-from plan must not be used after this.
    KeptPlan = std::make_unique<TPlan>(std::move(*plan));
    run.Lines = PlanLines(billText);
    run.Searched = PlanSearched();
    return run;
}

std::string TWebSession::ResultsCsv(const std::string& limitText) const {
    if (!HasResults()) {
        return {};
    }
    // A limit that does not convert counts as 1.
    const TReport report = MakeReport(*Current->Calc(), *Current->Request(), *Current->Results(),
                                      StrToIntDef(limitText, 1));
    return ReportCsv(report);
}

std::string TWebSession::PlanCsv(const std::string& billText) const {
    if (!HasResults()) {
        return {};
    }
    const std::optional<TPlan> plan = MakePlanOf(billText);
    // A plan stopped before its end is no file: its table would lack the channel costs.
    if (plan && !PlanSearched()) {
        return {};
    }
    // Results that yield no plan pass the test above and reach the writer as a null pointer.
    return morilo::PlanCsv(plan ? &*plan : nullptr);
}

} // namespace morilo::web
