// Arbitrary bytes as a small catalogue, channels ticked from the input's tail, and the whole
// calculation run with its report, checked against the invariants of the search.
//
// Input layout: catalogue bytes, then up to 15 tick bytes, then one control byte. The control
// byte's low four bits give the number of tick bytes, its high four bits the text of the
// result-count field, the capacity of the result list and the number of search threads. A tick
// byte's low seven bits pick a channel (in service order, modulo the channel count); its high bit
// disallows that channel's service after all ticks are set. A tick byte 0xFF wants every
// channel instead, so that counts can pass 64 bits.

#include "FuzzSupport.h"
#include "SearchInvariants.h"
#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Pack.h"
#include "catalogue/Service.h"
#include "report/PackInfo.h"
#include "result/ResultList.h"
#include "selection/Request.h"
#include "text/IntConv.h"

#include <cstdio>
#include <limits>

namespace morilo::fuzz {
namespace {

// A full search beside the bounded one is run up to this many results.
constexpr int64_t MaxFullResults = 20000;

// Texts of the result-count field, ordinary and odd ones.
constexpr const char* LimitTexts[16] = {
    "6",           "1",          "2",  "3",   "0",  "-1", "100",        "abc",
    "-2147483648", "2147483647", "$A", "x10", " 5", "+3", "0x7FFFFFFF", ""};

TChannel* ChannelAt(const TMoriloCalc& calc, int64_t index) {
    for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
        const TService* service = calc.GetService(s);
        if (index < service->ChannelCount())
            return service->GetChannel(static_cast<int32_t>(index));
        index -= service->ChannelCount();
    }
    return nullptr;
}

// Past MaxPacks packs only the shape of the count seeds is searched: every pack one channel at
// a fixed price, no price anywhere that depends on a pack. Its 2^n combinations are counted
// in n^2 visits; other shapes of that size may take the exact search minutes (single-channel
// packs beside one conditional pack price took 10 s at 70 channels), which the fuzzer's
// timeout would report as a hang.
bool IsCheapWideCatalogue(const TMoriloCalc& calc) {
    if (calc.PackCount() > MaxCalculationPacks)
        return false;
    for (int32_t p = 0; p < calc.PackCount(); ++p) {
        const TPack& pack = *calc.GetPack(p);
        if (pack.Items.size() != 1 || pack.Items[0]->IsPack() || pack.PickCount != 0 ||
            pack.ConditionPack != nullptr)
            return false;
    }
    for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
        const TService* service = calc.GetService(s);
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            if (service->GetChannel(c)->ConditionPack != nullptr)
                return false;
    }
    return true;
}

void RequireNoFaults(const test::TFaults& faults) {
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    Require(faults.empty(), "the search results keep their invariants");
}

} // namespace
} // namespace morilo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morilo;
    using namespace morilo::fuzz;
    if (size == 0 || size > MaxInputBytes)
        return 0;
    const uint8_t control = data[size - 1];
    const size_t tickCount = std::min<size_t>(control & 0x0F, size - 1);
    const size_t catalogueSize = size - 1 - tickCount;
    const uint8_t* ticks = data + catalogueSize;

    TMessageCheck messages;
    const std::unique_ptr<TMoriloCalc> calc =
        LoadCatalogueText(AsText(data, catalogueSize), messages);
    if (!calc)
        return 0;
    const int64_t channelCount = ChannelCountOf(*calc);
    if (channelCount == 0 || channelCount > MaxChannels ||
        (calc->PackCount() > MaxPacks && !IsCheapWideCatalogue(*calc)))
        return 0;

    const std::unique_ptr<TRequest> request = calc->CreateRequest();
    constexpr uint8_t EveryChannel = 0xFF;
    for (size_t i = 0; i < tickCount; ++i)
        for (int64_t c = 0; c < channelCount; ++c)
            if (ticks[i] == EveryChannel || c == (ticks[i] & 0x7F) % channelCount)
                request->SetChannelWanted(ChannelAt(*calc, c), true);
    for (size_t i = 0; i < tickCount; ++i)
        if ((ticks[i] & 0x80) && ticks[i] != EveryChannel)
            request->SetServiceWanted(ChannelAt(*calc, (ticks[i] & 0x7F) % channelCount)->Service,
                                      false);
    const int64_t variants = request->VariantCount();
    // Beyond 32 bits the run refuses at once; in between, too many variants take too long.
    if (variants > MaxVariants && variants <= std::numeric_limits<int32_t>::max())
        return 0;

    const unsigned choice = control >> 4;
    const std::string limitText = LimitTexts[choice];
    TRunOptions options;
    options.Capacity = choice % 2 == 0 ? WindowResultCapacity : 1 + choice / 2;
    options.Jobs = 1 + choice % 3; // more than one searches the variants side by side
    const TRunRecord run = RunCalculationOnce(*calc, *request, limitText, options);
    if (variants > std::numeric_limits<int32_t>::max()) {
        Require(run.Outcome == TRunOutcome::TooManyVariants && !run.Results,
                "a selection of too many variants is refused");
        Require(run.Lines.size() == 2 &&
                    run.Lines[1] == "Too many variants: " + IntToStr(variants) + ".",
                "the refusal names the variant count");
        return 0;
    }
    Require(run.Outcome == TRunOutcome::Completed && run.Results != nullptr,
            "a calculation runs to its end and keeps its results");
    Require(run.Lines.size() >= 5 && run.Lines[0] == "Calculating..." &&
                run.Lines[2] == "Sorting..." &&
                run.Lines[3] == "Total Results: " + run.Results->Count().ToString() + ".",
            "the run logs its course");
    RequireNoFaults(test::CheckSearchedList(*calc, *request, *run.Results, MaxFullResults));
    for (size_t i = 0; i < tickCount; ++i)
        Require(!PackInfoText(*calc, ChannelAt(*calc, (ticks[i] & 0x7F) % channelCount)).empty(),
                "a ticked channel has a pack membership text");
    return 0;
}
