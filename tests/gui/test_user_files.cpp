// The window's files on a user's machine: an installed window keeps the ticks in the user's
// data folder; a folder name that is not UTF-8 saves where it reads; a save under a file-size
// limit is a failed save, not a killed program; a save keeps the old file's permissions, owner
// and link, refuses what it would not keep and removes what killed saves left; the program
// answers --help and --version, and explains a missing display.

#include "GuiTestSupport.h"
#include "SelectionSave.h"
#include "TestSupport.h"
#include "selection/DataFiles.h"
#include "selection/Request.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morilo::test {
namespace {

namespace fs = std::filesystem;

const std::string ListsCatalogue = GuiFixturePath("lists.txt");

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class UserFilesTest : public ::testing::Test {
protected:
    UserFilesTest() : Root(fs::path(Scratch.path().toStdString())) {}
    // QTemporaryDir removes through QString names and so cannot remove a name that is not
    // UTF-8 (the Shift-JIS folder below): the bytes are removed first.
    ~UserFilesTest() override {
        Form.reset();
        std::error_code error;
        fs::remove_all(Root, error);
    }

    // A window over files, ticks channel 101 and closes with the answer Yes.
    bool TickAndClose(const TDataFiles& files) {
        Form = std::make_unique<TMoriloForm>(Clock, files, Boxes);
        if (!Form->Ready())
            return false;
        SetChecked(Form->ChannelList, ChannelRow(*Form, 101), true);
        Boxes.Answers = {TSaveAnswer::Yes};
        return Form->close();
    }

    QTemporaryDir Scratch;
    fs::path Root;
    TScriptedBoxes Boxes;
    TFakeClock Clock;
    std::unique_ptr<TMoriloForm> Form;
};

// Installed: no catalogue beside the program, the sample in the system's data folder, the
// user's data folder not made yet.
TEST_F(UserFilesTest, InstalledWindowKeepsTheTicksInTheUsersDataFolder) {
    const fs::path home = Root / "home/.local/share";
    const fs::path system = Root / "usr/share";
    fs::create_directories(Root / "usr/bin");
    WriteFile(system / "morilo/morilo.txt", ReadBytes(ListsCatalogue));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.string()));
    qputenv("XDG_DATA_DIRS",
            QByteArray::fromStdString((Root / "usr/local/share").string() + ":" + system.string()));
    TDataEnvironment environment = ProgramEnvironment();
    environment.ExecutableFolder = (Root / "usr/bin").string();
    const TDataFiles files = LocateDataFiles(environment);
    ASSERT_EQ(files.Catalogue, (system / "morilo/morilo.txt").string());

    ASSERT_TRUE(TickAndClose(files)) << (Boxes.Errors.empty() ? "" : Boxes.Errors[0].toStdString());
    EXPECT_EQ(ReadBytes((home / "morilo/sel.txt").string()), "101\r\n");
    EXPECT_EQ(fs::status(home / "morilo").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(system / "morilo/sel.txt"));

    // The next start shows the tick again.
    Form = std::make_unique<TMoriloForm>(Clock, LocateDataFiles(environment), Boxes);
    EXPECT_TRUE(ChannelChecked(*Form, 101));
    EXPECT_FALSE(ChannelChecked(*Form, 103));
    EXPECT_TRUE(Boxes.Errors.empty());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

// A folder unpacked from a Windows zip: "モリロ" in Shift-JIS bytes. Beside it, the folder
// that a decoding to U+FFFD would name: nothing may be written there.
TEST_F(UserFilesTest, FolderNameInShiftJisSavesWhereItReads) {
    const std::string sjis = "sjis-\x83\x82\x83\x8a\x83\x8d";
    const fs::path folder = Root / sjis;
    const fs::path decoded = Root / "sjis-\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    fs::create_directories(decoded);
    WriteFile(folder / "morilo.txt", ReadBytes(ListsCatalogue));

    ASSERT_TRUE(TickAndClose(TDataFiles(folder.string())));
    EXPECT_EQ(ReadBytes((folder / "sel.txt").string()), "101\r\n");
    EXPECT_TRUE(fs::is_empty(decoded));
    Form = std::make_unique<TMoriloForm>(Clock, TDataFiles(folder.string()), Boxes);
    EXPECT_TRUE(ChannelChecked(*Form, 101));

    // A failed save there names the folder as the user knows it.
    fs::remove(folder / "sel.txt");
    fs::create_directory(folder / "sel.txt");
    SetChecked(Form->ChannelList, ChannelRow(*Form, 103), true);
    Boxes.Answers = {TSaveAnswer::Yes};
    EXPECT_FALSE(Form->close());
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_TRUE(
        Boxes.Errors[0].contains(QStringLiteral("sjis-モリロ/sel.txt\" を作成できません。")))
        << Boxes.Errors[0].toStdString();
}

