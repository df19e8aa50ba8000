#include "CatalogueCheck.h"

#include "MoriloCli.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Cp932.h"
#include "text/Errors.h"
#include "text/IntConv.h"
#include "text/TextLines.h"

#include <exception>
#include <utility>

namespace morilo::cli {

namespace {

// Passes the loader's messages on and counts them.
class TCountingLogger final : public ILogger {
public:
    explicit TCountingLogger(ILogger& target) : Target(target) {}
    void AddLine(const std::string& text) override {
        ++Count;
        Target.AddLine(text);
    }
    int64_t Count = 0;

private:
    ILogger& Target;
};

// Where a place of the input is: "FILE(LINE): " for a file's line, "--want: " for the list.
class TPlace {
public:
    TPlace(std::string name, bool lines) : Name(std::move(name)), Lines(lines) {}
    std::string At(int64_t line) const {
        if (line <= 0) {
            return "";
        }
        return Lines ? Name + "(" + IntToStr(line) + "): " : Name + ": ";
    }

private:
    std::string Name;
    bool Lines;
};

// "2 services", "1 service"
std::string Counted(int64_t count, const std::string& noun) {
    return IntToStr(count) + " " + noun + (count == 1 ? "" : "s");
}

// "NAME: 2 services, 9 channels, 6 packs"
std::string Summary(const std::string& name, const TMoriloCalc& calc) {
    int64_t channels = 0;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        channels += calc.GetService(i)->ChannelCount();
    }
    return name + ": " + Counted(calc.ServiceCount(), "service") + ", " +
           Counted(channels, "channel") + ", " + Counted(calc.PackCount(), "pack");
}

} // namespace

int CheckCatalogue(const TNamedPath& catalogue, const TCliOptions& options, TConsoleLines& out,
                   TConsoleLines& err) {
    TCountingLogger messages(out);
    TPlace place(catalogue.Name, true);
    try {
        // The same reading as the start-up: the lines, the catalogue, then the selection
        // by the start-up's rules (a missing selection file selects nothing).
        std::string bytes = ReadWholeFile(catalogue);
        if (IsUnmarkedUtf8(bytes)) {
            // Read as Shift-JIS, as the window reads it, but such a file is garbled there.
            messages.AddLine(catalogue.Name +
                             ": no byte-order mark, but the bytes are UTF-8: read as Shift-JIS, "
                             "every non-ASCII name is garbled (save the file as UTF-8 with BOM, "
                             "or convert it: iconv -f UTF-8 -t CP932)");
        }
        const std::string text = CatalogueText(std::move(bytes));
        TTextLineSource lines(text);
        TMoriloCalc calc(messages, lines, catalogue.Name);
        if (options.Selection || options.Want) {
            const std::unique_ptr<TRequest> request = calc.CreateRequest();
            std::vector<std::string> numbers;
            if (options.Want) {
                place = TPlace("--want", false);
                numbers = SplitWantList(Utf8ToCp932(*options.Want));
            } else {
                const TNamedPath selection = MessagePath(*options.Selection);
                place = TPlace(selection.Name, true);
                numbers = SplitSelectionLines(LoadSelectionText(selection));
            }
            // The run skips a number that names no channel; a check says so.
            std::vector<size_t> unmatched;
            ApplyWantedNumbers(calc, *request, numbers, &unmatched);
            for (const size_t i : unmatched) {
                messages.AddLine(place.At(static_cast<int64_t>(i) + 1) + "no channel numbered " +
                                 numbers[i]);
            }
        }
        if (messages.Count == 0) {
            // Standard error: standard output holds the messages and nothing else.
            err.AddLine(Summary(catalogue.Name, calc));
        }
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const EMoriloError*>(&error);
        err.AddLine("morilo-cli: " + place.At(own != nullptr ? own->Line() : 0) +
                    FailureText(error));
        return ExitFailure;
    }
    return messages.Count == 0 ? ExitSuccess : ExitFailure;
}

} // namespace morilo::cli
