#include "CatalogueGenerator.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "report/Report.h"
#include "result/ResultList.h"
#include "run/CalculationRun.h"
#include "run/RunProgress.h"
#include "search/Search.h"
#include "selection/Request.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

// Every service of the window that the run uses, recording what the run does with it. The
// message pump is where a test acts "while the run works": it advances the clock, cancels,
// or raises.
class TFakeWindow : public IResultView,
                    public IWindowEnabling,
                    public ILimitField,
                    public IProgressView,
                    public IMessagePump,
                    public IClock {
public:
    // Result view.
    void AddLine(const std::string& text) override { ViewLines.push_back(text); }
    void Clear() override {
        ViewLines.clear();
        Events.push_back("clear");
    }
    void RepaintNow() override { Events.push_back("repaint"); }
    // Main window.
    void SetWindowEnabled(bool enabled) override {
        Enabled = enabled;
        Events.push_back(enabled ? "enable" : "disable");
    }
    // Spin field.
    std::string LimitText() const override { return Limit; }
    // Progress dialog.
    void ShowNow() override {
        Visible = true;
        ShownAtStep.push_back(PumpCount + 1);
        Events.push_back("show");
    }
    void Hide() override {
        Visible = false;
        Events.push_back("hide");
    }
    bool IsVisible() const override { return Visible; }
    void SetRange(int32_t minimum, int32_t maximum) override {
        RangeMin = minimum;
        RangeMax = maximum;
        Events.push_back("range");
    }
    void SetStep(int32_t step) override { BarStep = step; }
    void SetPosition(int32_t position) override { BarPosition = position; }
    void StepIt() override { BarPosition += BarStep; }
    // Messages: pump number n (from 1) runs inside the Step before variant n - 1.
    void ProcessPendingMessages() override {
        ++PumpCount;
        EnabledDuringPump.push_back(Enabled);
        if (OnPump) {
            OnPump(PumpCount);
        }
    }
    // Clock.
    uint32_t Milliseconds() override { return Now; }

    TRunServices Services() { return {*this, *this, *this, Progress, *this}; }

    Lines ViewLines;
    Lines Events;
    bool Enabled = true;
    std::vector<bool> EnabledDuringPump;
    std::string Limit = "6";
    bool Visible = false;
    std::vector<int> ShownAtStep;
    int32_t RangeMin = -99;
    int32_t RangeMax = -99;
    int32_t BarStep = 0;
    int32_t BarPosition = -1;
    int PumpCount = 0;
    std::function<void(int)> OnPump;
    uint32_t Now = 5000;
    TRunProgress Progress{*this, *this, *this};
};

// NewsOne and MovieMax are each wanted in both services: four variants.
const std::vector<int32_t> FourVariants = {101, 1101, 201, 1201};

class CalculationRunTest : public ::testing::Test {
protected:
    void Load(const Lines& catalogue, const std::vector<int32_t>& wanted) {
        Calc = test::LoadCatalogue(catalogue, Logger);
        Request = Calc->CreateRequest();
        for (int32_t number : wanted) {
            Request->SetChannelWanted(Calc->FindChannelByNumber(number), true);
        }
    }

    TRunOutcome Run() { return RunCalculation(*Calc, *Request, Results, Window->Services()); }

    // A searching run with the options, in a fresh window whose field holds limit.
    TRunOutcome RunFresh(const TRunOptions& options, const std::string& limit = "6") {
        Results.reset();
        Window = std::make_unique<TFakeWindow>();
        Window->Limit = limit;
        return RunCalculation(*Calc, *Request, Results, Window->Services(), options);
    }

    // The lines that WriteResults gives for the results of the given variants.
    Lines ReferenceReport(uint32_t variantCount, int32_t limit, TCount& count) {
        TResultList list;
        for (uint32_t variant = 0; variant < variantCount; ++variant) {
            SearchVariant(*Calc, list, *Request, variant);
        }
        list.Sort();
        count = list.Count();
        test::TRecordingLogger out;
        WriteResults(*Calc, *Request, list, limit, out);
        return out.Lines;
    }

