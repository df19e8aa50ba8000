#pragma once
// What the page asks of the core, in the page's terms: a catalogue opened from bytes, the rows
// of the two lists as the window shows them (UTF-8, the byte 0x5C as "¥"), ticks by row key,
// the counts, the selection text and one press of "計算". Free of emscripten, so that the
// bindings stay a table of names.

#include "run/Session.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morilo {

class TChannel;
class TService;
struct TPlan;

namespace web {

// One row of the service list. Key is the service's position in the catalogue.
struct TServiceRow {
    int32_t Key;
    std::string Name;
    std::string Fee;   // "¥" and the basic fee
    std::string Count; // w/t
    bool Checked;
};

// One row of the channel list. Key is the channel's position in catalogue order (services
// in order, each one's channels in order).
struct TChannelRow {
    int32_t Key;
    int32_t CatalogueNumber;
    std::string Number; // the display number
    std::string Service;
    std::string Genre;
    std::string Name;
    std::string Price; // "¥" and the price, or "パック"
    bool Checked;
};

// What an attempt to open a catalogue or apply a selection left: the log lines of the
// start-up and, when it failed, the error's message and the catalogue's line it names (0 for
// none), as morilo-cli --check places it. All UTF-8.
struct TOpenResult {
    bool Ok = false;
    std::vector<std::string> Log;
    std::string Error;
    int32_t Line = 0;
};

// What a press of "計算" wrote into the result view, UTF-8, one entry per line.
struct TRunResult {
    std::vector<std::string> Lines;
    bool Completed = false; // false: nothing to calculate, too many variants, or an error
    std::string Error;      // the message of an error that ended the run
};

// What a search of the plan left: its lines, and whether its searches ran to their end
// (false: stopped by the user, or nothing to plan).
struct TPlanRun {
    std::vector<std::string> Lines;
    bool Searched = false;
};

// Told of each step of a run, with the bar's maximum; between two variants the page's own
// events may run (the window's message processing), and the user may have cancelled.
class IRunSteps {
public:
    virtual ~IRunSteps() = default;
    virtual void Started(int32_t maximum) = 0;
    virtual void Stepped(int32_t position) = 0;
    // Lets pending events run; answers whether the user asked the run to stop.
    virtual bool Pause() { return false; }
    // The plan's lines so far, while its searches run: the channel costs found yet.
    virtual void PlanSoFar(const std::vector<std::string>& /*lines*/) {}
};

// The message of an error, UTF-8.
std::string ErrorText(const std::exception& error);

class TWebSession {
public:
    TWebSession();
    ~TWebSession();

    // Opens a catalogue from the file's bytes; fileName (UTF-8) names it in the loader's
    // messages. A file that begins with the UTF-8 byte-order mark is converted to code page
    // 932 first. selection is a selection file's text applied as at start-up. A failed
    // attempt keeps the catalogue that was open before.
    TOpenResult Open(const std::string& bytes, const std::string& fileName,
                     const std::string& selection);
    bool HasCatalogue() const;
    std::string HeaderLine() const;

    std::vector<TServiceRow> ServiceRows() const;
    // The channels of the allowed services, in the window's order for sortColumn (0 to 4).
    std::vector<TChannelRow> ChannelRows(int32_t sortColumn) const;
    // "W/T": wanted channels of allowed services over all their channels.
    std::string CountsText() const;
    // Whether "計算" can be pressed: a wanted channel in an allowed service.
    bool CanCalculate() const;

    // Every change drops the kept results, as the window's count refresh does.
    void SetChannelWanted(int32_t key, bool wanted);
    void SetServiceWanted(int32_t key, bool allowed);
    // Unticks the channels of the allowed services.
    void Reset();
    // Replaces the selection with a selection file's text (every line a number) or with the
    // numbers given, with the start-up's rules: the services of the named channels allowed,
    // every service when none matched. A number that does not convert raises EConvertError
    // before anything changes; its Line() is the number's position from 1.
    void ApplySelectionText(const std::string& text);
    void ApplyWantedNumbers(const std::vector<std::string>& numbers);
    // The same with the numbers of a link, UTF-8: read as the catalogue's own text, so that an
    // error quotes a number as the link wrote it.
    void ApplyLinkNumbers(const std::vector<std::string>& numbers);
    // The keys of the wanted channels (all, also of disallowed services) and of the allowed
    // services: what a second session needs to hold the same selection.
    std::vector<int32_t> WantedChannelKeys() const;
    std::vector<int32_t> AllowedServiceKeys() const;
    void SetSelection(const std::vector<int32_t>& wantedChannels,
                      const std::vector<int32_t>& allowedServices);

    // The selection file's content for the current selection (ASCII digits, CR LF).
    std::string SelectionText() const;
    // PackInfoText of the channel, UTF-8, lines joined by LF; empty for an unknown key.
    std::string PackInfo(int32_t key) const;
    // The catalogue numbers of the wanted channels of the allowed services, in catalogue
    // order: what a link carries.
    std::vector<int32_t> WantedNumbers() const;

    // One press of "計算" with the limit's text; reuses the kept results when nothing changed
    // since the last completed run. steps may be none.
    TRunResult Calculate(const std::string& limitText, IRunSteps* steps);
    bool HasResults() const;
    // The plan of the kept results (PlanText, UTF-8, one entry per line), compared with the
    // monthly bill in billText (its integer value; none when it is not an integer or below 1);
    // empty without results or when they hold none. It searches nothing: it is the plan as far
    // as SearchPlan went for these results, else the figures that need no search.
    std::vector<std::string> PlanLines(const std::string& billText) const;
    // Whether the plan of the kept results has been searched, so that PlanLines is whole.
    bool PlanSearched() const;
    // The plan's searches on this one thread, one name or addition at a time; steps hears of
    // each (the count first) and now and then of the plan so far, and between two the page's
    // events run: when steps->Pause() answers that the user stopped it, the lines are the
    // figures that need no search and the channel costs found so far. The plan is kept with
    // the results as far as it went, so that a new bill needs no search; searched to its end,
    // the CSV file needs none either, and a later call searches only a stopped one again.
    TPlanRun SearchPlan(const std::string& billText, IRunSteps* steps);
    // What "CSV で保存" saves: the reported results (limitText read as the run reads it) and
    // the plan, as morilo-cli --format csv [--plan] writes them; empty without results. The
    // page puts the byte-order mark before them (a JavaScript string loses a leading one).
    std::string ResultsCsv(const std::string& limitText) const;
    std::string PlanCsv(const std::string& billText) const;

private:
    // The plan of the kept results against the bill: the searched one when there is one,
    // else the figures that need no search; none without a result.
    std::optional<TPlan> MakePlanOf(const std::string& billText) const;
    // Every change of the selection or the results goes through here: the kept plan goes too.
    void DropResults();
    TOpenResult Start(const std::string& bytes, const std::string& fileName,
                      const std::function<void(TSession&, ILogger&, const TNamedPath&)>& start);
    TChannel* ChannelOfKey(int32_t key) const;
    TService* ServiceOfKey(int32_t key) const;
    void IndexChannels();

    std::unique_ptr<TSession> Current;
    std::vector<TChannel*> Channels; // catalogue order: the keys of the channel rows
    std::unordered_map<const TChannel*, int32_t> ChannelKeys; // each channel's key
    int32_t OpenCount = 0;
    // The plan of the kept results as far as its searches went (Searched: to their end).
    std::unique_ptr<TPlan> KeptPlan;
};

} // namespace web
} // namespace morilo
