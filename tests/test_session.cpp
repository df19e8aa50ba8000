/*
 * Runs the start of a TSession on real files in a scratch folder and checks the log, the wanted
 * channels and services, and whether the session is ready. A start logs "read start.", loads the
 * catalogue, logs its first line and "done.", applies the selection, calls the fill callback and
 * logs "ready.". An error stops this chain, so the log and the session's state show how far it
 * got. The fixture's callback records what the log and the request held when it was called.
 */
#include "ScratchDir.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "result/ResultList.h"
#include "run/Session.h"
#include "selection/Request.h"
#include "text/Cp932.h"
#include "text/Errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

class SessionStart : public ::testing::Test {
protected:
    void SetUp() override {
        CataloguePath = Dir.Write("morilo.txt", test::CrLfText(test::ExampleCatalogueLines()));
    }

    // Starts with the given selection file content (none: no file).
    void Start(const std::string* selection) {
        // Null only means that nothing is written here. A file or folder that the test has already
        // put at sel.txt stays and is what the start finds.
        if (selection) {
            Dir.Write("sel.txt", *selection);
        }
        Session.Start(Log, CataloguePath, Dir.File("sel.txt"), [this] { OnFill(); });
    }
    // Start(nullptr) still picks the pointer overload, since that conversion ranks above building
    // a string.
    void Start(const std::string& selection) { Start(&selection); }

    void OnFill() {
        ++Fills;
        // The lists are filled after the selection was applied and before "ready.".
        FillSawLog = Log.Lines;
        FillSawWanted = Wanted();
    }

    // Lists each allowed service and then its wanted channels, in catalogue order, whatever the
    // order in the selection. It needs a loaded catalogue and a request, so tests in which the
    // catalogue fails to load check the pointers for null instead.
    Lines Wanted() const {
        Lines state;
        const TMoriloCalc& calc = *Session.Calc();
        for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
            const TService* service = calc.GetService(i);
            if (Session.Request()->ServiceWanted(service)) {
                state.push_back("service " + service->Name);
            }
            for (int32_t j = 0; j < service->ChannelCount(); ++j) {
                if (Session.Request()->ChannelWanted(service->GetChannel(j))) {
                    state.push_back(std::to_string(service->GetChannel(j)->Number));
                }
            }
        }
        return state;
    }

    test::TScratchDir Dir;
    std::string CataloguePath;
    test::TRecordingLogger Log;
    TSession Session;
    // Stays 0 when a start ends before its lists are filled.
    int Fills = 0;
    Lines FillSawLog;
    Lines FillSawWanted;
};

const Lines AllServices = {"service Alpha Net", "service Beta Cable"};
// The second entry is the first line of the catalogue file, so it changes with the catalogue used.
const Lines NormalLog = {"read start.", "; example catalogue", "done.", "ready."};

TEST_F(SessionStart, WithoutSelectionFileNothingIsWantedAndEveryServiceAllowed) {
    Start(nullptr);
    EXPECT_EQ(Log.Lines, NormalLog);
    EXPECT_EQ(Wanted(), AllServices);
    EXPECT_TRUE(Session.Ready());
    // Allowing every service during the start does not count as a change by the user.
    EXPECT_FALSE(Session.Request()->Modified());
    EXPECT_EQ(Fills, 1);
    EXPECT_EQ(FillSawLog, (Lines{"read start.", "; example catalogue", "done."}));
    EXPECT_EQ(FillSawWanted, AllServices);
    EXPECT_EQ(Session.Results(), nullptr);
}

TEST_F(SessionStart, SelectionFileWantsItsChannelsAndAllowsOnlyTheirServices) {
    struct TCase {
        std::string File;
        Lines Wanted;
    };
    // All cases run on one session, so they also show that a new start drops the old selection:
    // 1301 from the fourth case is gone in the fifth.
    for (const TCase& c : {
             TCase{"101\r\n1201\r\n", {"service Alpha Net", "101", "service Beta Cable", "1201"}},
             TCase{"201\r\n101\r\n", {"service Alpha Net", "101", "201"}},
             // Written by hand: LF only, no final line break, a number twice.
             TCase{"201\n101\n201", {"service Alpha Net", "101", "201"}},
             TCase{std::string("1301\r\n\0junk", 11), {"service Beta Cable", "1301"}},
             // Numbers that name no channel: as if there were no file.
             TCase{"5000\r\n150\r\n", AllServices},
             TCase{"", AllServices},
         }) {
        // The logger keeps adding lines, so without this the second case would see the first one's
        // log as well.
        Log.Lines.clear();
        Start(c.File);
        EXPECT_EQ(Wanted(), c.Wanted) << ::testing::PrintToString(c.File);
        EXPECT_EQ(Log.Lines, NormalLog);
        EXPECT_TRUE(Session.Ready());
        EXPECT_FALSE(Session.Request()->Modified()) << "the loaded selection counts as unchanged";
    }
}