    // An error raised while the run works (in the Step before variant 1, with the dialog up
    // and variant 0's results in the list) must leave the window usable and nothing kept.
    template <class TError> void ExpectCleanUpAfter(const std::function<void()>& raise) {
        Load(test::ExampleCatalogueLines(), FourVariants);
        Results.reset();
        Window = std::make_unique<TFakeWindow>();
        Window->OnPump = [&](int pump) {
            Window->Now += 2000;
            if (pump == 2) {
                ASSERT_TRUE(Window->Visible);
                ASSERT_TRUE(Results && Results->Count() > 0);
                raise();
            }
        };
        EXPECT_THROW(Run(), TError);
        EXPECT_TRUE(Window->Enabled);
        EXPECT_FALSE(Window->Visible);
        ASSERT_GE(Window->Events.size(), 2u);
        EXPECT_EQ(Lines(Window->Events.end() - 2, Window->Events.end()), (Lines{"enable", "hide"}));
        EXPECT_EQ(Results, nullptr);
        EXPECT_EQ(Window->ViewLines, Lines{"Calculating..."});
    }

    static Lines From(const Lines& lines, size_t first) {
        return first <= lines.size()
                   ? Lines(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end())
                   : Lines{};
    }

    test::TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
    std::unique_ptr<TRequest> Request;
    std::unique_ptr<TResultList> Results;
    std::unique_ptr<TFakeWindow> Window = std::make_unique<TFakeWindow>();
};

TEST_F(CalculationRunTest, CompleteRunLogsSortsKeepsAndReports) {
    Load(test::ExampleCatalogueLines(), {101, 102, 201, 202});
    Window->OnPump = [&](int) { Window->Now += 37; };

    EXPECT_EQ(Run(), TRunOutcome::Completed);

    ASSERT_GE(Window->ViewLines.size(), 5u);
    EXPECT_EQ(
        Lines(Window->ViewLines.begin(), Window->ViewLines.begin() + 5),
        (Lines{"Calculating...", "Elapsed time: 37ms.", "Sorting...", "Total Results: 4.", ""}));
    TCount count;
    EXPECT_EQ(From(Window->ViewLines, 5), ReferenceReport(1, 6, count));
    ASSERT_NE(Results, nullptr);
    EXPECT_EQ(Results->Count(), 4);
    EXPECT_EQ(Results->Capacity(), WindowResultCapacity);
    for (size_t i = 1; i < Results->KeptCount(); ++i) {
        EXPECT_LE(Results->At(i - 1).Total, Results->At(i).Total);
    }
    EXPECT_EQ(Window->EnabledDuringPump, std::vector<bool>{false});
    EXPECT_TRUE(Window->Enabled);
    EXPECT_FALSE(Window->Visible);
    EXPECT_EQ(Window->Events.front(), "clear");
    EXPECT_EQ(Window->Events[1], "repaint");
}

// A run on worker threads writes the lines of a run on one thread, whatever the number of
// jobs and the capacity, with the window disabled meanwhile.
TEST_F(CalculationRunTest, ThreadedRunReportsWhatOneThreadReports) {
    std::vector<test::TRandomCase> cases = {{test::ExampleCatalogueLines(), FourVariants},
                                            {test::ExampleCatalogueLines(), {101, 102, 201, 202}},
                                            test::GrowingVariantsCase(6)};
    for (uint32_t seed = 1; seed <= 200 && cases.size() < 8; ++seed) {
        test::TRandomCase c = test::RandomCase(seed);
        Load(c.Lines, c.Wanted);
        if (Request->VariantCount() > 1)
            cases.push_back(std::move(c));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const size_t capacity : {size_t{1}, WindowResultCapacity}) {
            Load(cases[i].Lines, cases[i].Wanted);
            TRunOptions options;
            options.Capacity = capacity;
            ASSERT_EQ(RunFresh(options, "100"), TRunOutcome::Completed);
            const Lines expected = Window->ViewLines;
            const TCount count = Results->Count();
            for (const unsigned jobs : {2u, 3u, 8u}) {
                SCOPED_TRACE("case " + std::to_string(i) + ", capacity " +
                             std::to_string(capacity) + ", jobs " + std::to_string(jobs));
                options.Jobs = jobs;
                EXPECT_EQ(RunFresh(options, "100"), TRunOutcome::Completed);
                EXPECT_EQ(Window->ViewLines, expected);
                ASSERT_NE(Results, nullptr);
                EXPECT_EQ(Results->Count(), count);
                EXPECT_TRUE(std::all_of(Window->EnabledDuringPump.begin(),
                                        Window->EnabledDuringPump.end(),
                                        [](bool enabled) { return !enabled; }));
                ASSERT_GE(Window->Events.size(), 7u);
                EXPECT_EQ(Lines(Window->Events.begin(), Window->Events.begin() + 5),
                          (Lines{"clear", "repaint", "disable", "hide", "range"}));
                EXPECT_EQ(Lines(Window->Events.end() - 2, Window->Events.end()),
                          (Lines{"enable", "hide"}));
                EXPECT_TRUE(Window->Enabled);
            }
        }
    }
}

