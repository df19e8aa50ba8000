#include "CatalogueCheck.h"

#include "Errors.h"
#include "MoriloCalc.h"
#include "MoriloCli.h"
#include "Request.h"
#include "SelectionFile.h"
#include "TextLines.h"

#include <exception>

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

} // namespace

int CheckCatalogue(const TNamedPath& catalogue, const TCliOptions& options, TConsoleLines& out,
                   TConsoleLines& err) {
    TCountingLogger messages(out);
    try {
        // The same reading as the start-up: the lines, the catalogue, then the selection
        // by the start-up's rules (a missing selection file selects nothing).
        TMoriloCalc calc(messages, ReadTextFileLines(catalogue), catalogue.Name);
        if (options.Selection || options.Want) {
            const std::unique_ptr<TRequest> request = calc.CreateRequest();
            if (options.Want) {
                ApplyWantedNumbers(calc, *request, SplitWantList(*options.Want));
            } else {
                ApplySelectionText(calc, *request,
                                   LoadSelectionText(MessagePath(*options.Selection)));
            }
        }
    } catch (const std::exception& error) {
        err.AddLine("morilo-cli: " + ErrorMessage(error));
        return ExitFailure;
    }
    return messages.Count == 0 ? ExitSuccess : ExitFailure;
}

} // namespace morilo::cli
