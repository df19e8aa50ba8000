// Reading a file into lines, the file errors and the executable's folder.

#include "Errors.h"
#include "ExecutableFolder.h"
#include "FilePath.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "TextLines.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAtEveryKindOfLineEnd) {
    // A line end closes a line and opens none, so "a" and "a\r" both give one line, while "\n\n"
    // gives two empty ones. In "a\r\r\nb" the first CR stands alone and the CR LF after it counts
    // once. A NUL is ordinary data here, which is why that text is given with its length.
    const struct {
        std::string Text;
        Lines Expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r", {"a"}},
        {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
        {"\203\\\r\n\225\\", {"\203\\", "\225\\"}}, // double-byte characters stay whole
    };
    for (const auto& c : cases) {
        // Names the failing case, with its control characters shown as escapes.
        SCOPED_TRACE(::testing::PrintToString(c.Text));
        EXPECT_EQ(SplitTextLines(c.Text), c.Expected);
    }
}

TEST(TextLines, ReadsFixtureBytesUnchanged) {
    const Lines lines = ReadTextFileLines(test::FixturePath("sjis-names.txt"));
    // Stops the test if lines are missing, since lines[1] would then be out of range.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "S,100,999,0,\"\203\\\203j\201[\225\\\216\246\203l\203b\203g\","
                        "300,\203\\"); // ソニー表示ネット, ソ
    // The header has 19 characters, and CR LF makes 21: the line end must arrive as two bytes.
    EXPECT_EQ(ReadWholeFile(test::FixturePath("example.txt")).substr(0, 21),
              "; example catalogue\r\n");
}

// "ファイル \"", "\" は開けません。", "\" を作成できません。"
const std::string FileHead = "\203t\203@\203C\203\213 \"";
// Starts with the quote that closes the file name. The full message is FileHead, the name, this
// text and the reason.
const std::string CannotOpen = "\" \202\315\212J\202\257\202\334\202\271\202\361\201B";
const std::string CannotCreate =
    "\" \202\360\215\354\220\254\202\305\202\253\202\334\202\271\202\361\201B";

TEST(TextLines, UnreadableFilesRaiseTheOpenErrorWithTheSystemReason) {
    const std::string missing = test::FixturePath("no-such-file.txt");
    try {
        ReadWholeFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EFOpenError& error) {
        // The reason for a missing file is known, so the whole message is compared. For the folder
        // below only the part before the reason is.
        EXPECT_EQ(std::string(error.what()),
                  FileHead + missing + CannotOpen + SystemErrorReason(ENOENT));
    }
    const std::string folder = std::string(MORILO_FIXTURE_DIR);
    try {
        ReadTextFileLines(folder);
        ADD_FAILURE() << "no error for a folder";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(FileHead + folder + CannotOpen, 0), 0u);
    }
}

TEST(TextLines, CreateErrorText) {
    // The error is built directly, so no file is touched.
    EXPECT_EQ(std::string(EFCreateError("/x/sel.txt", "Permission denied").what()),
              FileHead + "/x/sel.txt" + CannotCreate + "Permission denied");
    // The comparisons with SystemErrorReason() would hold even if it returned nothing, as both
    // sides would lack the reason.
    EXPECT_FALSE(SystemErrorReason(ENOENT).empty());
}

TEST(TextLines, FileExistsOnlyForFiles) {
    EXPECT_TRUE(FileExists(test::FixturePath("example.txt")));
    EXPECT_FALSE(FileExists(test::FixturePath("no-such-file.txt")));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(FileExists(MORILO_FIXTURE_DIR));
    EXPECT_FALSE(FileExists(""));
}

// Windows reads a byte-string path in its ANSI code page, which lacks most of these (the
// Korean and Greek ones are missing from code page 932 as well): every path is UTF-8 there.
TEST(TextLines, OpensAPathInAnyScript) {
    test::TScratchDir dir;
    const std::string folder = PathToString(dir.Path) + "/モリロ-한글-Ωμ";
    std::filesystem::create_directory(PathFromString(folder));
    const std::string file = folder + "/カタログ.txt";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before it is read. Binary mode keeps CR LF as it is.
    std::ofstream(PathFromString(file), std::ios::binary) << "; x\r\nS,1\r\n";
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ(ReadTextFileLines(file), (Lines{"; x", "S,1"}));
    // Converting to a path and back must return the same text, separators included.
    EXPECT_EQ(PathToString(PathFromString(file)), file);
    try {
        ReadWholeFile(folder);
        ADD_FAILURE() << "no error for a folder";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  FileHead + folder + CannotOpen + SystemErrorReason(EISDIR));
    }
}

TEST(ExecutableFolder, HoldsTheRunningTestProgram) {
    const std::string folder = ExecutableFolder();
    // Calling back() on an empty string is undefined, so the test stops here first.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
#if defined(_WIN32)
    EXPECT_TRUE(FileExists(JoinPath(folder, "test_textlines.exe")));
#else
    // Tied to the name of the built test program, and must change along with it.
    EXPECT_TRUE(FileExists(JoinPath(folder, "test_textlines")));
#endif
}

TEST(ExecutableFolder, JoinPathAddsOneSeparator) {
#if defined(_WIN32)
    EXPECT_EQ(JoinPath("C:\\Morilo", "morilo.txt"), "C:\\Morilo\\morilo.txt");
    // A forward slash at the end also counts as a separator on Windows, so no backslash is added.
    EXPECT_EQ(JoinPath("C:/Morilo/", "morilo.txt"), "C:/Morilo/morilo.txt");
    EXPECT_EQ(JoinPath("C:\\", "morilo.txt"), "C:\\morilo.txt");
#else
    EXPECT_EQ(JoinPath("/opt/morilo", "morilo.txt"), "/opt/morilo/morilo.txt");
    // The root already ends in its separator, and a second one would give "//morilo.txt".
    EXPECT_EQ(JoinPath("/", "morilo.txt"), "/morilo.txt");
    EXPECT_EQ(JoinPath(".", "sel.txt"), "./sel.txt");
#endif
}

} // namespace
} // namespace morilo
