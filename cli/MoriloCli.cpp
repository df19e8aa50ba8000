#include "MoriloCli.h"

#include "AvailableMemory.h"
#include "CatalogueCheck.h"
#include "CommandLine.h"
#include "ConsoleBuffer.h"
#include "ConsoleLines.h"
#include "PlanCsv.h"
#include "ReportCsv.h"
#include "ReportJson.h"
#include "catalogue/MoriloCalc.h"
#include "plan/Plan.h"
#include "plan/PlanText.h"
#include "report/PackInfo.h"
#include "report/ReportModel.h"
#include "result/ResultList.h"
#include "run/CalculationRun.h"
#include "run/Clock.h"
#include "run/HeadlessRun.h"
#include "run/Session.h"
#include "search/ParallelCalculation.h"
#include "selection/DataFiles.h"
#include "selection/Request.h"
#include "text/Cp932.h"
#include "text/Errors.h"
#include "text/FilePath.h"
#include "text/IntConv.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>

namespace morilo::cli {

namespace {

constexpr int32_t DefaultLimit = 6;

// The error line: the message (Shift-JIS like every core text) after the tool's name.
void Fail(TConsoleLines& errLines, const std::string& message) {
    errLines.AddLine("morilo-cli: " + message);
}

// The document of a JSON or CSV run, made of its report (and with --plan of the plan, which
// a run without a result lacks); a text run writes its report as it goes, and has none.
std::optional<std::string> Document(const TCliOptions& options, const TMoriloCalc& calc,
                                    const TRequest& request, const TResultList& results,
                                    int32_t limit, const std::optional<TPlan>& plan) {
    switch (options.Format) {
    case TOutputFormat::Text:
        return std::nullopt;
    case TOutputFormat::Json:
        return ReportJson(MakeReport(calc, request, results, limit),
                          options.Plan ? &plan : nullptr);
    case TOutputFormat::Csv: {
        std::string csv = options.Plan ? PlanCsv(plan ? &*plan : nullptr)
                                       : ReportCsv(MakeReport(calc, request, results, limit));
        return options.Bom ? std::string(CsvByteOrderMark) + csv : csv;
    }
    }
    throw std::logic_error("unknown output format");
}

// "nothing to calculate" with where the wanted channels were looked for and the way on: on a
// fresh install there is no selection file yet, and the window is not the only way to make one.
std::string NothingToCalculate(const TCliOptions& options, const TNamedPath& selection) {
    if (options.Want) {
        return "nothing to calculate: --want names no channel of the catalogue";
    }
    std::string where;
    std::error_code error;
    if (std::filesystem::exists(PathFromString(selection.Path), error)) {
        where = "the selection file \"" + selection.Name + "\" names no channel of the catalogue";
    } else {
        where = "no selection file \"" + selection.Name + "\"";
    }
    return "nothing to calculate: " + where + " (name the channels with --want N[,N...])";
}

// Why the results that the limit lets the run keep cannot fit in memory, or none: a run that
// would surely run out of memory midway ends before it starts. Each kept result takes at
// least TResultList::LeastBytesPerResult; only a capacity beyond the memory by that measure
// is looked at further, by a count of the results (a search that keeps one, quick next to
// one that keeps millions), since a large limit on a small search keeps few.
std::optional<std::string> LimitBeyondMemory(const TMoriloCalc& calc, const TRequest& request,
                                             int32_t limit, size_t capacity) {
    const std::optional<uint64_t> available = AvailableMemoryBytes();
    const uint64_t perResult = TResultList::LeastBytesPerResult();
    const int64_t variants = request.VariantCount();
    if (!available || capacity <= *available / perResult ||
        variants > std::numeric_limits<int32_t>::max()) // the run tells of too many variants
        return std::nullopt;
    // On one thread: memory is short, and more threads would reserve stacks and heaps.
    TResultList counting(1);
    CalculateVariants(calc, request, static_cast<uint32_t>(variants), counting, 1);
    const uint64_t kept = std::min<uint64_t>(counting.Count().Clamped(), capacity);
    if (kept <= *available / perResult)
        return std::nullopt;
    constexpr uint64_t MB = 1000 * 1000;
    return "--limit " + IntToStr(limit) + ": keeping " + std::to_string(kept) +
           " results needs at least " + std::to_string((kept * perResult + MB - 1) / MB) +
           " MB of memory, and " + std::to_string(*available / MB) + " MB are available";
}

// Text: the run's lines, the report and the plan on standard output. JSON and CSV: the run's
// lines on standard error and the document, made whole before the first byte is written, on
// standard output.
int Calculate(TSession& session, const TCliOptions& options, const TNamedPath& selection,
              int32_t limit, std::optional<int64_t> currentBill, std::ostream& out,
              bool outTerminal, TConsoleLines& outLines, TConsoleLines& errLines) {
    const TMoriloCalc& calc = *session.Calc();
    const TRequest& request = *session.Request();
    if (request.VariantCount() == 0) {
        Fail(errLines, NothingToCalculate(options, selection));
        return ExitFailure;
    }
    const bool text = options.Format == TOutputFormat::Text;
    THiddenProgressView progressView;
    TNoMessagePump messages;
    TNoWindow window;
    TFixedLimitText limitField(IntToStr(limit));
    TSteadyClock clock;
    TRunProgress progress(progressView, clock, messages);
    const TRunServices services{text ? outLines : errLines, window, limitField, progress, clock};
    TRunOptions runOptions;
    // The report never shows more than the limit, so no more results are kept; the list
    // grows with what it keeps, never with the limit itself.
    runOptions.Capacity = static_cast<size_t>(std::max(limit, 1));
    runOptions.Jobs = options.Jobs ? *options.Jobs : DefaultJobCount();
    runOptions.WriteReport = text;
    std::unique_ptr<TResultList>& results = session.Results();
    if (!results) {
        if (const std::optional<std::string> why =
                LimitBeyondMemory(calc, request, limit, runOptions.Capacity)) {
            Fail(errLines, *why);
            return ExitFailure;
        }
    }
    const TRunOutcome outcome = RunCalculation(calc, request, results, services, runOptions);
    if (outcome == TRunOutcome::TooManyVariants) {
        Fail(errLines, "too many variants");
        return ExitFailure;
    }
    std::optional<TPlan> plan;
    if (options.Plan) {
        TPlanOptions planOptions;
        planOptions.CurrentBill = currentBill;
        planOptions.Jobs = runOptions.Jobs;
        plan = MakePlan(calc, request, *results, planOptions);
    }
    if (text && plan) {
        WritePlan(*plan, outLines);
    }
    if (const std::optional<std::string> document =
            Document(options, calc, request, *results, limit, plan)) {
        // JSON escapes control characters itself; a CSV field holds them as they are.
        if (outTerminal) {
            out << TerminalSafe(*document, true);
        } else {
            out << *document;
        }
    }
    return ExitSuccess;
}

int PrintPackInfo(const TSession& session, int32_t number, TConsoleLines& outLines,
                  TConsoleLines& errLines) {
    const TChannel* channel = session.Calc()->FindChannelByNumber(number);
    if (channel == nullptr) {
        Fail(errLines, "no channel numbered " + IntToStr(number));
        return ExitFailure;
    }
    outLines.AddText(PackInfoText(*session.Calc(), channel));
    return ExitSuccess;
}

int RunParsed(const TCliOptions& options, std::ostream& out, bool outTerminal,
              TConsoleLines& errLines) {
    TConsoleLines outLines(out, options.ShiftJisOutput, outTerminal);
    const TDataFiles files = LocateDataFiles(options.Catalogue);
    const TNamedPath catalogue = MessagePath(files.Catalogue);
    const std::string selection = options.Selection ? *options.Selection : files.Selection;

    if (options.Where) {
        // The paths as the system has them, whatever the output encoding; to a terminal
        // without control bytes, as a path is as foreign as catalogue text (decision 18).
        for (const std::string* path : {&files.Catalogue, &selection}) {
            out << (outTerminal ? TerminalSafe(*path, false) : *path) << '\n';
        }
        return ExitSuccess;
    }

    if (options.Check) {
        return CheckCatalogue(catalogue, options, outLines, errLines);
    }

    TSession session;
    try {
        if (options.Want) {
            session.StartWithWanted(errLines, catalogue, SplitWantList(Utf8ToCp932(*options.Want)));
        } else {
            session.Start(errLines, catalogue, MessagePath(selection));
        }
    } catch (const std::exception& error) {
        Fail(errLines, FailureText(error));
        return ExitFailure;
    }

    int32_t limit = DefaultLimit;
    int32_t packInfoNumber = 0;
    int32_t currentBill = 0;
    for (const auto& [option, value, number] :
         {std::tuple{"--limit", &options.Limit, &limit},
          std::tuple{"--pack-info", &options.PackInfo, &packInfoNumber},
          std::tuple{"--current-bill", &options.CurrentBill, &currentBill}}) {
        if (!*value) {
            continue;
        }
        try {
            *number = StrToInt(Utf8ToCp932(**value));
        } catch (const std::exception& error) {
            Fail(errLines, std::string(option) + ": " + FailureText(error));
            return ExitFailure;
        }
    }

    if (options.PackInfo) {
        return PrintPackInfo(session, packInfoNumber, outLines, errLines);
    }
    try {
        return Calculate(session, options, MessagePath(selection), limit,
                         options.CurrentBill ? std::optional<int64_t>(currentBill) : std::nullopt,
                         out, outTerminal, outLines, errLines);
    } catch (const std::exception& error) {
        out.flush();
        Fail(errLines, FailureText(error));
        return ExitFailure;
    }
}

} // namespace

std::string FailureText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "out of memory";
    }
    return ErrorMessage(error);
}

int RunMoriloCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 TTerminals terminals) {
    TCliOptions options;
    try {
        options = ParseCommandLine(arguments);
    } catch (const EUsageError& error) {
        // The problem may quote an argument, which is as foreign as catalogue text.
        const std::string problem = error.what();
        err << "morilo-cli: " << (terminals.Err ? TerminalSafe(problem, false) : problem) << '\n'
            << UsageLine() << '\n';
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        err << "morilo-cli: out of memory\n";
        return ExitFailure;
    }
    if (options.Help || options.Version) {
        out << (options.Help ? HelpText() : VersionText());
        out.flush();
        return out ? ExitSuccess : ExitFailure;
    }

    if (options.ShiftJisOutput) {
        DeclareShiftJis(out);
        DeclareShiftJis(err);
    }
    TConsoleLines errLines(err, options.ShiftJisOutput, terminals.Err);
    int status = ExitFailure;
    try {
        status = RunParsed(options, out, terminals.Out, errLines);
    } catch (const std::exception& error) {
        // What escapes the steps' own handling: exhausted memory while printing, for one.
        out.flush();
        Fail(errLines, FailureText(error));
    }
    out.flush();
    if (!out && status == ExitSuccess) {
        // A report that did not reach its reader is no success.
        Fail(errLines, "cannot write standard output");
        status = ExitFailure;
    }
    err.flush();
    return status;
}

} // namespace morilo::cli
