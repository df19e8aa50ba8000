/*
 * Turns search results into Shift-JIS report lines and hands them to an ILogger. WriteResults
 * walks the kept results from the last one to be shown up to the first, so the first result comes
 * out at the end, and passes each to WriteResult with its rank and its variant's wanted channels.
 * WriteResult asks the result which pack covers each wanted channel, and that one list drives both
 * the pack lines and the lines of channels bought singly. Equal totals must stand next to each
 * other in the result list, or tied results get different ranks.
 */
#include "Report.h"

#include "Channel.h"
#include "IntConv.h"
#include "IntSet.h"
#include "MoriloCalc.h"
#include "Pack.h"
#include "Request.h"
#include "Result.h"
#include "ResultList.h"
#include "Service.h"

#include <algorithm>
#include <unordered_map>

namespace morilo {

namespace {
// Octal escapes end after three digits, so a letter that is the second byte of a character can
// follow directly; a hex escape would swallow the E of Bullet.
const char* const HeadingTotal = ": \215\207\214v ";            // ": 合計 "
const char* const Yen = "\211~";                                // 円
const char* const Bullet = "\201E";                             // ・
const char* const BasicFee = " \212\356\226{\227\277\213\340 "; // " 基本料金 "
const char* const CountOpen = "\214\302(";                      // "個("
const char* const WarningLine = "out of limit??";

// The channel text of a pack line: the credited channels' display numbers, each followed by
// a blank, then the catalogue numbers of the pack's further channels as "(+a+b)".
std::string PackChannelText(const TPack& pack, const std::vector<TChannel*>& wanted,
                            const std::vector<const TPack*>& covering, int32_t& count) {
    // Stays empty for a partial pack, so its line names credited channels only. For a full pack
    // with channels 101, 102 and 103, of which 101 and 103 are credited, the text is "101 103
    // (+102)" when display and catalogue numbers agree.
    TIntSet further;
    if (!pack.IsPartial()) {
        int32_t number = 0;
        while (pack.NextChannel(number)) {
            further.Add(number);
        }
    }
    std::string text;
    count = 0;
    for (size_t k = 0; k < wanted.size(); ++k) {
        // A wanted channel that this pack contains but another pack covers is not counted here and
        // stays among the further ones.
        if (covering[k] == &pack) {
            text += IntToStr(wanted[k]->DisplayNumber());
            text += ' ';
            ++count;
            further.Remove(wanted[k]->Number);
        }
    }
    int32_t member = 0;
    if (further.First(member)) {
        text += '(';
        do {
            text += '+';
            text += IntToStr(member);
        } while (further.Next(member));
        text += ')';
    }
    return text;
}

void WritePackLine(const TPack& pack, const TResult& result, const std::vector<TChannel*>& wanted,
                   const std::vector<const TPack*>& covering, ILogger& out) {
    int32_t count = 0;
    const std::string text = PackChannelText(pack, wanted, covering, count);
    const int32_t choiceCount = pack.ChoiceCount();
    // A choice count of 0 sets no limit. A choose-5 pack credited with 6 channels gets the warning
    // line just before its own line.
    if (choiceCount > 0 && choiceCount < count) {
        out.AddLine(WarningLine);
    }
    // The last parenthesis closes the one in CountOpen.
    out.AddLine(std::string(Bullet) + pack.GetName() + " " + IntToStr(result.ItemPrice(&pack)) +
                Yen + " " + IntToStr(count) + CountOpen + text + ")");
}
} // namespace

std::vector<TChannel*> WantedChannelList(const TRequest& request, uint32_t variant) {
    const int32_t nameCount = request.WantedNameCount();
    std::vector<TChannel*> channels;
    // A negative count cast to size_t would ask for a huge reservation.
    channels.reserve(static_cast<size_t>(std::max(nameCount, 0)));
    for (int32_t k = 0; k < nameCount; ++k) {
        // A wanted name without a channel in this variant is skipped, so positions in the list
        // need not match k.
        if (TChannel* channel = request.VariantChannel(variant, k)) {
            channels.push_back(channel);
        }
    }
    std::stable_sort(channels.begin(), channels.end(),
                     [](const TChannel* a, const TChannel* b) { return a->Number < b->Number; });
    return channels;
}

void WriteResult(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                 const TResult& result, int64_t rankIndex, ILogger& out) {
    // Runs parallel to wantedChannels, which must be the list of the result's own variant; a null
    // entry means that no pack covers the channel.
    std::vector<const TPack*> covering(wantedChannels.size());
    for (size_t k = 0; k < wantedChannels.size(); ++k) {
        covering[k] = result.PackCovering(wantedChannels[k]);
    }

    out.AddLine("#" + IntToStr(rankIndex + 1) + HeadingTotal + IntToStr(result.Total) + Yen);

    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        const TService* service = calc.GetService(i);
        if (result.UsesService(service)) {
            out.AddLine(std::string(Bullet) + service->Name + BasicFee +
                        IntToStr(service->BasicFee) + Yen);
        }
    }

    // Packs without a number of channels to choose first, then the choose-N packs.
    for (const bool choosePass : {false, true}) {
        for (int32_t i = 0; i < result.PackCount(); ++i) {
            const TPack* pack = result.PackAt(i);
            if ((pack->ChoiceCount() > 0) == choosePass) {
                WritePackLine(*pack, result, wantedChannels, covering, out);
            }
        }
    }

    for (size_t k = 0; k < wantedChannels.size(); ++k) {
        if (covering[k] == nullptr) {
            const TChannel* channel = wantedChannels[k];
            out.AddLine(std::string(Bullet) + IntToStr(channel->DisplayNumber()) + "ch " +
                        channel->GetName() + " " + IntToStr(result.ItemPrice(channel)) + Yen);
        }
    }

    out.AddLine("");
}

void WriteResult(const TMoriloCalc& calc, const TRequest& request, const TResult& result,
                 int64_t rankIndex, ILogger& out) {
    WriteResult(calc, WantedChannelList(request, result.Variant), result, rankIndex, out);
}

void WriteResults(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                  int32_t limit, ILogger& out) {
    const size_t kept = results.KeptCount();
    // Returning here also keeps the subtraction below from wrapping around at zero.
    if (limit < 1 || kept == 0) {
        return;
    }
    const size_t last = std::min(kept, static_cast<size_t>(limit)) - 1;

    // Each variant's wanted-channel list is built once per report.
    std::unordered_map<uint32_t, std::vector<TChannel*>> wantedByVariant;

    // The rank index is the first position of the run of equal totals. Walking downwards, one
    // run start serves every result of its run, so the whole report scans each position once.
    size_t runStart = last + 1;
    // With totals 100, 200, 200, 300 and a limit of 3, positions 2, 1 and 0 are written as #2, #2
    // and #1. The test comes before the decrement, so the unsigned index stops after 0.
    for (size_t i = last + 1; i-- > 0;) {
        const TResult& result = results.At(i);
        if (i < runStart) {
            runStart = i;
            while (runStart > 0 && results.At(runStart - 1).Total == result.Total) {
                --runStart;
            }
        }
        auto found = wantedByVariant.find(result.Variant);
        if (found == wantedByVariant.end()) {
            found =
                wantedByVariant.emplace(result.Variant, WantedChannelList(request, result.Variant))
                    .first;
        }
        WriteResult(calc, found->second, result, static_cast<int64_t>(runStart), out);
    }
}

} // namespace morilo
