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
#include <memory>
#include <sys/stat.h>
#include <thread>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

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
#if !defined(_WIN32)
// Standard input replaced by another open file for the life of the object, as a shell's
// redirection or pipe sets it for a script.
class TStandardInputFrom {
public:
    explicit TStandardInputFrom(int fd) : Saved(::dup(STDIN_FILENO)) {
        EXPECT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
        ::close(fd);
    }
    ~TStandardInputFrom() {
        ::dup2(Saved, STDIN_FILENO);
        ::close(Saved);
    }
    TStandardInputFrom(const TStandardInputFrom&) = delete;
    TStandardInputFrom& operator=(const TStandardInputFrom&) = delete;

private:
    int Saved;
};
#endif

TEST(TextLines, HostileFilesEndAtTheSizeLimit) {
    test::TScratchDir dir;
    const std::string tooLarge = FileHead + "%" + CannotOpen + FileTooLargeReason;
    // A sparse file says its size at once: refused before a byte is read.
    const std::string huge = dir.File("huge.txt");
    std::filesystem::resize_file(dir.Write("huge.txt", ""), MaxFileBytes + 1);
    const std::string limitSized = dir.File("limit.txt");
    std::filesystem::resize_file(dir.Write("limit.txt", ""), 1000);
#if !defined(_WIN32)
    std::signal(SIGPIPE, SIG_IGN); // a writer outlived by its reader gets an error instead
#endif
    enum class TInput { Path, StdinFile, StdinPipe };
    struct TCase {
        const char* What;
        TInput Input;
        std::string Path; // the file, or what standard input is opened from
        size_t Limit;
        std::string PipeBytes; // written into standard input's pipe while it is read
        std::string Expected;  // the content, or the error with % for the name
        bool Fails;
    };
    const std::vector<TCase> cases = {
        {"a file larger than the limit", TInput::Path, huge, MaxFileBytes, "", tooLarge, true},
        {"a file one byte over", TInput::Path, limitSized, 999, "", tooLarge, true},
        {"a file of the limit", TInput::Path, limitSized, 1000, "", std::string(1000, '\0'), false},
#if !defined(_WIN32) // what a script hands over as /dev/stdin
        {"standard input from a file", TInput::StdinFile, limitSized, 1000, "",
         std::string(1000, '\0'), false},
        {"standard input from an endless device", TInput::StdinFile, "/dev/zero", 100000, "",
         tooLarge, true},
        {"standard input from an empty device", TInput::StdinFile, "/dev/null", 10, "", "", false},
        {"standard input from a pipe one byte over", TInput::StdinPipe, "", 70000,
         std::string(70001, 'x'), tooLarge, true},
        {"standard input from a pipe of the limit", TInput::StdinPipe, "", 70000,
         std::string(70000, 'x'), std::string(70000, 'x'), false},
#endif
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string path = c.Path;
#if !defined(_WIN32)
        std::unique_ptr<TStandardInputFrom> input;
        std::thread writer;
        if (c.Input == TInput::StdinFile) {
            input = std::make_unique<TStandardInputFrom>(::open(c.Path.c_str(), O_RDONLY));
            path = "/dev/stdin";
        } else if (c.Input == TInput::StdinPipe) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            input = std::make_unique<TStandardInputFrom>(ends[0]);
            path = "/dev/stdin";
            writer = std::thread([&c, end = ends[1]] {
                // The writer ends when the reader stops early: the pipe is then closed.
                const ssize_t written = ::write(end, c.PipeBytes.data(), c.PipeBytes.size());
                static_cast<void>(written);
                ::close(end);
            });
        }
#endif
        try {
            const std::string content = ReadWholeFile(path, c.Limit);
            EXPECT_FALSE(c.Fails);
            EXPECT_EQ(content, c.Expected);
        } catch (const EFOpenError& error) {
            EXPECT_TRUE(c.Fails) << error.what();
            std::string expected = c.Expected;
            expected.replace(expected.find('%'), 1, path);
            EXPECT_EQ(error.Message(), expected);
        }
#if !defined(_WIN32)
        // Standard input is restored, and the pipe's read end closed, before the writer is
        // waited for.
        input.reset();
        if (writer.joinable())
            writer.join();
#endif
    }
}

#if !defined(_WIN32) // named pipes, devices and sockets of the POSIX kind
// Opening a named pipe waits for a writer, perhaps forever, and a device may never end:
// each is refused with its reason before it is opened (a hang here is the fault).
TEST(TextLines, NamedPipesDevicesAndSocketsAreRefusedBeforeOpening) {
    // Standard input may be any of these and would then be read: here it is a pipe of its own.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[1]);
    const TStandardInputFrom input(ends[0]);
    test::TScratchDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dir.File("link-to-fifo"));
    const std::string socketPath = dir.File("socket");
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const struct {
        const char* What;
        std::string Path;
        const char* Reason;
    } cases[] = {
        {"a named pipe without a writer", fifo, NamedPipeReason},
        {"a link to a named pipe", dir.File("link-to-fifo"), NamedPipeReason},
        {"an endless device", "/dev/zero", DeviceReason},
        {"a socket", socketPath, SocketReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ReadWholeFile(c.Path);
            ADD_FAILURE() << "read";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message(), FileHead + c.Path + CannotOpen + c.Reason);
        }
    }
    ::close(server);
}
#endif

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
