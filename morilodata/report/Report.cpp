/*
 * Renders report entries as Shift-JIS lines and sends them to a logger. The entry points differ in
 * what they are given: a finished entry, a single result with or without its wanted channels, or a
 * whole result list. They all end in WriteReportEntry, which does the formatting, while ranks,
 * credits and warnings come ready from the report model.
 */
#include "report/Report.h"

#include "result/Result.h"
#include "text/IntConv.h"

namespace morilo {

namespace {
// Shift-JIS bytes as octal escapes; the v and the ~ here are second bytes of Japanese characters,
// not letters of their own.
const char* const HeadingTotal = ": \215\207\214v ";            // ": 合計 "
const char* const Yen = "\211~";                                // 円
const char* const Bullet = "\201E";                             // ・
const char* const BasicFee = " \212\356\226{\227\277\213\340 "; // " 基本料金 "
const char* const CountOpen = "\214\302(";                      // "個("
const char* const WarningLine = "out of limit??";

// The channel text of a pack line: the credited channels' display numbers, each followed by
// a blank, then the catalogue numbers of the pack's further channels as "(+a+b)".
std::string PackChannelText(const TReportPack& pack) {
    // Credited 250 301 and Further 12 15 give "250 301 (+12+15)"; without further channels the
    // text ends in the blank.
    std::string text;
    for (const int32_t number : pack.Credited) {
        text += IntToStr(number);
        text += ' ';
    }
    if (!pack.Further.empty()) {
        text += '(';
        for (const int32_t number : pack.Further) {
            text += '+';
            text += IntToStr(number);
        }
        text += ')';
    }
    return text;
}
} // namespace

void WriteReportEntry(const TReportEntry& entry, ILogger& out) {
    out.AddLine("#" + IntToStr(entry.Rank) + HeadingTotal + IntToStr(entry.Total) + Yen);
    for (const TReportFee& fee : entry.BasicFees) {
        out.AddLine(std::string(Bullet) + fee.ServiceName + BasicFee + IntToStr(fee.Fee) + Yen);
    }
    for (const TReportPack& pack : entry.Packs) {
        if (pack.OverChoiceLimit) {
            out.AddLine(WarningLine);
        }
        // The count covers the credited channels only, so the pack above shows 2 before its
        // bracket, whatever the number of further channels.
        out.AddLine(std::string(Bullet) + pack.Name + " " + IntToStr(pack.Price) + Yen + " " +
                    IntToStr(static_cast<int64_t>(pack.Credited.size())) + CountOpen +
                    PackChannelText(pack) + ")");
    }
    for (const TReportSingle& single : entry.Singles) {
        out.AddLine(std::string(Bullet) + IntToStr(single.DisplayNumber) + "ch " + single.Name +
                    " " + IntToStr(single.Price) + Yen);
    }
    out.AddLine("");
}

void WriteResult(const TMoriloCalc& calc, const std::vector<TChannel*>& wantedChannels,
                 const TResult& result, int64_t rankIndex, ILogger& out) {
    WriteReportEntry(MakeReportEntry(calc, wantedChannels, result, rankIndex), out);
}

void WriteResult(const TMoriloCalc& calc, const TRequest& request, const TResult& result,
                 int64_t rankIndex, ILogger& out) {
    // The list must come from the result's own variant, since the credits are worked out against
    // it.
    WriteResult(calc, WantedChannelList(request, result.Variant), result, rankIndex, out);
}

void WriteResults(const TMoriloCalc& calc, const TRequest& request, const TResultList& results,
                  int32_t limit, ILogger& out) {
    // Each entry is written as soon as it is made, so no whole report is held in memory.
    ForEachReportEntry(calc, request, results, limit,
                       [&](const TReportEntry& entry) { WriteReportEntry(entry, out); });
}

} // namespace morilo