TEST_F(SessionStart, BadSelectionLineEndsTheStartAfterApplyingTheEarlierLines) {
    try {
        // 1201 is applied, "101 " fails for its trailing blank, and the good 101 after it is never
        // reached.
        Start("1201\r\n101 \r\n101\r\n");
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(Cp932ToUtf8(error.what()), "'101 ' は整数ではありません");
    }
    // "done." is present because the catalogue is loaded before the selection is applied.
    EXPECT_EQ(Log.Lines, (Lines{"read start.", "; example catalogue", "done."}));
    // No AllowAllServices: only the service of the line applied.
    EXPECT_EQ(Wanted(), (Lines{"service Beta Cable", "1201"}));
    EXPECT_FALSE(Session.Ready());
    EXPECT_EQ(Fills, 0);
}

TEST_F(SessionStart, UnreadableSelectionFileIsAnOpenError) {
    std::filesystem::create_directory(Dir.Path / "sel.txt");
    EXPECT_THROW(Start(nullptr), EFOpenError);
    EXPECT_EQ(Log.Lines, (Lines{"read start.", "; example catalogue", "done."}));
    // The request is made before the selection file is opened, so it exists even though that file
    // could not be read.
    ASSERT_NE(Session.Request(), nullptr);
    EXPECT_FALSE(Session.Ready());
}

TEST_F(SessionStart, MissingCatalogueLeavesOnlyTheFirstLogLine) {
    const std::string missing = Dir.File("none.txt");
    try {
        // The fill callback is optional and left out here.
        Session.Start(Log, missing, Dir.File("sel.txt"));
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        // Only the beginning is compared, because the system's own reason follows it.
        EXPECT_EQ(Cp932ToUtf8(error.what())
                      .rfind("ファイル \"" + test::ShownPath(missing) + "\" は開けません。", 0),
                  0u);
    }
    // The first line is logged before the catalogue is opened.
    EXPECT_EQ(Log.Lines, Lines{"read start."});
    EXPECT_EQ(Session.Calc(), nullptr);
    EXPECT_EQ(Session.Request(), nullptr);
    EXPECT_FALSE(Session.Ready());
}

TEST_F(SessionStart, CatalogueErrorLeavesNoCatalogue) {
    const std::string path = Dir.Write("bad.txt", "; bad\r\nC,5000,Lost,100\r\nS,x,2,0,A,1,A\r\n");
    try {
        Session.Start(Log, path, Dir.File("sel.txt"));
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(Cp932ToUtf8(error.what()), "'x' は整数ではありません");
    }
    // The loader's message came before the error, with the path as given.
    EXPECT_EQ(Log.Lines, (Lines{"read start.", path + "(2): Ch5000\"Lost\": service not found!"}));
    EXPECT_EQ(Session.Calc(), nullptr);
    EXPECT_EQ(Session.Request(), nullptr);
}

TEST_F(SessionStart, LoaderMessagesStandBetweenTheFirstLineAndTheHeader) {
    const std::string path = Dir.Write("msg.txt", "; with a problem\r\nC,5000,Lost,100\r\n");
    Session.Start(Log, path, Dir.File("sel.txt"));
    EXPECT_EQ(Log.Lines, (Lines{"read start.", path + "(2): Ch5000\"Lost\": service not found!",
                                "; with a problem", "done.", "ready."}));
}