// A cancel that arrives in the message processing of a run on worker threads stops the
// search; the run reports the variants that had finished before the first one that had not,
// exactly what a run on one thread cancelled before that variant reports. The dialog shows
// once a second has passed, as on one thread.
TEST_F(CalculationRunTest, CancelledThreadedRunReportsTheFinishedVariantsBeforeTheFirstOpenOne) {
    // 2^24 variants, the later ones ever dearer: far more than any run here waits for.
    const test::TRandomCase c = test::GrowingVariantsCase(24);
    for (const unsigned jobs : {2u, 5u}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        Load(c.Lines, c.Wanted);
        Results.reset();
        Window = std::make_unique<TFakeWindow>();
        Window->OnPump = [&](int) {
            Window->Now += 400;
            if (Window->Visible)
                Window->Progress.NoteClosed();
        };
        TRunOptions options;
        options.Jobs = jobs;

        EXPECT_EQ(RunCalculation(*Calc, *Request, Results, Window->Services(), options),
                  TRunOutcome::Aborted);

        // Looks at 0, 400, 800 and 1200 ms after Start: the fourth shows the dialog.
        EXPECT_EQ(Window->ShownAtStep, std::vector<int>{4});
        EXPECT_EQ(Results, nullptr);
        EXPECT_TRUE(Window->Enabled);
        EXPECT_FALSE(Window->Visible);
        const Lines& lines = Window->ViewLines;
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0], "Calculating...");
        EXPECT_EQ(lines[1], "Abort.");
        EXPECT_EQ(lines[2].rfind("Elapsed time: ", 0), 0u);
        EXPECT_EQ(lines[3], "Sorting...");
        EXPECT_EQ(lines[5], "");

        // Every variant adds results, so the count tells how many variants were reported.
        TResultList prefix(WindowResultCapacity);
        uint32_t variants = 0;
        while ("Total Results: " + prefix.Count().ToString() + "." != lines[4]) {
            ASSERT_LT(variants, 1u << 24) << lines[4];
            SearchVariant(*Calc, prefix, *Request, variants++);
        }
        prefix.Sort();
        test::TRecordingLogger report;
        WriteResults(*Calc, *Request, prefix, 6, report);
        EXPECT_EQ(From(lines, 6), report.Lines) << variants << " variants reported";
    }
}

// What escapes the message processing of a run on worker threads ends the workers first,
// then leaves the window usable and nothing kept.
TEST_F(CalculationRunTest, AnErrorFromTheMessagesOfAThreadedRunEndsItCleanly) {
    const test::TRandomCase c = test::GrowingVariantsCase(24);
    Load(c.Lines, c.Wanted);
    Window->OnPump = [](int pump) {
        if (pump == 2)
            throw std::bad_alloc();
    };
    TRunOptions options;
    options.Jobs = 3;
    EXPECT_THROW(RunCalculation(*Calc, *Request, Results, Window->Services(), options),
                 std::bad_alloc);
    EXPECT_TRUE(Window->Enabled);
    EXPECT_FALSE(Window->Visible);
    EXPECT_EQ(Results, nullptr);
    EXPECT_EQ(Window->ViewLines, Lines{"Calculating..."});
}