// The program's own signal setting, in a child process that starts with the default action
// (the end of the process): the save past the limit throws, the old file stays.
TEST_F(UserFilesTest, SaveUnderAFileSizeLimitFailsInsteadOfEndingTheProgram) {
    const std::string path = (Root / "sel.txt").string();
    const std::string old = "101\r\n";
    WriteFile(path, old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        IgnoreFileSizeSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveSelectionText(path, std::string(4096, '1'));
        } catch (const EFCreateError&) {
            _exit(0);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), old);
    for (const fs::directory_entry& entry : fs::directory_iterator(Root))
        EXPECT_EQ(entry.path().filename(), "sel.txt"); // no temporary file left
}

TEST_F(UserFilesTest, SaveKeepsPermissionsOwnerAndLink) {
    const fs::path real = Root / "real/sel.txt";
    WriteFile(real, "101\r\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    // Only a process that may give files away (root) can show that the owner is kept; for
    // others the old file is their own.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(real.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(real.c_str(), &before), 0);
    const fs::path link = Root / "sel.txt";
    fs::create_symlink("real/sel.txt", link);

    SaveSelectionText(link.string(), "103\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/sel.txt");
    EXPECT_EQ(ReadBytes(real.string()), "103\r\n");
    struct stat after {};
    ASSERT_EQ(stat(real.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced, not rewritten in place

    // A new file gets what creating it gives: 0666 less the umask.
    const mode_t mask = umask(022);
    SaveSelectionText((Root / "new/sel.txt").string(), "");
    umask(mask);
    EXPECT_EQ(fs::status(Root / "new/sel.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

// What a save must not replace: each case is refused with its reason, and what stood there
// stands there still, as the editors of the platform leave it.
TEST_F(UserFilesTest, SaveRefusesWhatItWouldNotKeep) {
    const fs::path path = Root / "sel.txt";
    struct TCase {
        const char* What;
        std::function<void()> Make;
        std::string Reason;
        std::function<void()> Check; // what stood there is unchanged
    };
    const auto isLink = [&] { EXPECT_TRUE(fs::is_symlink(path)); };
    const std::vector<TCase> cases = {
        {"a link loop",
         [&] {
             fs::create_symlink("loop.txt", path);
             fs::create_symlink("sel.txt", Root / "loop.txt");
         },
         std::strerror(ELOOP),
         [&] {
             isLink();
             EXPECT_TRUE(fs::is_symlink(Root / "loop.txt"));
         }},
        {"a link to a named pipe",
         [&] {
             ASSERT_EQ(mkfifo((Root / "fifo").c_str(), 0600), 0);
             fs::create_symlink("fifo", path);
         },
         NamedPipeReason,
         [&] {
             isLink();
             EXPECT_TRUE(fs::is_fifo(Root / "fifo"));
         }},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", path); }, DeviceReason,
         isLink},
        {"a read-only file",
         [&] {
             WriteFile(path, "101\r\n");
             ASSERT_EQ(chmod(path.c_str(), 0444), 0);
         },
         "The file is read-only",
         [&] {
             EXPECT_EQ(ReadBytes(path.string()), "101\r\n");
             EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"a file with a further hard link",
         [&] {
             WriteFile(path, "101\r\n");
             fs::create_hard_link(path, Root / "other.txt");
         },
         "The file has further hard links",
         [&] {
             EXPECT_EQ(ReadBytes(path.string()), "101\r\n");
             EXPECT_EQ(fs::hard_link_count(path), 2u);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const fs::directory_entry& entry : fs::directory_iterator(Root))
            fs::remove(entry.path());
        c.Make();
        try {
            SaveSelectionText(path.string(), "103\r\n");
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Reason), std::string::npos) << error.what();
        }
        c.Check();
        for (const fs::directory_entry& entry : fs::directory_iterator(Root))
            EXPECT_NE(entry.path().filename().string().rfind(".sel.txt.", 0), 0u);
    }
}

// Another user's file in a folder that all may write: this user cannot give a new file that
// owner, so the save is refused and the file stays its owner's. Only a process that may make
// files for others (root) can set this up, in a child that then becomes another user.
TEST_F(UserFilesTest, SaveLeavesAnotherUsersFileToItsOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const fs::path path = Root / "sel.txt";
    WriteFile(path, "101\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(Root.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        // The temporary folder's parents may be closed to other users.
        if (access(Root.c_str(), W_OK | X_OK) != 0)
            _exit(5);
        try {
            SaveSelectionText(path.string(), "103\r\n");
        } catch (const EFCreateError& error) {
            _exit(std::string(error.what()).find("The file belongs to another user") ==
                          std::string::npos
                      ? 4
                      : 0);
        }
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 5)
        GTEST_SKIP() << "another user cannot reach the temporary folder " << Root;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path.string()), "101\r\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
}

// A save that was killed leaves its temporary file; the next save removes those of its own
// name that are older than a minute, and nothing else.
TEST_F(UserFilesTest, SaveRemovesTheTemporariesOfKilledSaves) {
    const auto write = [&](const std::string& name, bool old) {
        WriteFile(Root / name, "x");
        if (old)
            fs::last_write_time(Root / name,
                                fs::file_time_type::clock::now() - std::chrono::minutes(2));
    };
    write(".sel.txt.AbC123", true);  // stale: removed
    write(".sel.txt.XyZ789", false); // perhaps a save of another window right now
    write(".sel.txt.long-name", true);
    write(".other.AbC123", true);
    SaveSelectionText((Root / "sel.txt").string(), "103\r\n");
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{".other.AbC123", ".sel.txt.XyZ789",
                                            ".sel.txt.long-name", "sel.txt"}));
}

struct TProgramRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The window program with environment assignments before it ("env -u DISPLAY ...").
TProgramRun RunWindowProgram(const std::string& environment, const std::string& arguments) {
    QTemporaryDir capture;
    const std::string out = capture.filePath(QStringLiteral("out")).toStdString();
    const std::string err = capture.filePath(QStringLiteral("err")).toStdString();
    const std::string command = "env " + environment + " '" + BinPath("morilo") + "' " + arguments +
                                " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
}

TEST(WindowProgram, AnswersHelpAndVersionWithoutADisplay) {
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    const TProgramRun version = RunWindowProgram(noDisplay, "--version");
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, "morilo " MORILO_TEST_VERSION "\n");

    for (const char* help : {"--help", "-h"}) {
        const TProgramRun run = RunWindowProgram(noDisplay, help);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out.rfind("usage: morilo [FILE]", 0), 0u) << run.Out;
        const std::string bin = fs::path(BinPath("morilo")).parent_path().string();
        EXPECT_NE(run.Out.find("  catalogue: " + bin + "/morilo.txt\n"), std::string::npos)
            << run.Out;
        EXPECT_NE(run.Out.find("/morilo/morilo.txt\n"), std::string::npos) << run.Out;
    }
    // FILE names the catalogue, sel.txt beside it.
    const TProgramRun file = RunWindowProgram(noDisplay, "--help /x/offer.txt");
    EXPECT_NE(file.Out.find("  selection: /x/sel.txt\n"), std::string::npos) << file.Out;
}

TEST(WindowProgram, ExplainsAMissingDisplay) {
    const TProgramRun run =
        RunWindowProgram("-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", "");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("xvfb-run morilo"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("morilo-cli"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("Reinstalling"), std::string::npos) << run.Err;

    const TProgramRun usage = RunWindowProgram("QT_QPA_PLATFORM=offscreen", "--frobnicate");
    EXPECT_EQ(usage.Status, 2);
    EXPECT_NE(usage.Err.find("morilo: unknown option --frobnicate\nusage: morilo [FILE]"),
              std::string::npos)
        << usage.Err;
}

} // namespace
} // namespace morilo::test
