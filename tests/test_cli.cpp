// morilo-cli run as a program: its streams, encodings and exit statuses.

#include "ScratchDir.h"
#include "TestSupport.h"
#include "text/Cp932.h"
#include "text/FilePath.h"
#include "text/TextLines.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace morilo {
namespace {

using Args = std::vector<std::string>;

#if defined(_WIN32)
// Starts the built morilo-cli as a child process and checks its exit status and the exact bytes of
// its two output streams. Most tests call Cli, which goes through RunProgram to the platform's
// Execute; that redirects the streams into temporary files, which RunProgram reads into a TRun and
// removes. RunOnTerminal is the POSIX counterpart that puts one stream on a pseudo-terminal
// instead. Expected texts are shared constants or come from the loader run inside the test, and
// MaskElapsed takes out the one part of the report that changes between runs.
const std::string ProgramSuffix = ".exe";
#else
const std::string ProgramSuffix;
#endif

// What one run left behind. Out and Err hold raw bytes, so an expected text must be in the
// encoding the run was asked for. Status stays -1 when the program could not be started or, on
// POSIX, did not end by exiting.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

#if defined(_WIN32)

// One argument as the C run-time's parser reads it back: in quotes when it holds a blank or
// a quote, with the backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& argument) {
    // An empty argument goes on to the quoting below, because unquoted it would vanish from the
    // command line and the program would see one argument fewer.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        // Backslashes are only counted here, since what they mean depends on the character that
        // follows the run.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1: the pairs read back as n backslashes and the
        // odd one escapes the quote, so one backslash and a quote are written as three backslashes
        // and a quote. Before another character the run is written as it stands.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // A run at the very end stands before the closing quote, so it is doubled too; otherwise an
    // argument such as "C:\my dir\" would escape that quote and swallow the next argument.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Opens path for writing, emptied if it exists, through a handle that a child may inherit. The
// TRUE in the security attributes works only together with the TRUE that Execute passes to
// CreateProcessW for inheriting handles. The caller closes the handle.
HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
    // FILE_SHARE_DELETE: Wine may close the child's copy of the handle a little after the
    // child has ended, and the file is removed at once.
    return CreateFileW(WideString(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &security,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program's exit status, its output in the files; -1 when it does not start.
int Execute(const std::string& program, const Args& args, const std::string& cwd,
            const std::string& outPath, const std::string& errPath) {
    // CreateProcessW gets no application name, so the first item of the command line both selects
    // the executable and becomes the child's argv[0]. A path with blanks would be split without
    // the quoting.
    std::wstring commandLine = QuoteArgument(WideString(program));
    for (const std::string& arg : args) {
        commandLine += L" " + QuoteArgument(WideString(arg));
    }
    const HANDLE out = InheritableFile(outPath);
    const HANDLE err = InheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag the child takes all three standard handles from the structure. The invalid
    // input handle means that the child has no standard input to wait on.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                       nullptr, WideString(cwd).c_str(), &startup, &process);
    // The parent's copies are closed whether or not the child started; a started child holds its
    // own inherited ones.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        return -1;
    }
    // The output files are complete only once the process has ended, so this wait must come before
    // RunProgram reads them. The exit code, too, is final only then.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(status);
}

#else

// Makes one shell word of any text. Inside single quotes the shell treats nothing specially except
// the quote itself, which is written by closing the quotes, adding an escaped quote and opening
// them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The program's exit status, its output in the files, run by the shell after shellPrefix.
int Execute(const std::string& program, const Args& args, const std::string& cwd,
            const std::string& outPath, const std::string& errPath,
            const std::string& shellPrefix) {
    // The prefix comes first so that its exports and limits are in force when the program starts.
    // With "&&" the program does not run when cwd cannot be entered, and the status is then that
    // of the failed cd.
    std::string command = shellPrefix + "cd " + Quote(cwd) + " && " + Quote(program);
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    // The redirections belong to the program alone and are opened after the cd, so a relative
    // output path would land in cwd. What the prefix or the cd prints goes to the test's own
    // streams, not into the capture.
    command += " >" + Quote(outPath) + " 2>" + Quote(errPath);
    // std::system returns a wait status, not an exit status, so it has to be unpacked before it
    // can be compared with the expected 0, 1 or 2.
    const int raw = std::system(("(" + command + ")").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#endif

// Runs the program in folder cwd. shellPrefix (POSIX only) runs in the shell before the
// program; stdoutTarget replaces the capture of standard output.
TRun RunProgram(const std::string& program, const Args& args, const std::string& cwd,
                const std::string& shellPrefix = "", const std::string& stdoutTarget = "") {
    // The process id keeps test programs that run at the same time apart, and the counter keeps
    // the runs of one program apart, so that no run reads another's capture.
    static int counter = 0;
    const auto capture =
        std::filesystem::temp_directory_path() /
        ("morilo-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string outPath = capture.string() + ".out";
    const std::string errPath = capture.string() + ".err";
    TRun run;
#if defined(_WIN32)
    // This platform's Execute takes no prefix. A test that passes one fails here instead of
    // running without the environment or limit it relies on.
    EXPECT_EQ(shellPrefix, "") << "no shell on Windows";
    run.Status =
        Execute(program, args, cwd, stdoutTarget.empty() ? outPath : stdoutTarget, errPath);
#else
    run.Status = Execute(program, args, cwd, stdoutTarget.empty() ? outPath : stdoutTarget, errPath,
                         shellPrefix);
#endif
    // When stdoutTarget is given, nothing was written to outPath, so only Status and Err describe
    // the run.
    run.Out = test::ReadBytes(outPath);
    run.Err = test::ReadBytes(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// The default working folder is the fixture folder, so a test may name a fixture by its bare file
// name. A relative path in args is looked up in cwd, not in the folder of the test program.
TRun Cli(const Args& args, const std::string& cwd = MORILO_FIXTURE_DIR) {
    return RunProgram(test::BinPath("morilo-cli" + ProgramSuffix), args, cwd);
}

std::string Fixture(const std::string& name) {
    return test::FixturePath(name);
}

// The elapsed-time digits vary from run to run: "Elapsed time: 12ms." becomes
// "Elapsed time: Nms.". Answers the text unchanged when no such line is there.
std::string MaskElapsed(const std::string& text) {
    // The leading line feed ties the match to the start of a line; an elapsed-time line at the
    // very beginning of the output would not be masked.
    const std::string head = "\nElapsed time: ";
    const size_t start = text.find(head);
    if (start == std::string::npos) {
        return text;
    }
    size_t end = start + head.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    // Without a digit, or with anything but "ms." and a line feed after the digits, the text stays
    // unmasked. A comparison with an expected report then fails and shows the malformed line; a CR
    // before the line feed counts as malformed too.
    if (end == start + head.size() || text.compare(end, 4, "ms.\n") != 0) {
        return text;
    }
    return text.substr(0, start + head.size()) + "N" + text.substr(end);
}

// The text's last line without its line feed, used where the log or messages before it do not
// matter. One final line feed is ignored, so for "a\nb\n" the end is 3, the search back from 2
// finds the feed at 1, and the answer is "b". A text without an inner line feed is answered whole,
// less its final one.
std::string LastLine(const std::string& text) {
    const size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos || start >= end ? 0 : start + 1,
                       end - (start == std::string::npos || start >= end ? 0 : start + 1));
}

// The whole standard error of a successful run on example.txt. Tests append a message to it when
// the run fails after this point; a run that stops earlier lacks "ready." or more and spells out
// its own shorter log.
const std::string ExampleLog = "read start.\n; example catalogue\ndone.\nready.\n";

// The four results of 101, 102, 201 and 202 on the example catalogue.
const std::string ExampleReport = "Calculating...\n"
                                  "Elapsed time: Nms.\n"
                                  "Sorting...\n"
                                  "Total Results: 4.\n"
                                  "\n"
                                  "#3: 合計 2890円\n"
                                  "・Alpha Net 基本料金 390円\n"
                                  "・Bundle 2500円 4個(101 102 201 202 )\n"
                                  "\n"
                                  "#3: 合計 2890円\n"
                                  "・Alpha Net 基本料金 390円\n"
                                  "・PickThree 2000円 3個(101 201 202 )\n"
                                  "・102ch NewsTwo 500円\n"
                                  "\n"
                                  "#2: 合計 2690円\n"
                                  "・Alpha Net 基本料金 390円\n"
                                  "・NewsPack 700円 2個(101 102 )\n"
                                  "・201ch MovieMax 1200円\n"
                                  "・202ch MovieClassic 400円\n"
                                  "\n"
                                  "#1: 合計 2590円\n"
                                  "・Alpha Net 基本料金 390円\n"
                                  "・NewsPack 700円 2個(101 102 )\n"
                                  "・MoviePack 1500円 2個(201 202 )\n"
                                  "\n";

TEST(MoriloCli, CalculatesWantedChannels) {
    const TRun run = Cli({"--catalogue", Fixture("example.txt"), "--want", "101,102,201,202"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(MaskElapsed(run.Out), ExampleReport);
    EXPECT_EQ(run.Err, ExampleLog);
    // If the program itself printed "Nms.", the comparison above would still pass. This one
    // requires that masking changed something, so real digits were there.
    EXPECT_NE(MaskElapsed(run.Out), run.Out) << "no elapsed-time line with digits";
}

TEST(MoriloCli, ReadsTheSelectionFileBesideTheCatalogueOrTheOneGiven) {
    test::TScratchDir dir;
    std::filesystem::copy_file(Fixture("example.txt"), dir.Path / "cat.txt");
    dir.Write("sel.txt", "101\r\n102\r\n201\r\n202\r\n");
    dir.Write("other.txt", "101\n102\n");

    // Cli runs in the fixture folder here, so sel.txt can be found only through the catalogue's
    // own folder. Its CR LF line ends must not become part of the numbers.
    TRun run = Cli({"--catalogue", dir.File("cat.txt")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(MaskElapsed(run.Out), ExampleReport);

    // A relative catalogue path finds "sel.txt" in the working folder.
    run = Cli({"--catalogue", "cat.txt", "--limit", "1"}, dir.Path.string());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("#1: 合計 2590円\n"), std::string::npos) << run.Out;

    // sel.txt lies in the same folder and names four channels, so the single result shows that the
    // given file replaces it. The total of 1090 is the basic charge of 390 plus the 700 of
    // NewsPack, which covers 101 and 102.
    run = Cli({"--catalogue", "cat.txt", "--selection", "other.txt"}, dir.Path.string());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Total Results: 1.\n\n#1: 合計 1090円\n"), std::string::npos) << run.Out;
}

TEST(MoriloCli, DefaultCatalogueIsBesideTheProgramAndNamedByItsFullPath) {
    test::TScratchDir dir;
    const auto program = dir.Path / ("morilo-cli" + ProgramSuffix);
    // The program is copied into a folder of its own because the default catalogue is looked for
    // beside the executable, and this way the test decides what lies there.
    std::filesystem::copy_file(test::BinPath("morilo-cli" + ProgramSuffix), program);
    std::filesystem::copy_file(Fixture("example-with-problems.txt"), dir.Path / "morilo.txt");
    dir.Write("sel.txt", "1301\r\n");
    // The messages name the catalogue by its resolved path, so the expected name is resolved as
    // well; the temporary folder may be reached through a symbolic link.
    const std::string catalogue = std::filesystem::canonical(dir.Path / "morilo.txt").string();

    // The expected messages come from the loader itself, called here with the same lines. The test
    // therefore checks how the program names the catalogue and passes the messages on, not how
    // they are worded. The path goes in as Shift-JIS, like the rest of a message, and each line is
    // turned into UTF-8 as the program's output is.
    test::TRecordingLogger messages;
    test::LoadCatalogue(ReadTextFileLines(Fixture("example-with-problems.txt")), messages,
                        Utf8ToCp932(catalogue));
    // With no messages the comparison below would say nothing about the catalogue's name.
    ASSERT_FALSE(messages.Lines.empty());
    std::string expectedErr = "read start.\n";
    for (const std::string& line : messages.Lines) {
        expectedErr += Cp932ToUtf8(line) + "\n";
    }
    expectedErr += "; example catalogue\ndone.\nready.\n";

    // The root folder as working folder shows that neither file is looked for there.
    const TRun run = RunProgram(program.string(), {}, "/");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, expectedErr);
    EXPECT_NE(run.Out.find("・301ch Cartoons 300円"), std::string::npos) << run.Out;
}

TEST(MoriloCli, LoaderMessagesNameTheCatalogueAsGiven) {
    test::TRecordingLogger messages;
    test::LoadFixture("example-with-problems.txt", messages);
    std::string expectedErr = "read start.\n";
    for (const std::string& line : messages.Lines) {
        expectedErr += line + "\n";
    }
    expectedErr += "; example catalogue\ndone.\nready.\n";

    // The bare name resolves in the fixture folder that Cli runs in, and the messages must carry
    // it in that form instead of the full path that the default catalogue gets.
    const TRun run = Cli({"--catalogue", "example-with-problems.txt", "--want", "101"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, expectedErr);
}

// A path argument in UTF-8 is named by its Shift-JIS form inside the Shift-JIS messages, so
// it reads as typed in UTF-8 output and as Shift-JIS in Shift-JIS output.
TEST(MoriloCli, MessagesShowAJapaneseFolderNameAsTyped) {
    // The Japanese name is the point of the test. The process id keeps simultaneous runs apart,
    // and a folder left by an earlier process with the same number is accepted, since existing
    // folders are no error and the copy overwrites.
    const std::string folder = PathToString(std::filesystem::temp_directory_path()) + "/" +
                               "モリロ試験-" + std::to_string(::getpid());
    std::filesystem::create_directories(PathFromString(folder));
    std::filesystem::copy_file(PathFromString(Fixture("example-with-problems.txt")),
                               PathFromString(folder + "/morilo.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string catalogue = folder + "/morilo.txt";

    const TRun utf8 = Cli({"--catalogue", catalogue, "--want", "101"});
    EXPECT_EQ(utf8.Status, 0);
    EXPECT_NE(utf8.Err.find("\n" + test::ShownPath(catalogue) +
                            "(20): Ch1102\"NewsTwo\": link field should be 102!\n"),
              std::string::npos)
        << utf8.Err;

    // The stream now holds Shift-JIS bytes, so the path is searched for in that encoding.
    const TRun sjis = Cli({"--catalogue", catalogue, "--want", "101", "--encoding", "shift_jis"});
    EXPECT_EQ(sjis.Status, 0);
    EXPECT_NE(sjis.Err.find(Utf8ToCp932(catalogue) + "(20): "), std::string::npos);

    const TRun missing = Cli({"--catalogue", folder + "/none.txt", "--want", "101"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(LastLine(missing.Err).find("\"" + test::ShownPath(folder) + "/none.txt\""),
              std::string::npos)
        << missing.Err;

    // The selection beside the catalogue, then one given in a Japanese-named folder, from
    // the folder itself (a relative path) and by its full path.
    std::ofstream(PathFromString(folder + "/sel.txt"), std::ios::binary) << "101\r\n102\r\n";
    std::filesystem::create_directories(PathFromString(folder + "/選択"));
    // The second byte of ソ in Shift-JIS is 0x5C, the backslash. A path taken apart as Shift-JIS
    // bytes would be split inside this character, which makes it a telling file name.
    std::ofstream(PathFromString(folder + "/選択/ソ.txt"), std::ios::binary) << "201\r\n";
    TRun run = Cli({"--catalogue", catalogue, "--limit", "1"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("・NewsPack 700円 2個(101 102 )\n"), std::string::npos) << run.Out;
    for (const auto& [selection, cwd] :
         {std::pair{std::string("選択/ソ.txt"), folder},
          std::pair{folder + "/選択/ソ.txt", std::string(MORILO_FIXTURE_DIR)}}) {
        run = Cli({"--catalogue", catalogue, "--selection", selection, "--limit", "1"}, cwd);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // sel.txt beside the catalogue names 101 and 102, the given file only 201. The MovieMax
        // line therefore shows which of the two was read.
        EXPECT_NE(run.Out.find("・201ch MovieMax 1200円\n"), std::string::npos) << selection << "\n"
                                                                                << run.Out;
    }
    // Wine may keep the folder as the ended program's working folder for a moment.
    std::error_code error;
    std::filesystem::remove_all(PathFromString(folder), error);
}

// The program's own bytes reach a file unchanged: LF line ends for text and JSON, CR LF
// records for CSV (a text-mode stream on Windows made them CR LF and CR CR LF).
TEST(MoriloCli, EveryFormatKeepsItsLineEnds) {
    for (const char* format : {"text", "json", "csv"}) {
        const TRun run = Cli({"--catalogue", Fixture("example.txt"), "--want", "101,102,201,202",
                              "--format", format});
        EXPECT_EQ(run.Status, 0) << format << run.Err;
        const bool csv = std::string(format) == "csv";
        // Each line feed is judged by the byte before it: CSV needs a CR there, text and JSON must
        // have none. One wrong line end fails with its byte position.
        size_t lineEnds = 0;
        for (size_t at = run.Out.find('\n'); at != std::string::npos;
             at = run.Out.find('\n', at + 1)) {
            ++lineEnds;
            const bool afterCr = at > 0 && run.Out[at - 1] == '\r';
            EXPECT_EQ(afterCr, csv) << format << " line end at byte " << at;
        }
        // An empty output would pass the loop without a single check, so a minimum number of line
        // ends is required.
        EXPECT_GT(lineEnds, 2u) << format;
        EXPECT_EQ(run.Out.find("\r\r"), std::string::npos) << format;
        EXPECT_EQ(run.Err.find('\r'), std::string::npos) << format;
    }
}

// A catalogue saved as UTF-8 with the byte-order mark gives the same log, report and pack
// texts as its Shift-JIS original.
TEST(MoriloCli, Utf8CatalogueWithTheMarkReportsAsTheOriginal) {
    test::TScratchDir shiftJis;
    test::TScratchDir utf8;
    const std::string sample = test::ReadBytes(std::string(MORILO_DATA_DIR) + "/morilo.txt");
    shiftJis.Write("morilo.txt", sample);
    // The same catalogue text in the other encoding, with the three bytes of the mark in front;
    // the sample in the other folder stays as its own bytes.
    utf8.Write("morilo.txt", "\xEF\xBB\xBF" + Cp932ToUtf8(sample));
    for (const Args& arguments : {Args{"--want", "101,1101,1201,1205,1209", "--limit", "3"},
                                  Args{"--want", "101,1101,1201", "--encoding", "shift_jis"},
                                  Args{"--pack-info", "1201"}, Args{"--check"}}) {
        Args withCatalogue = arguments;
        // Each run names the catalogue by the same relative path in its own folder. A message that
        // holds the path is then equal in both runs, and the streams can be compared byte for
        // byte.
        withCatalogue.insert(withCatalogue.end(), {"--catalogue", "morilo.txt"});
        const TRun original = Cli(withCatalogue, shiftJis.Path.string());
        const TRun converted = Cli(withCatalogue, utf8.Path.string());
        // Two runs that fail in the same way would also compare equal, so the original has to
        // succeed.
        EXPECT_EQ(original.Status, 0) << original.Err;
        EXPECT_EQ(MaskElapsed(converted.Out), MaskElapsed(original.Out)) << arguments[0];
        EXPECT_EQ(converted.Err, original.Err) << arguments[0];
        EXPECT_EQ(converted.Status, original.Status);
    }
}

TEST(MoriloCli, PackInfo) {
    TRun run = Cli({"--catalogue", Fixture("example.txt"), "--pack-info", "101"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              "NewsOne [Alpha Net]\n・収録パック・セット\nNewsPack  ¥700\nNews Pack  ¥900\n"
              "PickThree  ¥2000\nBundle  ¥2500\n");
    EXPECT_EQ(run.Err, ExampleLog);

    // The number is read by the integer rules: $4B1 is 1201.
    run = Cli({"--catalogue", Fixture("example.txt"), "--pack-info", "$4B1"});
    EXPECT_EQ(run.Out, "MovieMax [Beta Cable]\n・収録パックなし\n");

    // 150 is a well-formed number that no channel has. The catalogue must be loaded to find that
    // out, so the message comes after the complete log, and standard output stays empty.
    run = Cli({"--catalogue", Fixture("example.txt"), "--pack-info", "150"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, ExampleLog + "morilo-cli: no channel numbered 150\n");
}

TEST(MoriloCli, Utf8OutputShowsTheYenSignAndReplacesUnmappedBytes) {
    TRun run = Cli({"--catalogue", Fixture("cli-sjis.txt"), "--want", "101,102", "--limit", "2"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The cheapest result is #1 and is printed last. Each total is the sum of its lines: 390 + 500
    // + 300 = 1190 for the single channels, 390 + 600 = 990 with the pack.
    EXPECT_EQ(MaskElapsed(run.Out), "Calculating...\nElapsed time: Nms.\nSorting...\n"
                                    "Total Results: 2.\n\n"
                                    "#2: 合計 1190円\n"
                                    "・衛星ソ 基本料金 390円\n"
                                    "・101ch ソフト館 500円\n"
                                    "・102ch 名画\uFFFD座 300円\n"
                                    "\n"
                                    "#1: 合計 990円\n"
                                    "・衛星ソ 基本料金 390円\n"
                                    "・表示パック 600円 2個(101 102 )\n"
                                    "\n");
    // The yen sign stands for a lone byte 0x5C in the catalogue, as the Shift-JIS test below
    // shows. The same byte is also the second half of ソ, which has to come out as that character,
    // so the conversion must go by whole characters.
    EXPECT_EQ(run.Err, "read start.\n; 円マーク¥テスト\ndone.\nready.\n");

    run =
        Cli({"--catalogue", Fixture("cli-sjis.txt"), "--pack-info", "103", "--encoding", "utf-8"});
    EXPECT_EQ(run.Out, "十字\uFFFD [衛星ソ]\n・収録パックなし\n");
}

TEST(MoriloCli, ShiftJisOutputKeepsTheBytes) {
    TRun run = Cli(
        {"--catalogue", Fixture("cli-sjis.txt"), "--pack-info", "101", "--encoding", "shift_jis"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The expected bytes are octal escapes, with "\\" for the byte 0x5C. It occurs inside
    // characters such as ソ and alone as the price sign in "\600", and is written unchanged in both
    // places.
    EXPECT_EQ(run.Out,
              "\203\\\203t\203g\212\331 [\211q\220\257\203\\]\n"        // ソフト館 [衛星ソ]
              "\201E\216\373\230^\203p\203b\203N\201E\203Z\203b\203g\n" // ・収録パック・セット
              "\225\\\216\246\203p\203b\203N  \\600\n");                // 表示パック  \600
    EXPECT_EQ(run.Err, "read start.\n; \211~\203}\201[\203N\\\203e\203X\203g\ndone.\nready.\n");

    run = Cli(
        {"--catalogue", Fixture("cli-sjis.txt"), "--pack-info", "103", "--encoding", "shift_jis"});
    // The byte \375 has no character to stand for it and becomes U+FFFD in UTF-8 output; here it
    // must pass through as it is.
    EXPECT_EQ(run.Out, "\217\\\216\232\375 [\211q\220\257\203\\]\n"
                       "\201E\216\373\230^\203p\203b\203N\202\310\202\265\n"); // 十字<FD>
}

TEST(MoriloCli, Limit) {
    struct TCase {
        const char* Limit;
        int Results;
    };
    // Zero and negative limits print no result, and a limit above the four that exist prints all
    // four. " $3" goes by the integer rules, which take a leading blank and "$" for hexadecimal.
    for (const TCase& c : {TCase{"2", 2}, TCase{"0", 0}, TCase{"-2147483648", 0},
                           TCase{"2147483647", 4}, TCase{" $3", 3}}) {
        const TRun run = Cli({"--catalogue", Fixture("example.txt"), "--want", "101,102,201,202",
                              "--limit", c.Limit});
        EXPECT_EQ(run.Status, 0) << c.Limit << run.Err;
        int headings = 0;
        // A heading is "#" at the start of a line. The first one counts as well, because a blank
        // line stands before it.
        for (size_t at = run.Out.find("\n#"); at != std::string::npos;
             at = run.Out.find("\n#", at + 1)) {
            ++headings;
        }
        EXPECT_EQ(headings, c.Results) << c.Limit;
        // The limit cuts only what is printed; the total still counts all the results found.
        EXPECT_NE(run.Out.find("Total Results: 4.\n\n"), std::string::npos) << c.Limit;
    }
}

TEST(MoriloCli, WithoutALimitSixResultsAreReported) {
    const TRun run = Cli({"--catalogue", test::DataPath("morilo.txt"), "--selection",
                          Fixture("sample-sel-4-variants.txt")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The default limit shows only when there are more results than it lets through, here 20
    // against six.
    EXPECT_NE(run.Out.find("Total Results: 20.\n\n"), std::string::npos) << run.Out;
    int headings = 0;
    for (size_t at = run.Out.find("\n#"); at != std::string::npos;
         at = run.Out.find("\n#", at + 1)) {
        ++headings;
    }
    EXPECT_EQ(headings, 6);
}

TEST(MoriloCli, FailuresEndWithStatusOneAndTheirMessage) {
    test::TScratchDir dir;
    const std::string missing = dir.File("missing.txt");
    // The second line holds the letter O where a digit should be, which is easily misread as 101.
    const std::string badSelection = dir.Write("bad-sel.txt", "101\r\n1O1\r\n");
    // 2^31 variants, one more than a run may search.
    const std::string twinsPath =
        dir.Write("twins.txt", test::CrLfText(test::TwinCatalogueLines(31)));
    // No comma may stand before the first number: an empty item is an error of its own, as the
    // case with "101,,102" shows.
    std::string wantAll;
    for (const int32_t number : test::TwinChannelNumbers(31)) {
        wantAll += (wantAll.empty() ? "" : ",") + std::to_string(number);
    }
    const std::string example = Fixture("example.txt");
#if !defined(_WIN32)
    const std::string fifo = dir.File("fifo");
    // Nothing ever opens the other end of this pipe, so a plain open for reading would block. The
    // test would then hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif

    struct TCase {
        const char* What;
        Args Arguments;
        std::string Out;
        std::string Err; // the whole standard error
    };
    // The expected log shows how far each run gets. An unreadable catalogue stops it after "read
    // start."; a bad selection or --want item after "done." but before "ready."; a bad --limit or
    // --pack-info, or nothing to calculate, after "ready.". Moving one of these checks to another
    // step of the program changes the expected text.
    const std::vector<TCase> cases = {
        {"missing catalogue",
         {"--catalogue", missing},
         "",
         "read start.\nmorilo-cli: ファイル \"" + test::ShownPath(missing) +
             "\" は開けません。No such file or directory\n"},
        {"bad selection line",
         {"--catalogue", example, "--selection", badSelection},
         "",
         "read start.\n; example catalogue\ndone.\nmorilo-cli: '1O1' は整数ではありません\n"},
        {"unreadable selection",
         {"--catalogue", example, "--selection", dir.Path.string()},
         "",
         "read start.\n; example catalogue\ndone.\nmorilo-cli: ファイル \"" +
             test::ShownPath(dir.Path.string()) + "\" は開けません。Is a directory\n"},
        {"bad --want item",
         {"--catalogue", example, "--want", "101,,102"},
         "",
         "read start.\n; example catalogue\ndone.\nmorilo-cli: '' は整数ではありません\n"},
        {"bad --limit",
         {"--catalogue", example, "--want", "101", "--limit", "six"},
         "",
         ExampleLog + "morilo-cli: --limit: 'six' は整数ではありません\n"},
        {"bad --pack-info",
         {"--catalogue", example, "--pack-info", "0x"},
         "",
         ExampleLog + "morilo-cli: --pack-info: '0x' は整数ではありません\n"},
#if !defined(_WIN32) // a device and a named pipe without a writer: refused, never waited on
        {"a device as the catalogue",
         {"--catalogue", "/dev/zero"},
         "",
         "read start.\nmorilo-cli: ファイル \"/dev/zero\" は開けません。Not a regular file (a "
         "device)\n"},
        {"a named pipe as the selection",
         {"--catalogue", example, "--selection", fifo},
         "",
         "read start.\n; example catalogue\ndone.\nmorilo-cli: ファイル \"" + fifo +
             "\" は開けません。Not a regular file (a named pipe)\n"},
#endif
        {"nothing wanted",
         {"--catalogue", example, "--want", "5000"},
         "",
         ExampleLog + "morilo-cli: nothing to calculate: --want names no channel of the "
                      "catalogue\n"},
        {"empty selection file",
         {"--catalogue", example, "--selection", dir.Write("empty.txt", "")},
         "",
         ExampleLog + "morilo-cli: nothing to calculate: the selection file \"" +
             test::ShownPath(dir.File("empty.txt")) +
             "\" names no channel of the catalogue (name the channels with --want N[,N...])\n"},
        {"no selection file",
         {"--catalogue", example, "--selection", dir.File("none.txt")},
         "",
         ExampleLog + "morilo-cli: nothing to calculate: no selection file \"" +
             test::ShownPath(dir.File("none.txt")) +
             "\" (name the channels with --want N[,N...])\n"},
        {"too many variants",
         {"--catalogue", twinsPath, "--want", wantAll},
         "Calculating...\nToo many variants: 2147483648.\n",
         "read start.\n; twins\ndone.\nready.\nmorilo-cli: too many variants\n"},
    };
    // Both streams are compared whole, so an additional line fails as well. Only the run with too
    // many variants has begun its report, which is why it alone expects something on standard
    // output.
    for (const TCase& c : cases) {
        const TRun run = Cli(c.Arguments);
        EXPECT_EQ(run.Status, 1) << c.What;
        EXPECT_EQ(run.Out, c.Out) << c.What;
        EXPECT_EQ(run.Err, c.Err) << c.What;
    }
}

TEST(MoriloCli, UsageErrorsEndWithStatusTwoAndTheUsageLine) {
    // This repeats the program's usage line in full, so a new option has to be added here too.
    const std::string usage =
        "usage: morilo-cli [--catalogue FILE] [--selection FILE | --want "
        "N[,N...]] [--limit N] [--pack-info N] [--encoding utf-8|shift_jis] "
        "[--format text|json|csv] [--jobs N] [--plan] [--current-bill N] [--bom] [--check] "
        "[--where] [--help] [--version]\n";
    struct TCase {
        Args Arguments;
        std::string Problem;
    };
    // Repeats are noticed by the option's name, whichever way the value is attached, so
    // "--limit=1" and "--limit 2" collide. For "--frob=1" the message names the option without its
    // value.
    for (const TCase& c : {
             TCase{{"--frobnicate"}, "unknown option --frobnicate"},
             TCase{{"--want", "101", "--limit"}, "option --limit needs a value"},
             TCase{{"--selection", "s.txt", "--want", "101"},
                   "--selection and --want exclude each other"},
             TCase{{"--encoding", "latin-1"}, "unknown encoding latin-1 (utf-8 or shift_jis)"},
             TCase{{"morilo.txt"}, "unexpected argument morilo.txt"},
             TCase{{"--limit", "1", "--limit", "2"}, "option --limit given twice"},
             TCase{{"--limit=1", "--limit", "2"}, "option --limit given twice"},
             TCase{{"--check=yes"}, "option --check takes no value"},
             TCase{{"--help=x"}, "option --help takes no value"},
             TCase{{"--frob=1"}, "unknown option --frob"},
             TCase{{"-x"}, "unknown option -x"},
         }) {
        const TRun run = Cli(c.Arguments);
        EXPECT_EQ(run.Status, 2) << c.Problem;
        EXPECT_EQ(run.Out, "") << c.Problem;
        // Standard error starts with the message, without "read start.": the arguments are judged
        // before the catalogue is read.
        EXPECT_EQ(run.Err, "morilo-cli: " + c.Problem + "\n" + usage);
    }
}

TEST(MoriloCli, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        // The unknown option after the help option would end with status 2 by itself; the help has
        // to win, with status 0 and a silent standard error.
        const TRun run = Cli({help, "--frobnicate"});
        EXPECT_EQ(run.Status, 0) << help;
        EXPECT_EQ(run.Out.rfind("usage: morilo-cli [--catalogue FILE]", 0), 0u) << run.Out;
        for (const char* option : {"--pack-info N", "--where", "-h, --help", "$XDG_DATA_HOME"}) {
            EXPECT_NE(run.Out.find(option), std::string::npos) << help << " " << option;
        }
        EXPECT_EQ(run.Err, "") << help;
    }

    const TRun version = Cli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.rfind("morilo-cli ", 0), 0u) << version.Out;
    // "morilo-cli " is 11 characters long. From there on, the first character that is neither a
    // digit nor a dot must be the last one of the output, so a bare version number and one line
    // end are all that may follow.
    EXPECT_EQ(version.Out.find_first_not_of("0123456789.", 11), version.Out.size() - 1)
        << version.Out;
}

// The help fits an 80-column terminal, and each option that the usage line names heads a
// line of the help's list.
TEST(MoriloCli, HelpFitsTheTerminalAndExplainsEveryOptionOfTheUsageLine) {
    std::istringstream help(Cli({"--help"}).Out);
    std::string labels;
    for (std::string line; std::getline(help, line);) {
        // The size counts bytes, which equals columns only while the help is ASCII; any multi-byte
        // character would use up more than its width.
        EXPECT_LE(line.size(), 80u) << line;
        // An option's line starts with two blanks and a dash, and its label reaches up to the
        // first three blanks in a row. A line without such a gap is taken whole.
        if (line.starts_with("  -")) {
            labels += line.substr(0, line.find("   ")) + "\n";
        }
    }
    const std::string error = Cli({"--frobnicate"}).Err;
    // The usage line comes from an error message, since the help text is the thing being checked
    // against it.
    const std::string usage = error.substr(error.find("\nusage: "));
    const std::regex option("--[a-z-]+");
    int names = 0;
    for (auto name = std::sregex_iterator(usage.begin(), usage.end(), option);
         name != std::sregex_iterator(); ++name, ++names) {
        // The label may start with a short form and may end with a value, but must fill its line.
        // So "--help" matches "  -h, --help" and "--limit" matches "  --limit N", while a longer
        // option that merely begins with the same letters does not count.
        const std::regex label("(^|\n)  (-[a-z], )?" + name->str() + "( [^\n]*)?\n");
        EXPECT_TRUE(std::regex_search(labels, label)) << name->str() << "\n" << labels;
    }
    // If no option name were found in the usage line, the loop would check nothing.
    EXPECT_GT(names, 0) << usage;
}

#if !defined(_WIN32)
// (A Windows console takes its text through the console API: tools/test_windows.sh looks at
// it under a pseudo-terminal.)

// A run whose standard output or standard error (the one named) is a pseudo-terminal in raw
// mode; the other stream goes to a file. Out and Err are what each received.
TRun RunOnTerminal(const Args& args, bool outIsTerminal) {
    test::TScratchDir dir;
    const std::string redirected = dir.File("redirected");
    std::vector<std::string> argv = {test::BinPath("morilo-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv wants pointers to writable characters, ended by a null pointer. They point into argv,
    // which is complete by now; adding to it later could move the strings and leave the pointers
    // dangling.
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);

    // Raw mode switches off the terminal's own output processing, which would otherwise turn each
    // LF into CR LF and spoil the byte comparisons.
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, &raw, nullptr);
    // The child starts with all three standard streams on the terminal, and one of them is then
    // moved to the file. If execv returns, the start has failed, and _exit ends the copy at once,
    // without running the test program's exit handlers; status 127 then tells of it.
    if (child == 0) {
        const int file = ::open(redirected.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, outIsTerminal ? STDERR_FILENO : STDOUT_FILENO);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    TRun run;
    if (child < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    std::string terminal;
    char buffer[4096];
    for (;;) {
        // The terminal is emptied before the wait for the child. Its buffer is limited, so with
        // the opposite order a child with much to print would block on writing while the parent
        // waits for its end.
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            terminal.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO: the child has closed its side of the terminal
        }
    }
    ::close(master);
    int raw_status = 0;
    ::waitpid(child, &raw_status, 0);
    run.Status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
    (outIsTerminal ? run.Out : run.Err) = terminal;
    (outIsTerminal ? run.Err : run.Out) = test::ReadBytes(redirected);
    return run;
}

// Whether a text holds a control byte that a terminal would act on.
bool HoldsTerminalControl(const std::string& text, bool csv) {
    for (const char c : text) {
        // char may be signed, in which case the bytes of Japanese text would be negative and count
        // as below 0x20. The cast keeps bytes from 0x80 up out of the control range.
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte == '\t' || byte == '\n' || (csv && byte == '\r');
        if ((byte < 0x20 && !allowed) || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// Catalogue text reaches a terminal with its control bytes shown as "?" (tab kept), in every
// encoding and format; the same run into a file or a pipe keeps the bytes.
TEST(MoriloCli, TerminalsGetNoControlBytesFromTheCatalogue) {
    const std::string control = "\x1b]0;TITLE\x07\x1b[31mRED\x7f\tX";
    const std::string shown = "?]0;TITLE??[31mRED?\tX";
    test::TScratchDir dir;
    // The control text stands in the comment, which goes to the log, in channel names and in the
    // pack's name, which goes to the report. Channel 500 belongs to no service, which draws the
    // loader's message that the check case looks for.
    const std::string catalogue =
        dir.Write("ctrl.txt", "; " + control + "\r\nS,1,99,0,Svc,100,S\r\nC,1,\"" + control +
                                  "\",100\r\nC,2,Two,200\r\nC,500,\"" + control + "!\",100\r\n" +
                                  "P,\"" + control + " pack\",150,1,2\r\n");
    // One run seen from both sides: OnOut picks the stream on the terminal, Shown must appear
    // there, and Kept in the stream that goes to the file. Csv lets CR through on the terminal.
    struct TCase {
        const char* What;
        Args Arguments;
        bool OnOut;        // standard output is the terminal, else standard error
        std::string Shown; // on the terminal
        std::string Kept;  // in the redirected stream
        bool Csv = false;
    };
    const Args want = {"--catalogue", catalogue, "--want", "1,2"};
    const auto with = [&](Args more) {
        Args all = want;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<TCase> cases = {
        {"the report", want, true, "・" + shown + " pack 150円", "; " + control + "\n"},
        {"the start-up log", want, false, "; " + shown + "\n", "・" + control + " pack 150円"},
        {"Shift-JIS output", with({"--encoding", "shift_jis"}), true, shown + " pack 150",
         "; " + control},
        {"the loader's messages of a check",
         {"--check", "--catalogue", catalogue},
         true,
         "Ch500\"" + shown + "!\": service not found!",
         ""},
        {"pack membership",
         {"--catalogue", catalogue, "--pack-info", "1"},
         true,
         shown + " [Svc]\n",
         "; " + control},
        {"CSV keeps its record ends", with({"--format", "csv"}), true, "," + shown + " pack,150,",
         "; " + control, true},
        {"JSON", with({"--format", "json"}), true, "\\u001b[31mRED?\\tX pack", ""},
        {"an argument in a usage error", {"--bad\x1b[2J"}, false, "unknown option --bad?[2J", ""},
        {"the paths of --where",
         {"--where", "--catalogue", "/x\x1b[2J/c.txt"},
         true,
         "/x?[2J/c.txt\n/x?[2J/sel.txt\n",
         ""},
        {"a path in a message",
         {"--catalogue", "/none\x1b[2J.txt", "--want", "1"},
         false,
         "\"/none?[2J.txt\"",
         ""},
    };
    for (const TCase& c : cases) {
        const TRun run = RunOnTerminal(c.Arguments, c.OnOut);
        const std::string& terminal = c.OnOut ? run.Out : run.Err;
        const std::string& redirected = c.OnOut ? run.Err : run.Out;
        EXPECT_FALSE(HoldsTerminalControl(terminal, c.Csv)) << c.What << ":\n" << terminal;
        EXPECT_NE(terminal.find(c.Shown), std::string::npos) << c.What << ":\n" << terminal;
        EXPECT_NE(redirected.find(c.Kept), std::string::npos) << c.What << ":\n" << redirected;
        if (c.Csv) {
            // CR is a control byte as well, but the CSV record ends need it, so it has to reach
            // the terminal.
            EXPECT_NE(terminal.find(",false,false\r\n"), std::string::npos) << terminal;
        }
    }
}

#endif

// "--option=value" and "--option value" are one option.
TEST(MoriloCli, AValueMayFollowItsOptionAfterAnEqualsSign) {
    const std::string catalogue = Fixture("example.txt");
    for (const Args& attached : {
             Args{"--catalogue=" + catalogue, "--want=101,201", "--limit=1", "--format=csv",
                  "--jobs=2"},
             Args{"--catalogue=" + catalogue, "--want", "101,201", "--limit=1", "--format", "csv",
                  "--jobs=2"},
         }) {
        // The spelling with separate values is the reference. The outputs are compared without
        // MaskElapsed, which works only for output that does not change from run to run.
        const TRun separate = Cli({"--catalogue", catalogue, "--want", "101,201", "--limit", "1",
                                   "--format", "csv", "--jobs", "2"});
        const TRun run = Cli(attached);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, separate.Out);
        EXPECT_NE(run.Out.find("101"), std::string::npos) << run.Out;
    }
    // Only the first "=" separates: the rest belongs to the value.
    const TRun equals = Cli({"--catalogue=" + catalogue + "=x", "--want=101"});
    EXPECT_EQ(equals.Status, 1);
    // The program looks for a file whose name includes "=x" and fails, and the message shows the
    // whole value.
    EXPECT_NE(equals.Err.find(catalogue + "=x"), std::string::npos) << equals.Err;
}

#if defined(_WIN32)
// --where on Windows: beside the program, a given catalogue with its sel.txt, and, for a
// program without a catalogue beside it, %APPDATA% (here named in Japanese), where the
// installed tool also finds the selection that the window saved.
TEST(MoriloCli, WherePrintsTheCatalogueAndTheSelectionFile) {
    const TRun beside = Cli({"--where"});
    EXPECT_EQ(beside.Status, 0) << beside.Err;
    EXPECT_NE(beside.Out.find("\\bin\\morilo.txt\n"), std::string::npos) << beside.Out;
    EXPECT_EQ(Cli({"--where", "--catalogue", "C:\\x\\c.txt"}).Out,
              "C:\\x\\c.txt\nC:\\x\\sel.txt\n");

    test::TScratchDir dir;
    // The program is copied alone, without a catalogue beside it, so that the search has to go on
    // to the application data folder.
    const std::string bin = PathToString(dir.Path) + "\\bin";
    std::filesystem::create_directories(PathFromString(bin));
    std::filesystem::copy_file(PathFromString(test::BinPath("morilo-cli.exe")),
                               PathFromString(bin + "\\morilo-cli.exe"));
    const std::string appData = PathToString(dir.Path) + "\\ユーザー\\AppData";
    std::filesystem::create_directories(PathFromString(appData + "\\morilo"));
    std::filesystem::copy_file(PathFromString(test::BinPath("morilo.txt")),
                               PathFromString(appData + "\\morilo\\morilo.txt"));
    std::ofstream(PathFromString(appData + "\\morilo\\sel.txt"), std::ios::binary)
        << "101\r\n201\r\n";
    // The child inherits the variable, which then goes back as it was.
    const wchar_t* saved = _wgetenv(L"APPDATA");
    // The value is copied before the variable is changed, because the pointer refers to storage of
    // the C run-time that a change may invalidate.
    const std::wstring before = saved ? saved : L"";
    ASSERT_EQ(_wputenv_s(L"APPDATA", WideString(appData).c_str()), 0);
    const TRun where = RunProgram(bin + "\\morilo-cli.exe", {"--where"}, bin);
    const TRun run = RunProgram(bin + "\\morilo-cli.exe", {"--limit", "1"}, bin);
    // Putting back an empty value removes the variable, so it ends up unset again if it was unset
    // before.
    _wputenv_s(L"APPDATA", before.c_str());
    EXPECT_EQ(where.Out, appData + "\\morilo\\morilo.txt\n" + appData + "\\morilo\\sel.txt\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("#1: "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("・101ch "), std::string::npos) << run.Out;
}
#else
// --where prints the files that a run would use: beside the program (a build folder), a
// given catalogue with its sel.txt, a given selection, and, for a program without a catalogue
// beside it, the XDG data folders.
TEST(MoriloCli, WherePrintsTheCatalogueAndTheSelectionFile) {
    const std::string bin = std::filesystem::path(test::BinPath("morilo-cli")).parent_path();
    EXPECT_EQ(Cli({"--where"}).Out, bin + "/morilo.txt\n" + bin + "/sel.txt\n");
    // The selection's path is formed from the catalogue's folder, and names given by the caller
    // are printed as given, relative ones included.
    EXPECT_EQ(Cli({"--where", "--catalogue", "/x/y/c.txt"}).Out, "/x/y/c.txt\n/x/y/sel.txt\n");
    EXPECT_EQ(Cli({"--where", "--catalogue=c.txt", "--selection=s.txt"}).Out, "c.txt\ns.txt\n");

    test::TScratchDir dir;
    const std::filesystem::path program = dir.Path / "bin" / "morilo-cli";
    std::filesystem::create_directories(program.parent_path());
    // Only the program is copied. Without a catalogue beside it, the search goes on to the data
    // folders set up below.
    std::filesystem::copy_file(test::BinPath("morilo-cli"), program);
    const std::string home = dir.File("home");
    const std::string system = dir.File("system");
    std::filesystem::create_directories(system + "/morilo");
    std::filesystem::copy_file(test::BinPath("morilo.txt"), system + "/morilo/morilo.txt");
    // The prefix runs in the child's shell, so the test's own environment stays as it is. With
    // XDG_DATA_HOME unset, the user's data folder is .local/share under HOME. The entry "relative"
    // comes first in the list but holds no catalogue, so the expected path is the one from the
    // second entry.
    const std::string environment = "export HOME=" + Quote(home) +
                                    " XDG_DATA_DIRS=" + Quote("relative:" + system) +
                                    "; unset XDG_DATA_HOME; ";
    const TRun installed = RunProgram(program.string(), {"--where"}, dir.File(""), environment);
    EXPECT_EQ(installed.Status, 0) << installed.Err;
    // The catalogue is the system's, but the selection belongs to the user: its path lies under
    // HOME, although neither the folder nor the file exists yet.
    EXPECT_EQ(installed.Out,
              system + "/morilo/morilo.txt\n" + home + "/.local/share/morilo/sel.txt\n");

    // The installed tool calculates the selection that the window saved for the user.
    std::filesystem::create_directories(home + "/.local/share/morilo");
    dir.Write("home/.local/share/morilo/sel.txt", "101\r\n201\r\n");
    // The two files now come from different folders, the catalogue from the system's and the
    // selection from the user's.
    const TRun run = RunProgram(program.string(), {"--limit", "1"}, dir.File(""), environment);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("#1: "), std::string::npos) << run.Out;

    // The user's own catalogue comes first.
    const std::string own = dir.File("own");
    std::filesystem::create_directories(own + "/morilo");
    dir.Write("own/morilo/morilo.txt", "; own\r\n");
    // The export follows the "unset" at the end of environment; in the opposite order the variable
    // would be gone again. Both paths move to the new folder, although the system's catalogue is
    // still there.
    EXPECT_EQ(RunProgram(program.string(), {"--where"}, dir.File(""),
                         environment + "export XDG_DATA_HOME=" + Quote(own) + "; ")
                  .Out,
              own + "/morilo/morilo.txt\n" + own + "/morilo/sel.txt\n");
}

#endif

TEST(MoriloCli, OutputThatCannotBeWrittenIsAFailure) {
#if defined(_WIN32)
    GTEST_SKIP() << "no full device on Windows";
#endif
    // Each write to this device fails as if the disk were full, but not every POSIX system has it.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Only standard output goes to the device; standard error is still captured, and its last line
    // must name the failure.
    const TRun run = RunProgram(test::BinPath("morilo-cli" + ProgramSuffix),
                                {"--catalogue", Fixture("example.txt"), "--want", "101,102"},
                                MORILO_FIXTURE_DIR, "", "/dev/full");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(LastLine(run.Err), "morilo-cli: cannot write standard output");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro of its own, Clang through __has_feature. That test
// stands in a nested #if, since a compiler without __has_feature could not parse it in the same
// condition as the check for its existence.
#define MORILO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORILO_ASAN 1
#endif
#endif

// gen-large-sel-100 under a memory limit, with the limit given; its results are 7.7 million.
// (Unused where the tests below skip.)
[[maybe_unused]] TRun RunGenLargeWithin(const std::string& limit, const std::string& memoryKb) {
    // ulimit counts in kilobytes and limits the address space of the shell, which the program
    // inherits. The limit ends with the shell and does not touch the test program.
    return RunProgram(test::BinPath("morilo-cli"),
                      {"--catalogue", test::BenchDataPath("gen-large.txt"), "--selection",
                       test::BenchDataPath("gen-large-sel-100.txt"), "--limit", limit},
                      MORILO_FIXTURE_DIR, "ulimit -v " + memoryKb + "; ");
}

TEST(MoriloCli, ExhaustedMemoryDuringTheRunIsAFailure) {
#if defined(MORILO_ASAN)
    GTEST_SKIP() << "AddressSanitizer does not run under a memory limit";
#elif defined(_WIN32)
    GTEST_SKIP() << "no memory limit for one program on Windows";
#else
    // 3 million results take at least 360 MB, which passes the check before the search in
    // 600 MB; in truth they take gigabytes, and the run runs out early.
    const TRun run = RunGenLargeWithin("3000000", "600000");
    // The search had begun, so "Calculating..." is already out, and nothing may follow it. The
    // failure must still end as status 1 with a message, not as a crash.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Calculating...\n");
    EXPECT_EQ(LastLine(run.Err), "morilo-cli: out of memory");
#endif
}

// A limit whose results cannot fit ends at once with what they need; a large limit on a
// search with few results is no reason to refuse.
TEST(MoriloCli, ALimitWhoseResultsCannotFitIsRefusedBeforeTheSearch) {
#if defined(MORILO_ASAN)
    GTEST_SKIP() << "AddressSanitizer does not run under a memory limit";
#elif defined(_WIN32)
    GTEST_SKIP() << "no memory limit for one program on Windows";
#else
    const TRun refused = RunGenLargeWithin("2147483647", "300000");
    EXPECT_EQ(refused.Status, 1);
    // The empty output sets this apart from the test above: the refusal comes before
    // "Calculating..." is printed.
    EXPECT_EQ(refused.Out, "");
    const std::string message = LastLine(refused.Err);
    // The message names the 7671368 results that the search would find, not the limit of
    // 2147483647, so the estimate uses the smaller of the two. The amounts of memory vary, hence
    // only the text around them is checked.
    EXPECT_EQ(message.rfind("morilo-cli: --limit 2147483647: keeping 7671368 results needs at "
                            "least ",
                            0),
              0u)
        << message;
    EXPECT_TRUE(message.ends_with(" MB are available")) << message;

    // The limit and the memory are the same as in the refused run; only the number of results
    // differs, and this run has to succeed.
    const TRun few = RunProgram(
        test::BinPath("morilo-cli"),
        {"--catalogue", Fixture("example.txt"), "--want", "101,102", "--limit", "2147483647"},
        MORILO_FIXTURE_DIR, "ulimit -v 300000; ");
    EXPECT_EQ(few.Status, 0) << few.Err;
#endif
}

} // namespace
} // namespace morilo