// Totals past the 32-bit range are ranked by their exact sums and written as such, on one
// thread and on several (32-bit sums would put the dearest results first).
TEST_F(CalculationRunTest, TotalsPastThe32BitRangeAreRankedAndWrittenExactly) {
    Load(ReadTextFileLines(test::FixturePath("wrapping-totals.txt")), {101, 102, 1101, 1102});
    const auto heading = [](int rank, const std::string& total) {
        return "#" + std::to_string(rank) + ": \215\207\214v " + total + "\211~"; // 合計, 円
    };
    for (const unsigned jobs : {1u, 4u}) {
        TRunOptions options;
        options.Jobs = jobs;
        EXPECT_EQ(RunFresh(options), TRunOutcome::Completed);
        Lines headings;
        std::copy_if(Window->ViewLines.begin(), Window->ViewLines.end(),
                     std::back_inserter(headings),
                     [](const std::string& line) { return line.rfind('#', 0) == 0; });
        EXPECT_EQ(headings, (Lines{heading(5, "6294967394"), heading(5, "6294967394"),
                                   heading(4, "6294967294"), heading(3, "4294967294"),
                                   heading(2, "4147483847"), heading(1, "2000000200")}))
            << "jobs " << jobs;
        EXPECT_NE(std::find(Window->ViewLines.begin(), Window->ViewLines.end(),
                            "\201EBig \212\356\226{\227\277\213\340 2147483647\211~"),
                  Window->ViewLines.end());
    }
}

TEST_F(CalculationRunTest, SecondPressReportsTheKeptResultsWithTheNewLimit) {
    Load(test::ExampleCatalogueLines(), {101, 102, 201, 202});
    Run();
    const TResultList* kept = Results.get();
    Window->Events.clear();
    Window->Limit = "1";

    EXPECT_EQ(Run(), TRunOutcome::Completed);

    TCount count;
    Lines expected = {"Total Results: 4.", ""};
    for (const std::string& line : ReferenceReport(1, 1, count)) {
        expected.push_back(line);
    }
    EXPECT_EQ(Window->ViewLines, expected);
    EXPECT_EQ(Results.get(), kept);
    EXPECT_EQ(Window->PumpCount, 1); // nothing searched
    EXPECT_EQ(Window->Events, (Lines{"clear", "repaint"}));
}

TEST_F(CalculationRunTest, SearchThatFindsNothingReportsZero) {
    Load({"; nothing sold", "S,1,99,0,Svc,100,S", "C,5,Five,0"}, {5});
    EXPECT_EQ(Run(), TRunOutcome::Completed);
    EXPECT_EQ(Window->ViewLines, (Lines{"Calculating...", "Elapsed time: 0ms.", "Sorting...",
                                        "Total Results: 0.", ""}));
}

TEST_F(CalculationRunTest, ElapsedTimeIsTakenModulo2To32) {
    Load(test::ExampleCatalogueLines(), {101, 102});
    Window->Now = 0xFFFFFF00u;
    Window->OnPump = [&](int) { Window->Now += 0x200u; };
    Run();
    ASSERT_GE(Window->ViewLines.size(), 2u);
    EXPECT_EQ(Window->ViewLines[1], "Elapsed time: 512ms.");
}

TEST_F(CalculationRunTest, CancelDuringVariantKReportsItsResultsThenDiscardsThem) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("cancelled during variant " + std::to_string(k));
        Load(test::ExampleCatalogueLines(), FourVariants);
        ASSERT_EQ(Request->VariantCount(), 4);
        Results.reset();
        Window = std::make_unique<TFakeWindow>();
        // The click of the cancel button is handled in the Step before variant k + 1.
        Window->OnPump = [&, k](int pump) {
            if (pump == k + 2) {
                Window->Progress.NoteClosed();
            }
        };

        EXPECT_EQ(Run(), TRunOutcome::Aborted);

        TCount count;
        const Lines report = ReferenceReport(static_cast<uint32_t>(k + 1), 6, count);
        ASSERT_GE(Window->ViewLines.size(), 6u);
        EXPECT_EQ(Window->ViewLines[0], "Calculating...");
        EXPECT_EQ(Window->ViewLines[1], "Abort.");
        EXPECT_EQ(Window->ViewLines[2].rfind("Elapsed time: ", 0), 0u);
        EXPECT_EQ(Window->ViewLines[3], "Sorting...");
        EXPECT_EQ(Window->ViewLines[4], "Total Results: " + count.ToString() + ".");
        EXPECT_EQ(Window->ViewLines[5], "");
        EXPECT_EQ(From(Window->ViewLines, 6), report);
        EXPECT_EQ(Results, nullptr);
        EXPECT_TRUE(Window->Enabled);
        EXPECT_FALSE(Window->Visible);

        // The next press searches again, all variants this time.
        Window->OnPump = nullptr;
        EXPECT_EQ(Run(), TRunOutcome::Completed);
        ASSERT_FALSE(Window->ViewLines.empty());
        EXPECT_EQ(Window->ViewLines[0], "Calculating...");
        EXPECT_EQ(Window->ViewLines[1].rfind("Elapsed time: ", 0), 0u);
        ReferenceReport(4, 6, count);
        ASSERT_NE(Results, nullptr);
        EXPECT_EQ(Results->Count(), count);
    }
}

