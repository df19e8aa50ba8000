#pragma once
// What the fuzz targets share: catalogue bytes turned into a catalogue the way the program
// reads its file, checks that abort with a message (the fuzzer reports an abort as a
// finding), and one press of the calculate button without a window.

#include "run/CalculationRun.h"
#include "text/Logger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morilo {
class TMoriloCalc;
class TRequest;
class TResultList;
} // namespace morilo

namespace morilo::fuzz {

// The file name that loader messages start with.
inline constexpr const char* CatalogueName = "fuzz.txt";

// Bounds of what a target searches, which keep one input well under a second: the search is
// exhaustive, so its work grows with the packs and the variants.
inline constexpr size_t MaxInputBytes = 16384;
inline constexpr int64_t MaxChannels = 96;
inline constexpr int32_t MaxPacks = 24;
// The calculation target takes more packs in one regular shape, so that counts pass 64 bits
// (2^n combinations of n single-channel packs, counted by the memo in n^2 visits).
inline constexpr int32_t MaxCalculationPacks = 72;
inline constexpr int64_t MaxVariants = 16;

// Aborts with what when ok is false.
void Require(bool ok, const char* what);

std::string_view AsText(const uint8_t* data, size_t size);

// Accepts every message line and checks that it has the loader's form.
class TMessageCheck final : public ILogger {
public:
    void AddLine(const std::string& text) override;
    size_t Count = 0;
};

// The catalogue that the text describes, converted and split into lines as the catalogue
// file reader does;
// none when loading ends with one of the program's errors. Any other error escapes.
std::unique_ptr<TMoriloCalc> LoadCatalogueText(std::string_view text, ILogger& logger);

// The structure that every loaded catalogue keeps: channels in the service that their
// number selects, unique names, pack sets consistent with their items, nesting only of
// earlier packs, resolved condition packs.
void CheckCatalogue(const TMoriloCalc& calc);

// The total number of channels over all services.
int64_t ChannelCountOf(const TMoriloCalc& calc);

struct TRunRecord {
    TRunOutcome Outcome = TRunOutcome::Completed;
    std::vector<std::string> Lines; // what the result view holds afterwards
    std::unique_ptr<TResultList> Results;
};

// One press of the calculate button with a hidden progress dialog, a fixed clock and the
// given limit text; checks that the window ends enabled.
TRunRecord RunCalculationOnce(const TMoriloCalc& calc, const TRequest& request,
                              const std::string& limitText, const TRunOptions& options);

} // namespace morilo::fuzz
