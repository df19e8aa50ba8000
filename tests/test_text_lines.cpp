// Reading a file into lines, the file errors and the executable's folder.

#include "ScratchDir.h"
#include "TestSupport.h"
#include "text/Errors.h"
#include "text/ExecutableFolder.h"
#include "text/FilePath.h"
#include "text/TextLines.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace morilo {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAtEveryKindOfLineEnd) {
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
        SCOPED_TRACE(::testing::PrintToString(c.Text));
        EXPECT_EQ(SplitTextLines(c.Text), c.Expected);
    }
}

TEST(TextLines, ReadsFixtureBytesUnchanged) {
    const Lines lines = ReadTextFileLines(test::FixturePath("sjis-names.txt"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "S,100,999,0,\"\203\\\203j\201[\225\\\216\246\203l\203b\203g\","
                        "300,\203\\"); // ソニー表示ネット, ソ
    EXPECT_EQ(ReadWholeFile(test::FixturePath("example.txt")).substr(0, 21),
              "; example catalogue\r\n");
}

// "ファイル \"", "\" は開けません。", "\" を作成できません。"
const std::string FileHead = "\203t\203@\203C\203\213 \"";
const std::string CannotOpen = "\" \202\315\212J\202\257\202\334\202\271\202\361\201B";
const std::string CannotCreate =
    "\" \202\360\215\354\220\254\202\305\202\253\202\334\202\271\202\361\201B";

TEST(TextLines, UnreadableFilesRaiseTheOpenErrorWithTheSystemReason) {
    const std::string missing = test::FixturePath("no-such-file.txt");
    try {
        ReadWholeFile(missing);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EFOpenError& error) {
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

// Files that no one means as a catalogue or selection: reading stops at the limit, whatever
// the source, and ends with the open error whose reason says so.
TEST(TextLines, HostileFilesEndAtTheSizeLimit) {
    test::TScratchDir dir;
    const std::string tooLarge = FileHead + "%" + CannotOpen + FileTooLargeReason;
    // A sparse file says its size at once: refused before a byte is read.
    const std::string huge = dir.File("huge.txt");
    std::filesystem::resize_file(dir.Write("huge.txt", ""), MaxFileBytes + 1);
    const std::string limitSized = dir.File("limit.txt");
    std::filesystem::resize_file(dir.Write("limit.txt", ""), 1000);
#if !defined(_WIN32)
    // A pipe has no size: its bytes are counted as they come.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN); // a writer outlived by its reader gets an error instead
#endif
    struct TCase {
        const char* What;
        std::string Path;
        size_t Limit;
        std::string PipeBytes; // written into the pipe while it is read
        std::string Expected;  // the content, or the error with % for the name
        bool Fails;
    };
    const std::vector<TCase> cases = {
        {"a file larger than the limit", huge, MaxFileBytes, "", tooLarge, true},
        {"a file one byte over", limitSized, 999, "", tooLarge, true},
        {"a file of the limit", limitSized, 1000, "", std::string(1000, '\0'), false},
#if !defined(_WIN32) // devices and named pipes of the POSIX kind
        {"an endless device", "/dev/zero", MaxFileBytes, "", tooLarge, true},
        {"an endless device, small limit", "/dev/zero", 100000, "", tooLarge, true},
        {"an empty device", "/dev/null", 10, "", "", false},
        {"a pipe one byte over", fifo, 70000, std::string(70001, 'x'), tooLarge, true},
        {"a pipe of the limit", fifo, 70000, std::string(70000, 'x'), std::string(70000, 'x'),
         false},
#endif
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::thread writer;
        if (!c.PipeBytes.empty()) {
            writer = std::thread([&] {
                // The writer ends when the reader closes the pipe early.
                std::FILE* pipe = std::fopen(c.Path.c_str(), "wb");
                ASSERT_NE(pipe, nullptr);
                std::fwrite(c.PipeBytes.data(), 1, c.PipeBytes.size(), pipe);
                std::fclose(pipe);
            });
        }
        try {
            const std::string content = ReadWholeFile(c.Path, c.Limit);
            EXPECT_FALSE(c.Fails);
            EXPECT_EQ(content, c.Expected);
        } catch (const EFOpenError& error) {
            EXPECT_TRUE(c.Fails) << error.what();
            std::string expected = c.Expected;
            expected.replace(expected.find('%'), 1, c.Path);
            EXPECT_EQ(error.Message(), expected);
        }
        if (writer.joinable()) {
            writer.join();
        }
    }
}

TEST(TextLines, CreateErrorText) {
    EXPECT_EQ(std::string(EFCreateError("/x/sel.txt", "Permission denied").what()),
              FileHead + "/x/sel.txt" + CannotCreate + "Permission denied");
    EXPECT_FALSE(SystemErrorReason(ENOENT).empty());
}

// Windows reads a byte-string path in its ANSI code page, which lacks most of these (the
// Korean and Greek ones are missing from code page 932 as well): every path is UTF-8 there.
TEST(TextLines, OpensAPathInAnyScript) {
    test::TScratchDir dir;
    const std::string folder = PathToString(dir.Path) + "/モリロ-한글-Ωμ";
    std::filesystem::create_directory(PathFromString(folder));
    const std::string file = folder + "/カタログ.txt";
    std::ofstream(PathFromString(file), std::ios::binary) << "; x\r\nS,1\r\n";
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromString(file)));
    EXPECT_FALSE(std::filesystem::is_regular_file(PathFromString(folder)));
    EXPECT_EQ(ReadTextFileLines(file), (Lines{"; x", "S,1"}));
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
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
#if defined(_WIN32)
    const char* program = "test_text_lines.exe";
#else
    const char* program = "test_text_lines";
#endif
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromString(JoinPath(folder, program))));
}

TEST(ExecutableFolder, JoinPathAddsOneSeparator) {
#if defined(_WIN32)
    EXPECT_EQ(JoinPath("C:\\Morilo", "morilo.txt"), "C:\\Morilo\\morilo.txt");
    EXPECT_EQ(JoinPath("C:/Morilo/", "morilo.txt"), "C:/Morilo/morilo.txt");
    EXPECT_EQ(JoinPath("C:\\", "morilo.txt"), "C:\\morilo.txt");
#else
    EXPECT_EQ(JoinPath("/opt/morilo", "morilo.txt"), "/opt/morilo/morilo.txt");
    EXPECT_EQ(JoinPath("/", "morilo.txt"), "/morilo.txt");
    EXPECT_EQ(JoinPath(".", "sel.txt"), "./sel.txt");
#endif
}

} // namespace
} // namespace morilo