TEST_F(CalculationRunTest, CancelDuringTheLastVariantDoesNotStopTheRun) {
    Load(test::ExampleCatalogueLines(), FourVariants);
    EXPECT_EQ(Run(), TRunOutcome::Completed);
    // The click arrives when the event loop gets control again, after the run.
    Window->Progress.NoteClosed();
    ASSERT_NE(Results, nullptr);
    TCount count;
    ReferenceReport(4, 6, count);
    EXPECT_EQ(Results->Count(), count);
    EXPECT_EQ(std::count(Window->ViewLines.begin(), Window->ViewLines.end(), "Abort."), 0);

    // The pending cancel request does not reach the next searching run: Start clears it.
    Results.reset();
    EXPECT_EQ(Run(), TRunOutcome::Completed);
    EXPECT_EQ(std::count(Window->ViewLines.begin(), Window->ViewLines.end(), "Abort."), 0);
    EXPECT_NE(Results, nullptr);
}

TEST_F(CalculationRunTest, DialogAppearsOnlyAtAStepMoreThanASecondAfterStart) {
    Load(test::ExampleCatalogueLines(), FourVariants);
    Window->OnPump = [&](int) { Window->Now += 400; };
    Run();
    // Steps at 0, 400, 800 and 1200 ms after Start: the fourth shows the dialog.
    EXPECT_EQ(Window->ShownAtStep, std::vector<int>{4});
    EXPECT_EQ(Window->RangeMin, 0);
    EXPECT_EQ(Window->RangeMax, 3);
    EXPECT_EQ(Window->BarPosition, 4);
    // The window is enabled again, then the dialog hidden.
    ASSERT_GE(Window->Events.size(), 2u);
    EXPECT_EQ(Lines(Window->Events.end() - 2, Window->Events.end()), (Lines{"enable", "hide"}));
    EXPECT_FALSE(Window->Visible);
}

TEST_F(CalculationRunTest, OneVariantNeverShowsTheDialog) {
    Load(test::ExampleCatalogueLines(), {101, 102});
    Window->OnPump = [&](int) { Window->Now += 60000; };
    Run();
    EXPECT_TRUE(Window->ShownAtStep.empty());
}

TEST(RunProgress, ShowsTheDialogOnceMoreThan1000MsHavePassed) {
    struct TCase {
        uint32_t Start;
        std::vector<uint32_t> StepTimes;
        std::vector<int> ShownAt;
    };
    for (const TCase& c : {
             TCase{0, {0, 999, 1000}, {}}, TCase{0, {1001, 1002, 5000}, {1}},
             TCase{100, {500, 1100, 1101}, {3}},
             TCase{0xFFFFFF00u, {0x2E8u}, {}},          // 1000 ms across the wrap
             TCase{0xFFFFFF00u, {0x2E9u, 0x400u}, {1}}, // 1001 ms across the wrap
         }) {
        TFakeWindow window;
        window.Now = c.Start;
        window.Progress.Start(5);
        for (uint32_t time : c.StepTimes) {
            window.Now = time;
            window.Progress.Step();
        }
        EXPECT_EQ(window.ShownAtStep, c.ShownAt) << "start " << c.Start;
    }
}

