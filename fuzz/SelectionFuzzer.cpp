// Arbitrary bytes as the selection file "sel.txt", applied to a small fixed catalogue the way
// the start-up applies the file. Whatever is applied must save and read back to the same
// selection, and a calculation of it must run to its end.

#include "FuzzSupport.h"
#include "catalogue/Channel.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "result/ResultList.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Errors.h"

#include <cstdlib>

namespace morilo::fuzz {
namespace {

// The example catalogue of the format guide, with services at both ends of the number line
// and one whose range lies inside another's (it can never hold a channel).
constexpr const char* FixedCatalogue = "; selection fuzzing catalogue\n"
                                       "S,100,999,0,\"Alpha Net\",390,Alpha\n"
                                       "S,1100,1999,1000,\"Beta Cable\",420,Beta\n"
                                       "S,-50,-1,-100,Minus,10,M\n"
                                       "S,2147483000,2147483647,2147480000,Top,5,T\n"
                                       "S,150,160,0,Shadow,1,Sh\n"
                                       "G,News\n"
                                       "C,101,NewsOne,0\n"
                                       "C,102,NewsTwo,500\n"
                                       "C,1101,NewsOne,0,101\n"
                                       "C,2147483000,NewsTwo,450,102\n"
                                       "G,Movies\n"
                                       "C,201,MovieMax,1200\n"
                                       "C,202,MovieClassic,600(NewsPack/400)\n"
                                       "C,1201,MovieMax,1100,201\n"
                                       "G,Kids\n"
                                       "C,1301,Cartoons,300,0\n"
                                       "C,-7,Cold,100,0\n"
                                       "C,2147483647,Edge,200,0\n"
                                       "C,155,Shadowed,100\n"
                                       "P,NewsPack,700,101,102\n"
                                       "P,MoviePack,\"1500(\"\"News Pack\"\"/1300)\",201,202\n"
                                       "P,\"News Pack\",900,NewsPack,1101\n"
                                       "P,PickThree,2000,*3,101,102,201,202\n"
                                       "P,Bundle,2500,NewsPack,MoviePack\n"
                                       "P,Basics,0,101,201\n"
                                       "P,Far,3000,-7,2147483647,101\n";

TMoriloCalc& Catalogue() {
    static const std::unique_ptr<TMoriloCalc> calc = [] {
        TMessageCheck messages;
        auto loaded = LoadCatalogueText(FixedCatalogue, messages);
        Require(loaded != nullptr, "the fixed catalogue loads");
        return loaded;
    }();
    return *calc;
}

struct TFlags {
    std::vector<bool> Channels;
    std::vector<bool> Services;
    bool operator==(const TFlags&) const = default;
};

TFlags FlagsOf(const TMoriloCalc& calc, const TRequest& request) {
    TFlags flags;
    for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
        const TService* service = calc.GetService(s);
        flags.Services.push_back(request.ServiceWanted(service));
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            flags.Channels.push_back(request.ChannelWanted(service->GetChannel(c)));
    }
    return flags;
}

// The start-up's steps: an empty selection with every service disallowed, the file applied,
// every service allowed when it named no channel. A line that does not convert raises.
bool ApplyAsStartUp(TMoriloCalc& calc, TRequest& request, std::string_view text) {
    request.ClearChannels();
    request.DisallowAllServices();
    const bool found = ApplySelectionText(calc, request, text);
    if (!found)
        request.AllowAllServices();
    request.SetModified(false);
    return found;
}

// Exactly the services of the wanted channels are allowed, or all when none is wanted.
void CheckAllowedServices(const TMoriloCalc& calc, const TRequest& request, bool found) {
    for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
        const TService* service = calc.GetService(s);
        bool anyWanted = false;
        for (int32_t c = 0; c < service->ChannelCount(); ++c)
            anyWanted = anyWanted || request.ChannelWanted(service->GetChannel(c));
        Require(request.ServiceWanted(service) == (found ? anyWanted : true),
                "the allowed services follow from the wanted channels");
        if (!found)
            Require(!anyWanted, "a file that names no channel wants none");
    }
}

} // namespace
} // namespace morilo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morilo;
    using namespace morilo::fuzz;
    TMoriloCalc& calc = Catalogue();
    const std::unique_ptr<TRequest> request = calc.CreateRequest();
    bool found = false;
    try {
        found = ApplyAsStartUp(calc, *request, AsText(data, size));
    } catch (const EConvertError&) {
        // The lines before the bad one stay applied, each with its service allowed.
        for (int32_t s = 0; s < calc.ServiceCount(); ++s) {
            const TService* service = calc.GetService(s);
            for (int32_t c = 0; c < service->ChannelCount(); ++c)
                if (request->ChannelWanted(service->GetChannel(c)))
                    Require(request->ServiceWanted(service), "an applied line allows its service");
        }
        return 0;
    }
    CheckAllowedServices(calc, *request, found);

    // Saving and reading back gives the same selection.
    const TFlags applied = FlagsOf(calc, *request);
    const std::string saved = BuildSelectionText(calc, *request);
    Require(saved.empty() || (saved.size() >= 3 && saved.compare(saved.size() - 2, 2, "\r\n") == 0),
            "every saved line ends with CR LF");
    Require(ApplyAsStartUp(calc, *request, saved) == found, "a saved selection reads back");
    Require(FlagsOf(calc, *request) == applied, "a saved selection reads back unchanged");

    const int64_t variants = request->VariantCount();
    if (variants >= 1 && variants <= 64) {
        const TRunRecord run = RunCalculationOnce(calc, *request, "6", TRunOptions{});
        Require(run.Outcome == TRunOutcome::Completed, "a small selection calculates");
        Require(!run.Lines.empty() && run.Lines.front() == "Calculating...",
                "a run starts its log afresh");
    }
    return 0;
}
