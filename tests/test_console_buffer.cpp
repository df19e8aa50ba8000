// The stream buffer that gives a Windows console UTF-16 text.

#include "ConsoleBuffer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace morilo::cli {
namespace {

struct TConsole {
    std::vector<std::u16string> Writes;
    bool Refuse = false;
    TConsoleBuffer::TWriter Writer() {
        return [this](std::u16string_view text) {
            Writes.emplace_back(text);
            return !Refuse;
        };
    }
    std::u16string Text() const {
        std::u16string all;
        for (const std::u16string& write : Writes) {
            all += write;
        }
        return all;
    }
};

TEST(ConsoleBuffer, WritesWholeLinesAsUtf16) {
    TConsole console;
    {
        TConsoleBuffer buffer(console.Writer());
        std::ostream out(&buffer);
        out << "#1: 合計 2590円\n"
            << "・Alpha" << std::flush;
        EXPECT_EQ(console.Text(), u"#1: 合計 2590円\n・Alpha");
        // A character cut between two writes reaches the console whole.
        out << "\xE3\x83" << std::flush;
        EXPECT_EQ(console.Text(), u"#1: 合計 2590円\n・Alpha");
        out << "\xBB\r\n" << std::flush;
        EXPECT_EQ(console.Text(), u"#1: 合計 2590円\n・Alpha・\r\n");
        out << "\xE3";
    }
    // What is left when the buffer goes is written, a cut character as U+FFFD.
    EXPECT_EQ(console.Text(), u"#1: 合計 2590円\n・Alpha・\r\n\uFFFD");
}

TEST(ConsoleBuffer, ShiftJisTextShowsAsTheUtf8OutputDoes) {
    TConsole console;
    TConsoleBuffer buffer(console.Writer());
    std::ostream out(&buffer);
    out << "a" << std::flush;
    DeclareShiftJis(out);
    // 表示パック  \600, with the lead byte of "パ" held back until its trail byte comes.
    out << "\225\\\216\246\203" << std::flush;
    EXPECT_EQ(console.Text(), u"a表示");
    out << "p\203b\203N  \\600\n\375" << std::flush;
    EXPECT_EQ(console.Text(), u"a表示パック  ¥600\n\uFFFD");
}

TEST(ConsoleBuffer, ARefusedWriteFailsTheStream) {
    TConsole console;
    console.Refuse = true;
    TConsoleBuffer buffer(console.Writer());
    std::ostream out(&buffer);
    out << "line\n";
    out.flush();
    EXPECT_FALSE(out);

    // A stream without a console buffer takes bytes as they are.
    std::ostringstream plain;
    DeclareShiftJis(plain);
    plain << "\225\\";
    EXPECT_EQ(plain.str(), "\225\\");
}

} // namespace
} // namespace morilo::cli