TEST(RunProgress, StartPreparesTheBarAndClearsACancelRequest) {
    TFakeWindow window;
    window.Visible = true;
    window.Progress.NoteClosed();
    ASSERT_TRUE(window.Progress.Cancelled());
    window.Progress.Start(7);
    EXPECT_FALSE(window.Visible);
    EXPECT_FALSE(window.Progress.Cancelled());
    EXPECT_EQ(window.RangeMin, 0);
    EXPECT_EQ(window.RangeMax, 6);
    EXPECT_EQ(window.BarStep, 1);
    EXPECT_EQ(window.BarPosition, 0);
    window.Progress.Step();
    EXPECT_EQ(window.BarPosition, 1);
    EXPECT_EQ(window.PumpCount, 1);
}

// Following a search on other threads: the bar stands at the steps done, never past its
// maximum, the dialog shows once more than a second has passed, and every look processes
// the messages.
TEST(RunProgress, FollowMovesTheBarToTheStepsDone) {
    TFakeWindow window;
    window.Progress.Start(5);
    window.Progress.Follow(0);
    EXPECT_EQ(window.BarPosition, 0);
    window.Now += 1000;
    window.Progress.Follow(3);
    EXPECT_EQ(window.BarPosition, 3);
    EXPECT_TRUE(window.ShownAtStep.empty());
    window.Now += 1;
    window.Progress.Follow(9);
    EXPECT_EQ(window.BarPosition, 4);
    EXPECT_EQ(window.ShownAtStep, std::vector<int>{3});
    EXPECT_EQ(window.PumpCount, 3);

    // Closed by the user, the dialog does not come back during the looks that follow, until
    // the search has stopped.
    window.Progress.NoteClosed();
    window.Visible = false;
    window.Progress.Follow(4);
    window.Progress.Follow(4);
    EXPECT_EQ(window.ShownAtStep, std::vector<int>{3});
}

TEST_F(CalculationRunTest, TooManyVariantsSearchesNothing) {
    for (const int twins : {31, 32, 40}) {
        SCOPED_TRACE(twins);
        Calc = test::LoadCatalogue(test::TwinCatalogueLines(twins), Logger);
        Request = Calc->CreateRequest();
        for (const int32_t number : test::TwinChannelNumbers(twins)) {
            Request->SetChannelWanted(Calc->FindChannelByNumber(number), true);
        }
        Window = std::make_unique<TFakeWindow>();

        EXPECT_EQ(Run(), TRunOutcome::TooManyVariants);

        EXPECT_EQ(Window->ViewLines,
                  (Lines{"Calculating...",
                         "Too many variants: " + std::to_string(int64_t{1} << twins) + "."}));
        EXPECT_EQ(Window->Events, (Lines{"clear", "repaint"})); // never disabled, no dialog
        EXPECT_EQ(Window->PumpCount, 0);
        EXPECT_EQ(Results, nullptr);
    }
}

TEST_F(CalculationRunTest, AnErrorDuringTheSearchLeavesTheWindowEnabledAndDiscardsResults) {
    ExpectCleanUpAfter<EAssertionFailed>([] { throw EAssertionFailed("check"); });
    ExpectCleanUpAfter<std::bad_alloc>([] { throw std::bad_alloc(); });
    ExpectCleanUpAfter<int>([] { throw 7; });
}

TEST(RunLimit, FieldTextThatIsNotAnIntegerCountsAsOne) {
    struct TField : ILimitField {
        std::string Text;
        std::string LimitText() const override { return Text; }
    };
    struct TCase {
        const char* Text;
        int32_t Limit;
    };
    for (const TCase& c : {TCase{"6", 6}, TCase{"100", 100}, TCase{"abc", 1}, TCase{"", 1},
                           TCase{" 2", 2}, TCase{"2 ", 1}, TCase{"0", 0}, TCase{"-5", -5},
                           TCase{"$10", 16}, TCase{"99999999999", 1}}) {
        TField field;
        field.Text = c.Text;
        EXPECT_EQ(ReadLimit(field), c.Limit) << '"' << c.Text << '"';
    }
}

} // namespace
} // namespace morilo
