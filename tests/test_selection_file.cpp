/*
 * Follows a selection from file bytes to a request and back: reading the file, splitting its text
 * into lines, marking channels and services in a request, and writing the wanted channels out as
 * text. Reading and splitting are tested as plain functions. The other tests share a fixture with
 * a loaded catalogue and a request in which nothing is wanted and no service is allowed, and they
 * read the outcome through State(). Loops over cases call SetUp() again, so that no case sees the
 * marks of the one before.
 */
#include "ScratchDir.h"
#include "TestSupport.h"
#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"
#include "selection/SelectionFile.h"
#include "text/Cp932.h"
#include "text/Errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

TEST(LoadSelectionText, MissingFileIsAnEmptySelection) {
    test::TScratchDir dir;
    EXPECT_EQ(LoadSelectionText(dir.File("sel.txt")), "");
}

TEST(LoadSelectionText, ReadsTheBytesUnchanged) {
    test::TScratchDir dir;
    // The length 9 is given because the text holds a NUL, at which a plain C string would end.
    const std::string bytes("101\r\n\0x\xFF\n", 9);
    EXPECT_EQ(LoadSelectionText(dir.Write("sel.txt", bytes)), bytes);
}

TEST(LoadSelectionText, FileThatExistsButCannotBeReadIsAnError) {
    test::TScratchDir dir;
    // A folder under the file's name exists but cannot be read as a file, so this is an error and
    // not an empty selection.
    std::filesystem::create_directory(dir.Path / "sel.txt");
    const std::string path = dir.File("sel.txt");
    try {
        LoadSelectionText(path);
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(Cp932ToUtf8(error.what())
                      .rfind("ファイル \"" + test::ShownPath(path) + "\" は開けません。", 0),
                  0u)
            << Cp932ToUtf8(error.what());
    }
}

TEST(SplitSelectionLines, LineEndsAndTheNulByte) {
    struct TCase {
        std::string Text;
        Lines Expected;
    };
    // A NUL ends the text even where more lines follow, and adds no empty line of its own. A blank
    // line before it is kept as "".
    for (const TCase& c : {
             TCase{"101\r\n202\r\n", {"101", "202"}},
             TCase{"101\n202", {"101", "202"}},
             TCase{"101\r202\r\n", {"101", "202"}},
             TCase{"", {}},
             TCase{"\r\n", {""}},
             TCase{"101\r\n\r\n", {"101", ""}},
             TCase{std::string("101\r\n\0\r\n202", 10), {"101"}},
             TCase{std::string("\0", 1), {}},
         }) {
        EXPECT_EQ(SplitSelectionLines(c.Text), c.Expected);
    }
}

class ApplySelection : public ::testing::Test {
protected:
    void SetUp() override {
        // The request was made from the old catalogue, so it goes before that catalogue is
        // replaced.
        Request.reset();
        Calc = test::LoadCatalogue(test::ExampleCatalogueLines(), Logger);
        Request = Calc->CreateRequest();
        Request->ClearChannels();
        Request->DisallowAllServices();
    }

    // The wanted channels' numbers and the allowed services' names.
    Lines State() const {
        Lines state;
        for (int32_t i = 0; i < Calc->ServiceCount(); ++i) {
            const TService* service = Calc->GetService(i);
            if (Request->ServiceWanted(service)) {
                state.push_back("service " + service->Name);
            }
            for (int32_t j = 0; j < service->ChannelCount(); ++j) {
                if (Request->ChannelWanted(service->GetChannel(j))) {
                    state.push_back(std::to_string(service->GetChannel(j)->Number));
                }
            }
        }
        return state;
    }

    test::TRecordingLogger Logger;
    std::unique_ptr<TMoriloCalc> Calc;
    std::unique_ptr<TRequest> Request;
};

TEST_F(ApplySelection, WantsTheNamedChannelsAndAllowsTheirServices) {
    struct TCase {
        Lines Numbers;
        bool Found;
        Lines State;
    };
    // Leading blanks, a plus sign and hexadecimal are accepted: $C9 is 201 and 0x4B1 is 1201.
    for (const TCase& c : {
             TCase{
                 {"101", "1201"}, true, {"service Alpha Net", "101", "service Beta Cable", "1201"}},
             TCase{{"202"}, true, {"service Alpha Net", "202"}},
             TCase{{"101", "101"}, true, {"service Alpha Net", "101"}},
             TCase{{" 101", "$C9", "+0x4B1"},
                   true,
                   {"service Alpha Net", "101", "201", "service Beta Cable", "1201"}},
             // Outside every range, and in a range but carried by no channel.
             TCase{{"50", "150", "1999"}, false, {}},
             TCase{{}, false, {}},
         }) {
        SetUp();
        EXPECT_EQ(ApplyWantedNumbers(*Calc, *Request, c.Numbers), c.Found);
        EXPECT_EQ(State(), c.State) << ::testing::PrintToString(c.Numbers);
    }
}

TEST_F(ApplySelection, TextThatIsNotAnIntegerStopsAfterTheEarlierLines) {
    // A blank is refused after the number though accepted before it. $80000000 is 2147483648, one
    // more than a signed 32-bit integer holds.
    for (const std::string& bad : Lines{"abc", "", "101 ", "1\t", "12x", "$80000000"}) {
        SetUp();
        try {
            ApplySelectionText(*Calc, *Request, "101\r\n" + bad + "\r\n1201\r\n");
            FAIL() << "no error for '" << bad << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(Cp932ToUtf8(error.what()), "'" + bad + "' は整数ではありません");
        }
        // Nothing is rolled back: 101 stays applied, and 1201 after the bad line is not reached.
        EXPECT_EQ(State(), (Lines{"service Alpha Net", "101"})) << bad;
    }
}

TEST_F(ApplySelection, BuildSelectionTextWritesEveryWantedChannelInCatalogueOrder) {
    EXPECT_EQ(BuildSelectionText(*Calc, *Request), "");
    ApplyWantedNumbers(*Calc, *Request, {"1201", "202", "101"});
    // A wanted channel of a disallowed service is written too.
    Request->SetServiceWanted(Calc->GetService(1), false);
    const std::string text = BuildSelectionText(*Calc, *Request);
    EXPECT_EQ(text, "101\r\n202\r\n1201\r\n");

    const Lines before = State();
    SetUp();
    EXPECT_TRUE(ApplySelectionText(*Calc, *Request, text));
    // The text holds channel numbers only, so applying 1201 allows its service again. It must be
    // disallowed by hand before the two states can match.
    Request->SetServiceWanted(Calc->GetService(1), false);
    EXPECT_EQ(State(), before);
}

} // namespace
} // namespace morilo
