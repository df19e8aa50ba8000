/*
 * Loads a catalogue from text, tests the loaded object against its own lookups, and runs one
 * calculation against in-memory services. The structural checks cross-examine: what a walk by
 * index yields is looked up again by number or name, and the two answers must agree. Every check
 * goes through Require, so the first violation ends the process and later code may build on what
 * earlier checks established. The checks take the catalogue as const, and each run creates its own
 * view, window, clock and progress objects, so nothing recorded in them carries over to the next
 * run.
 */
#include "FuzzSupport.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Channel.h"
#include "catalogue/ChannelName.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "result/ResultList.h"
#include "run/HeadlessRun.h"
#include "run/RunProgress.h"
#include "selection/Request.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace morilo::fuzz {

void Require(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The view does not own the bytes, so it must not outlive the caller's buffer.
std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void TMessageCheck::AddLine(const std::string& text) {
    // A text shorter than the prefix simply compares unequal. With "fuzz.txt(12): text" the prefix
    // takes the first 9 characters and the search below finds "): " at position 11.
    const std::string start = std::string(CatalogueName) + "(";
    Require(text.compare(0, start.size(), start) == 0, "a loader message starts with the file");
    Require(text.find("): ", start.size()) != std::string::npos,
            "a loader message gives its line number");
    ++Count;
}

std::unique_ptr<TMoriloCalc> LoadCatalogueText(std::string_view text, ILogger& logger) {
    // Conversion and splitting stand outside the try block, so only an error raised while the
    // catalogue is constructed becomes a null result.
    const std::vector<std::string> lines = SplitTextLines(CatalogueText(std::string(text)));
    try {
        return std::make_unique<TMoriloCalc>(logger, lines, CatalogueName);
    } catch (const EMoriloError&) {
        return nullptr;
    }
}

namespace {

void CheckConditionPack(const TMoriloCalc& calc, const TPackItem& item) {
    // Packs may share a name, so the pointers are compared: a later pack of the same name would
    // fail. An item without a condition pack passes.
    Require(item.ConditionPack == nullptr ||
                item.ConditionPack == calc.FindPackByName(item.ConditionPack->Name),
            "a condition pack is the first pack of its name");
}

void CheckChannels(const TMoriloCalc& calc) {
    for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
        const TService* service = calc.GetService(s);
        Require(service->Index == s, "a service knows its position");
        for (int32_t c = 0; c < service->ChannelCount(); ++c) {
            const TChannel* channel = service->GetChannel(c);
            Require(channel->Service == service, "a channel knows its service");
            Require(service->InRange(channel->Number), "a channel lies in its service's range");
            // Ranges may overlap, and then the first service wins. With 100 to 999 listed before
            // 150 to 160, channel 155 has to stand in the former.
            Require(calc.FindServiceByNumber(channel->Number) == service,
                    "a channel stands in the first service whose range holds it");
            // Only the numbers are compared, so the lookup may return a different channel that has
            // the same number.
            const TChannel* found = calc.FindChannelByNumber(channel->Number);
            Require(found != nullptr && found->Number == channel->Number,
                    "a channel's number finds a channel of that number");
            // This is one direction of the link between channels and names; the loop over the
            // names below checks the other.
            const auto& siblings = channel->ChannelName->Channels;
            Require(std::find(siblings.begin(), siblings.end(), channel) != siblings.end(),
                    "a channel stands in its name's list");
            CheckConditionPack(calc, *channel);
        }
    }
    for (int32_t n = 0; n < calc.ChannelNameCount(); ++n) {
        const TChannelName* name = calc.GetChannelName(n);
        int32_t index = -1;
        // If two entries shared a name, the lookup could match the position of only one, and the
        // round for the other would fail. The call must come first in the condition because it
        // sets index.
        Require(calc.FindChannelNameIndex(name->Name, index) && index == n,
                "channel names are unique");
        for (const TChannel* channel : name->Channels)
            Require(channel->ChannelName == name, "a name lists only its own channels");
    }
}

void CheckChannelSet(const TPack& pack) {
    const std::vector<int32_t> members(pack.Channels.begin(), pack.Channels.end());
    // Looks for a neighbouring pair that does not rise, such as 101,101 or 102,101. The binary
    // searches below depend on this order. An empty set passes.
    Require(std::adjacent_find(members.begin(), members.end(),
                               [](int32_t a, int32_t b) { return a >= b; }) == members.end(),
            "pack members are ascending and unique");
    for (const int32_t number : members) {
        Require(pack.MinNumber <= number && number <= pack.MaxNumber,
                "pack members lie in the pack's range");
        Require(pack.HasChannel(number), "a pack holds its members");
        // Around every member, HasChannel answers exactly the listed numbers.
        for (const int64_t neighbour : {int64_t{number} - 1, int64_t{number} + 1}) {
            if (neighbour < std::numeric_limits<int32_t>::min() ||
                neighbour > std::numeric_limits<int32_t>::max())
                continue;
            const auto near = static_cast<int32_t>(neighbour);
            // A neighbour can itself be a member, as 102 is next to 101, so the expected answer is
            // looked up instead of assumed to be false.
            Require(pack.HasChannel(near) ==
                        std::binary_search(members.begin(), members.end(), near),
                    "HasChannel answers the members only");
        }
    }
    // Stepping from 0 visits exactly the positive members.
    auto expected = std::upper_bound(members.begin(), members.end(), 0);
    int32_t number = 0;
    // NextChannel advances number in place. For members -7, 101 and 2147483647 the expected steps
    // are 101, then 2147483647. A step too many or out of place fails inside the loop, which also
    // bounds it, and stopping early fails after it.
    while (pack.NextChannel(number)) {
        Require(expected != members.end() && *expected == number,
                "NextChannel steps through the members");
        ++expected;
    }
    Require(expected == members.end(), "NextChannel reaches every positive member");
}

void CheckPacks(const TMoriloCalc& calc) {
    for (int32_t p = 0; p < calc.PackCount(); ++p) {
        const TPack* pack = calc.GetPack(p);
        Require(pack->Index == p, "a pack knows its position");
        const TPack* first = calc.FindPackByName(pack->Name);
        // Not an equality, since an earlier pack may have the same name.
        Require(first != nullptr && first->Index <= p, "a name finds the first pack");
        Require(!pack->ContainsPack(pack), "no pack holds itself");
        CheckChannelSet(*pack);
        for (const TPackItem* item : pack->Items) {
            // IsPack decides which of the two static casts is valid.
            if (item->IsPack()) {
                const auto* nested = static_cast<const TPack*>(item);
                // Because an index always falls on the way inwards, nesting cannot form a cycle.
                Require(nested->Index < p, "only earlier packs are nested");
                Require(pack->ContainsPack(nested), "a nested pack counts as contained");
                Require(pack->Includes(*nested), "a pack's set holds its nested packs' sets");
            } else {
                const auto* channel = static_cast<const TChannel*>(item);
                Require(pack->HasChannel(channel->Number), "a pack's set holds its channels");
                Require(pack->UsesService(channel->Service), "a pack uses its channels' services");
            }
        }
        // Checked in one direction only: a pack may be partial without HasPartial being set.
        if (pack->HasPartial)
            Require(pack->IsPartial(), "a pack with partial parts is partial");
        // A pack for which no choice pack is found passes.
        if (const TPack* choice = pack->FindChoicePack())
            Require((choice == pack || pack->ContainsPack(choice)) && choice->ChoiceCount() > 0,
                    "the choice pack is the pack or nested in it, with a choice");
        CheckConditionPack(calc, *pack);
    }
}

} // namespace

