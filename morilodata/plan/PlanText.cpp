// The plan as text lines (PlanText.h). The sentences are Shift-JIS literals (the text in
// the comment beside each); none of them holds the byte 0x5C, which the window shows as "¥".

#include "plan/PlanText.h"

#include "plan/Plan.h"
#include "text/IntConv.h"

#include <cstdlib>

namespace morilo {

namespace {
const char* const Heading = "\203v\203\211\203\223";                          // "プラン"
const char* const Monthly = "\214\216\212z ";                                 // "月額 "
const char* const YearlySep = " / \224N\212z ";                               // " / 年額 "
const char* const Yen = "\211~";                                              // "円"
const char* const Bullet = "\201E";                                           // "・"
const char* const SinglesLead = "\222P\225i\202\305\224\203\202\244\202\306"; // "単品で買うと"
// A whole line in itself, colon included, because there is no total to put after it; SinglesLead
// by contrast is only the opening that WritePlan completes with an amount and a difference.
const char* const SinglesNone =
    "\222P\225i\202\305\224\203\202\244\202\306: "
    "\222P\225i\202\305\224\203\202\246\202\310\202\242\203`"
    "\203\203\203\223\203l\203\213\202\252\202\240\202\350\201A\224\344\202\327\202\347\202\352\202"
    "\334\202\271\202\361"; // "単品で買うと: 単品で買えないチャンネルがあり、比べられません"
const char* const BillLead = "\215\241\202\314\216x\225\245\202\242";           // "今の支払い"
const char* const PerMonth = "\214\216 ";                                       // "月 "
const char* const PerYear = "\201A\224N ";                                      // "、年 "
const char* const PerYearSlash = " / \224N ";                                   // " / 年 "
const char* const Cheaper = " \202\250\223\276";                                // " お得"
const char* const Dearer = " \215\202\202\255\202\310\202\350\202\334\202\267"; // " 高くなります"
const char* const Same = "\223\257\202\266\213\340\212z\202\305\202\267"; // "同じ金額です"
const char* const WhyHeading = "\215\305\210\300\202\314\227\235\227R:";  // "最安の理由:"
const char* const IfSingly = "\222P\225i\202\310\202\347 ";               // "単品なら "
const char* const Plus = " + ";                                           // " + "
const char* const With = " \202\305 ";                                    // " で "
const char* const Comma = "\201A";                                        // "、"
const char* const Higher = " \215\202\202\242";                           // " 高い"
const char* const SameAmount = "\223\257\202\266\213\340\212z";           // "同じ金額"
const char* const NotSingly = " \202\315\222P\225i\202\305\202\315\224\203\202\246\202\334\202\271"
                              "\202\361"; // " は単品では買えません"
const char* const ConditionWith =
    " \202\306\210\352\217\217\202\314\211\277\212i (\222\312\217\355 "; // " と一緒の価格 (通常 "
const char* const CostsHeading = "\203`"
                                 "\203\203\203\223\203l\203\213\202\262\202\306\202\314\224\357\227"
                                 "p:"; // "チャンネルごとの費用:"
const char* const WithoutLead = "\212O\202\267\202\306 \214\216\212z ";       // "外すと 月額 "
const char* const Lower = " \210\300\202\255\202\310\202\351";                // " 安くなる"
const char* const Unchanged = "\212O\202\265\202\304\202\340 \214\216\212z "; // "外しても 月額 "
// Begins with the yen sign's text, so the amount before it has to come from GroupedNumber; YenText
// would print the unit twice.
const char* const UnchangedTail =
    "\211~ \202\305\225\317\202\355\202\350\202\334\202\271\202\361"; // "円 で変わりません"
const char* const Raises = " \215\202\202\255\202\310\202\351";       // " 高くなる"
const char* const NoWithout =
    "\212O\202\265\202\275\221g\202\335\215\207\202\355\202\271\202\315\202\240\202\350\202\334\202"
    "\271\202\361"; // "外した組み合わせはありません"
const char* const AdditionsHeading =
    "\202\240\202\306 1 \203`\203\203\203\223\203l\203\213\221\253\202\267\202\306:"; // "あと 1
                                                                                      // チャンネル足すと:"
const char* const NoExtra =
    " (\222\307\211\301\202\314\224\357\227p\202\310\202\265)"; // " (追加の費用なし)"
const char* const Rises = " \221\235\202\246\202\351";          // " 増える"
const char* const NoAdditions = "\221\253\202\271\202\351\203`"
                                "\203\203\203\223\203l\203\213\202\315\202\240\202\350\202\334\202"
                                "\271\202\361";      // "足せるチャンネルはありません"
const char* const Pending = "\214v\216Z\222\206..."; // "計算中..."
// "月 X円、年 Y円" (or with " / " between the two): a monthly difference and its year.
std::string MonthAndYear(int64_t monthly, const char* between) {
    // Takes a magnitude: callers strip the sign first and tell the direction in the words they
    // append. With 300 and PerYear it gives "月 300円、年 3,600円".
    return std::string(PerMonth) + YenText(monthly) + between + YenText(Yearly(monthly));
}

// The saving of paying cheapest instead of other per month, said plainly both ways.
std::string Difference(int64_t other, int64_t cheapest) {
    // Positive when the cheapest result costs less than the other amount. Other 5,000 against
    // cheapest 4,200 leaves 800 and reads "月 800円、年 9,600円 お得"; the two swapped give -800, printed
    // as 800 with the words for dearer.
    const int64_t saving = other - cheapest;
    if (saving == 0)
        return Same;
    return MonthAndYear(std::llabs(saving), PerYear) + (saving > 0 ? Cheaper : Dearer);
}

// Expects the display number, the one the plan keeps beside the catalogue number, so callers must
// not pass Number here.
std::string ChannelText(int32_t displayNumber, const std::string& name) {
    return IntToStr(displayNumber) + " " + name;
}

// Gives each pack one of three shapes: compared with its channels' single prices, marked with the
// channels that are not sold singly, or just name and price when no channel is credited to it. The
// heading appears only if at least one pack or conditional price follows it.
void WriteWhy(const TPlan& plan, ILogger& out) {
    if (plan.Packs.empty() && plan.Conditionals.empty())
        return;
    out.AddLine(WhyHeading);
    for (const TPlanPack& pack : plan.Packs) {
        std::string line = std::string(Bullet) + pack.Name + " " + YenText(pack.Price);
        // Both tests are needed: without a credited channel the comparison would name no channels,
        // and without SinglesTotal there is no sum to dereference.
        if (!pack.Credited.empty() && pack.SinglesTotal) {
            line += std::string(": ") + IfSingly;
            for (size_t i = 0; i < pack.Credited.size(); ++i)
                line += (i > 0 ? Plus : "") + IntToStr(pack.Credited[i].DisplayNumber);
            line += With + YenText(*pack.SinglesTotal) + Comma;
            // Here a positive value favours the pack. Singles of 1,980 against a pack at 1,500
            // give 480 and "480円 お得"; singles of 1,200 give -300 and "300円 高い". Equal prices get
            // their own words instead of "0円".
            const int64_t saving = *pack.SinglesTotal - pack.Price;
            if (saving == 0)
                line += SameAmount;
            else
                line += YenText(std::llabs(saving)) + (saving > 0 ? Cheaper : Higher);
        } else if (!pack.Credited.empty()) {
            std::string unsold;
            // A price of 0 means not sold singly, not free. Only those channels are listed, since
            // they alone are why the sum is missing; the credited ones that do have a single price
            // are left out.
            for (const TPlanCredit& credit : pack.Credited)
                if (credit.Price == 0)
                    unsold += (unsold.empty() ? "" : Plus) + IntToStr(credit.DisplayNumber);
            line += ": " + unsold + NotSingly;
        }
        out.AddLine(line);
    }
    for (const TPlanConditional& applied : plan.Conditionals) {
        const std::string item = applied.Number != 0
                                     ? IntToStr(applied.Number) + " " + applied.ItemName
                                     : applied.ItemName;
        // The closing bracket here matches the one opened at the end of ConditionWith, around the
        // price without the condition.
        out.AddLine(std::string(Bullet) + item + " " + YenText(applied.Price) + ": " +
                    applied.ConditionName + ConditionWith + YenText(applied.PlainPrice) + ")");
    }
}

// Prints whatever costs the plan holds, in their stored order, so it serves a partly filled list
// during the searches as well as the finished one.
void WriteChannelCosts(const TPlan& plan, ILogger& out) {
    out.AddLine(CostsHeading);
    for (const TPlanChannelCost& cost : plan.ChannelCosts) {
        std::string line = std::string(Bullet) + ChannelText(cost.DisplayNumber, cost.Name) + ": ";
        // Tested before Saving, which is also 0 when nothing is left to buy; in the other order
        // such a name would be reported as unchanged and an absent total read. With a cheapest
        // total of 4,200 and 3,700 without the channel, Saving is 500: "外すと 月額 3,700円、月 500円 / 年
        // 6,000円 安くなる". A negative Saving means that dropping the channel raises the total.
        if (!cost.TotalWithout)
            line += NoWithout;
        else if (cost.Saving == 0)
            line += Unchanged + GroupedNumber(*cost.TotalWithout) + UnchangedTail;
        else
            line += WithoutLead + YenText(*cost.TotalWithout) + Comma +
                    MonthAndYear(std::llabs(cost.Saving), PerYearSlash) +
                    (cost.Saving > 0 ? Lower : Raises);
        out.AddLine(line);
    }
}

void WriteAdditions(const TPlan& plan, ILogger& out) {
    out.AddLine(AdditionsHeading);
    // An empty list still gets a line, so that the heading doesn't stand alone. This is a final
    // answer only because WritePlan comes here after the searches have ended.
    if (plan.Additions.empty())
        out.AddLine(std::string(Bullet) + NoAdditions);
    for (const TPlanAddition& addition : plan.Additions) {
        std::string line = std::string(Bullet) +
                           ChannelText(addition.DisplayNumber, addition.Name) + " (" +
                           addition.ServiceName + "): " + Monthly + YenText(addition.Total);
        // Extra can have either sign. A total of 4,500 over a cheapest of 4,200 ends in "月 300円 /
        // 年 3,600円 増える"; a negative Extra, where adding the channel lowers the total, borrows the
        // wording of the channel costs.
        if (addition.Extra == 0)
            line += NoExtra;
        else
            line += Comma + MonthAndYear(std::llabs(addition.Extra), PerYearSlash) +
                    (addition.Extra > 0 ? Rises : Lower);
        out.AddLine(line);
    }
}

} // namespace

std::string GroupedNumber(int64_t value) {
    const std::string digits = IntToStr(value);
    // Index of the first digit, past a minus sign, which is copied over ungrouped.
    const size_t first = value < 0 ? 1 : 0;
    std::string grouped = digits.substr(0, first);
    for (size_t i = first; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving "1,234,567". The i > first
        // test stops a leading comma: -123456 would otherwise become "-,123,456".
        if (i > first && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string YenText(int64_t value) {
    return GroupedNumber(value) + Yen;
}

void WritePlan(const TPlan& plan, ILogger& out) {
    out.AddLine(Heading);
    out.AddLine(Monthly + YenText(plan.Monthly) + YearlySep + YenText(Yearly(plan.Monthly)));
    // A missing singles total is explained in a line of its own, while a missing current bill
    // below is passed over silently, as the subscriber simply gave none.
    if (plan.SinglesTotal)
        out.AddLine(std::string(SinglesLead) + " " + Monthly + YenText(*plan.SinglesTotal) + ": " +
                    Difference(*plan.SinglesTotal, plan.Monthly));
    else
        out.AddLine(SinglesNone);
    if (plan.CurrentBill)
        out.AddLine(std::string(BillLead) + " " + Monthly + YenText(*plan.CurrentBill) + ": " +
                    Difference(*plan.CurrentBill, plan.Monthly));
    WriteWhy(plan, out);
    // Before the searches end, the section appears once a first cost has arrived, so no heading
    // stands over nothing. Afterwards it is written even if empty.
    if (plan.Searched || !plan.ChannelCosts.empty())
        WriteChannelCosts(plan, out);
    // Stops before the additions: their list is still empty at this point and would be printed as
    // if no channel could be added.
    if (!plan.Searched) {
        out.AddLine(Pending);
        return;
    }
    WriteAdditions(plan, out);
}

} // namespace morilo
