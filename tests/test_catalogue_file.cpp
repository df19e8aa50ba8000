// Reading a catalogue file: Shift-JIS bytes unchanged, a UTF-8 file with the byte-order mark
// converted to code page 932 first.

#include "ScratchDir.h"
#include "TestSupport.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/MoriloCalc.h"
#include "run/Session.h"
#include "selection/Request.h"
#include "text/Cp932.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

const std::string Mark = "\xEF\xBB\xBF";

TEST(CatalogueText, OnlyTheByteOrderMarkMakesATextUtf8) {
    const struct {
        const char* What;
        std::string Bytes;
        std::string Expected;
    } cases[] = {
        {"Shift-JIS stays", "; \203\202\203\212\203\215\r\n", "; \203\202\203\212\203\215\r\n"},
        {"UTF-8 without the mark stays", "; モリロ\r\n", "; モリロ\r\n"},
        {"UTF-8 with the mark", Mark + "; モリロ¥\\\r\nS,1",
         "; \203\202\203\212\203\215\\\\\r\nS,1"},
        {"a character that code page 932 lacks", Mark + "C,1,é😀,100", "C,1,??,100"},
        {"ill-formed UTF-8 after the mark", Mark + "C,1,\x81\xE3\x83,1", "C,1,??,1"},
        {"the mark alone", Mark, ""},
        {"a mark that does not start the file", "x" + Mark, "x" + Mark},
        {"a cut mark", "\xEF\xBB", "\xEF\xBB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatalogueText(c.Bytes), c.Expected) << c.What;
    }
}

// The start-up's log and selection for a catalogue, with the catalogue's name masked.
Lines StartUp(const std::string& catalogue, const std::string& selection) {
    test::TRecordingLogger log;
    TSession session;
    session.Start(log, TNamedPath(catalogue, "morilo.txt"), selection);
    Lines state = log.Lines;
    const TMoriloCalc& calc = *session.Calc();
    for (int32_t i = 0; i < calc.ChannelNameCount(); ++i) {
        state.push_back(calc.GetChannelName(i)->Name);
    }
    for (int32_t i = 0; i < calc.PackCount(); ++i) {
        state.push_back(calc.GetPack(i)->Name + " " + std::to_string(calc.GetPack(i)->Price));
    }
    state.push_back(std::to_string(session.Request()->VariantCount()));
    return state;
}

// The sample catalogue and a catalogue with loader messages, each saved as UTF-8 with the
// mark, start up exactly as the Shift-JIS originals do: the same log (messages and line
// numbers too), names, packs and selection.
TEST(CatalogueFile, Utf8WithTheMarkLoadsAsTheShiftJisOriginal) {
    test::TScratchDir dir;
    const std::string selection = dir.Write("sel.txt", "101\r\n1101\r\n1201\r\n");
    for (const std::string& original : {std::string(MORILO_DATA_DIR "/morilo.txt"),
                                        test::FixturePath("example-with-problems.txt")}) {
        const std::string sjis = ReadWholeFile(original);
        const std::string utf8 = dir.Write("utf8.txt", Mark + Cp932ToUtf8(sjis));
        EXPECT_EQ(ReadCatalogueFile(utf8), SplitTextLines(sjis)) << original;
        EXPECT_EQ(StartUp(utf8, selection), StartUp(original, selection)) << original;
    }
}

} // namespace
} // namespace morilo