void CheckCatalogue(const TMoriloCalc& calc) {
    CheckChannels(calc);
    CheckPacks(calc);
}

int64_t ChannelCountOf(const TMoriloCalc& calc) {
    int64_t count = 0;
    for (int32_t s = 0; s < calc.ServiceCount(); ++s)
        count += calc.GetService(s)->ChannelCount();
    return count;
}

namespace {

// Clear discards what came before, so Lines ends up with only the text added since the last
// clearing.
class TRecordingView final : public IResultView {
public:
    void AddLine(const std::string& text) override { Lines.push_back(text); }
    void Clear() override { Lines.clear(); }
    void RepaintNow() override {}
    std::vector<std::string> Lines;
};

class TWindowState final : public IWindowEnabling {
public:
    void SetWindowEnabled(bool enabled) override { Enabled = enabled; }
    bool Enabled = true;
};

// Time stands still, so the report never differs between two runs of one input.
class TStoppedClock final : public IClock {
public:
    // Any two readings are equal, so an elapsed time computed from them is 0.
    uint32_t Milliseconds() override { return 0; }
};

} // namespace

TRunRecord RunCalculationOnce(const TMoriloCalc& calc, const TRequest& request,
                              const std::string& limitText, const TRunOptions& options) {
    TRecordingView view;
    TWindowState window;
    // The helpers are declared before the objects built from them, so they are destroyed after
    // those.
    TFixedLimitText limit(limitText);
    THiddenProgressView dialog;
    TNoMessagePump messages;
    TStoppedClock clock;
    TRunProgress progress(dialog, clock, messages);
    const TRunServices services{view, window, limit, progress, clock};
    TRunRecord record;
    record.Outcome = RunCalculation(calc, request, record.Results, services, options);
    // Applies to every outcome that RunCalculation returns, not just a completed one.
    Require(window.Enabled, "the window ends enabled");
    // The lines are moved out only after the run, when the view is no longer needed.
    record.Lines = std::move(view.Lines);
    return record;
}

} // namespace morilo::fuzz