// Each file is opened by its path and named in messages by its name, which never changes
// which file is read.
TEST_F(SessionStart, NamedFilesAreReadByPathAndNamedByName) {
    const std::string path = Dir.Write("msg.txt", "; with a problem\r\nC,5000,Lost,100\r\n");
    Session.Start(Log, TNamedPath(path, "CAT"), TNamedPath(Dir.File("sel.txt"), "SEL"));
    EXPECT_EQ(Log.Lines, (Lines{"read start.", "CAT(2): Ch5000\"Lost\": service not found!",
                                "; with a problem", "done.", "ready."}));

    // "ファイル \"", "\" は開けません。"
    const std::string cannotOpen = "\" \202\315\212J\202\257\202\334\202\271\202\361\201B";
    // These are the CP932 bytes themselves, so they are compared with what() without converting
    // it.
    const std::string fileHead = "\203t\203@\203C\203\213 \"";
    // The second case gives the scratch folder as the selection file, which cannot be opened as a
    // file. Its catalogue loads, so the error names SEL and not CAT.
    const struct {
        const char* What;
        TNamedPath Catalogue;
        TNamedPath Selection;
        std::string Name;
    } cases[] = {
        {"missing catalogue", {Dir.File("none.txt"), "CAT"}, {Dir.File("sel.txt"), "SEL"}, "CAT"},
        {"unreadable selection", {path, "CAT"}, {Dir.Path.string(), "SEL"}, "SEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            Session.Start(Log, c.Catalogue, c.Selection);
            // FAIL() would return from the test here and skip the remaining case.
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(fileHead + c.Name + cannotOpen, 0), 0u)
                << Cp932ToUtf8(error.what());
        }
    }
}

TEST_F(SessionStart, EmptyCatalogueStillCompletes) {
    const std::string path = Dir.Write("empty.txt", "");
    Session.Start(Log, path, Dir.File("sel.txt"));
    // A file without lines has no header, and an empty line is logged in its place.
    EXPECT_EQ(Log.Lines, (Lines{"read start.", "", "done.", "ready."}));
    EXPECT_TRUE(Session.Ready());
    EXPECT_EQ(Session.Request()->VariantCount(), 0);
}

TEST_F(SessionStart, WantedNumbersInPlaceOfTheSelectionFile) {
    Dir.Write("sel.txt", "202\r\n"); // not read
    // 5000 names no channel and is passed over, because 101 does name one. A wanted 202 here would
    // mean that the file had been read.
    Session.StartWithWanted(Log, CataloguePath, {"101", "5000"});
    EXPECT_EQ(Wanted(), (Lines{"service Alpha Net", "101"}));
    EXPECT_EQ(Log.Lines, NormalLog);

    Log.Lines.clear();
    // With no number that names a channel, the result is the same as without a selection file.
    Session.StartWithWanted(Log, CataloguePath, {"5000"});
    EXPECT_EQ(Wanted(), AllServices);

    Log.Lines.clear();
    EXPECT_THROW(Session.StartWithWanted(Log, CataloguePath, {"1201", "x", "101"}), EConvertError);
    EXPECT_EQ(Wanted(), (Lines{"service Beta Cable", "1201"}));
    // The starts before this one succeeded, so a failed start also takes back an earlier ready
    // state.
    EXPECT_FALSE(Session.Ready());
}

TEST_F(SessionStart, AFillErrorPropagatesWithoutReady) {
    // The callback's exception reaches the caller with its own type. It is thrown after "done.",
    // so only "ready." is absent from the log.
    EXPECT_THROW(Session.Start(Log, CataloguePath, Dir.File("sel.txt"),
                               [] { throw EAssertionFailed("fill"); }),
                 EAssertionFailed);
    EXPECT_EQ(Log.Lines, (Lines{"read start.", "; example catalogue", "done."}));
    EXPECT_FALSE(Session.Ready());
}

TEST_F(SessionStart, DropResultsForgetsTheKeptList) {
    Start(nullptr);
    // Results() gives access to the owning pointer itself, so a list can be put in place without a
    // search.
    Session.Results() = std::make_unique<TResultList>(10);
    Session.DropResults();
    EXPECT_EQ(Session.Results(), nullptr);
}

TEST(Session, DestroyingAfterAFailedStartIsSafe) {
    test::TRecordingLogger log;
    {
        // The inner block ends the session's life right after the failed start, while the log it
        // was given still exists.
        TSession session;
        EXPECT_THROW(session.Start(log, "/nonexistent/morilo.txt", "/nonexistent/sel.txt"),
                     EFOpenError);
    }
    // A session that was never started is destroyed too, at the end of the test.
    TSession untouched;
    EXPECT_FALSE(untouched.Ready());
}

} // namespace
} // namespace morilo
