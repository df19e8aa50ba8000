// Where the catalogue and the selection file are: portable, installed, explicit, and the
// data folders of the XDG variables, set, unset and relative; the folder of a first save.

#include "ScratchDir.h"
#include "selection/DataFiles.h"
#include "text/FilePath.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace morilo {
namespace {

// A system held in memory, so that the search for the files can be tested without touching the
// disk or the real variables. A folder can be written unless it is listed as read-only, and a file
// exists only when it is listed.
struct TFakeSystem {
    std::map<std::string, std::string> Variables;
    std::set<std::string> Files;
    std::set<std::string> ReadOnlyFolders;

    // The three functions capture this object by pointer, so it must outlive the environment it
    // returns, and a later change to its members shows through an environment made before.
    TDataEnvironment Environment(const std::string& executableFolder) const {
        TDataEnvironment environment;
        environment.ExecutableFolder = executableFolder;
        // An unset variable reads as an empty string, the same as one that is set to nothing.
        environment.Variable = [this](const char* name) {
            const auto found = Variables.find(name);
            return found == Variables.end() ? std::string() : found->second;
        };
        environment.FolderWritable = [this](const std::string& folder) {
            return ReadOnlyFolders.count(folder) == 0;
        };
        // Paths are compared as plain text, so a listed file must be spelled exactly as the search
        // builds it, separators included.
        environment.FileExists = [this](const std::string& path) { return Files.count(path) > 0; };
        return environment;
    }
};

// The program's folder holds a catalogue as well, yet the named one wins. None of the named files
// is listed as existing, and each is still returned unchanged. The last two rows are the edges of
// cutting off the file name: a bare name has no folder to keep, and a file in the root must keep
// its slash.
TEST(DataFiles, ExplicitCatalogueHasItsSelectionBesideIt) {
    TFakeSystem system;
    system.Files = {"/opt/m/morilo.txt"};
    for (const auto& [catalogue, selection] : std::vector<std::pair<std::string, std::string>>{
             {"/data/offer.txt", "/data/sel.txt"},
             {"rel/offer.txt", "rel/sel.txt"},
             {"offer.txt", "sel.txt"},
             {"/offer.txt", "/sel.txt"},
         }) {
        const TDataFiles files = LocateDataFiles(system.Environment("/opt/m"), catalogue);
        EXPECT_EQ(files.Place, TDataPlace::Explicit);
        EXPECT_EQ(files.Catalogue, catalogue);
        EXPECT_EQ(files.Selection, selection) << catalogue;
    }
}

#if defined(_WIN32)

// Windows: the programs' own folder, then %APPDATA% (the user's, which holds sel.txt when the
// programs' folder cannot be written) and %PROGRAMDATA%.
TEST(DataFiles, WindowsPlacesAreTheProgramFolderAppDataAndProgramData) {
    TFakeSystem system;
    const std::string appData = "C:\\Users\\u\\AppData\\Roaming";
    system.Variables = {{"APPDATA", appData}, {"PROGRAMDATA", "C:\\ProgramData"}};
    system.Files = {"C:\\m\\morilo.txt"};
    TDataFiles files = LocateDataFiles(system.Environment("C:\\m"));
    EXPECT_EQ(files.Place, TDataPlace::Portable);
    EXPECT_EQ(files.Catalogue, "C:\\m\\morilo.txt");
    EXPECT_EQ(files.Selection, "C:\\m\\sel.txt");

    // Only the right to write changes here, so the catalogue stays where it was and just the
    // selection moves to the user's folder.
    system.ReadOnlyFolders = {"C:\\m"}; // under Program Files
    files = LocateDataFiles(system.Environment("C:\\m"));
    EXPECT_EQ(files.Catalogue, "C:\\m\\morilo.txt");
    EXPECT_EQ(files.Selection, appData + "\\morilo\\sel.txt");

    // This replaces the whole set, so the program's folder has no catalogue any more and the
    // search goes on to the last candidate. The places that were tried in vain stay in the list,
    // in the order of the search.
    system.Files = {"C:\\ProgramData\\morilo\\morilo.txt"};
    files = LocateDataFiles(system.Environment("C:\\m"));
    EXPECT_EQ(files.Place, TDataPlace::Installed);
    EXPECT_EQ(files.Catalogue, "C:\\ProgramData\\morilo\\morilo.txt");
    EXPECT_EQ(files.Selection, appData + "\\morilo\\sel.txt");
    EXPECT_EQ(files.Candidates,
              (std::vector<std::string>{"C:\\m\\morilo.txt", appData + "\\morilo\\morilo.txt",
                                        "C:\\ProgramData\\morilo\\morilo.txt"}));
}

// The real environment in a folder named outside the ANSI code page: the variable, whether
// the folder may be written, the files in it and the folders of a first save.
TEST(DataFiles, ProgramEnvironmentReadsTheRealVariables) {
    test::TScratchDir dir;
    const std::string folder = PathToString(dir.Path) + "\\データ-한글";
    std::filesystem::create_directory(PathFromString(folder));
    // The wide call is needed because the narrow one would pass the name through the ANSI code
    // page, which cannot hold it. It must come before the environment is asked for the folder.
    ASSERT_EQ(_wputenv_s(L"APPDATA", WideString(folder).c_str()), 0);
    const TDataEnvironment environment = ProgramEnvironment();
    EXPECT_EQ(UserDataFolder(environment), folder);
    EXPECT_TRUE(environment.FolderWritable(folder));
    EXPECT_FALSE(environment.FolderWritable(folder + "\\none"));
    // This count has to come before MakeParentFolders below, which puts a folder of its own in
    // here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathFromString(folder)), {}), 0)
        << "the probe of a writable folder is left behind";

    const std::string selection = folder + "\\morilo\\sel.txt";
    ASSERT_TRUE(MakeParentFolders(selection));
    EXPECT_TRUE(std::filesystem::is_directory(PathFromString(folder + "\\morilo")));
    // Only the folders are made; the file itself is left to whoever saves it.
    EXPECT_FALSE(environment.FileExists(selection));
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete for the next check.
    std::ofstream(PathFromString(selection)) << "101\r\n";
    EXPECT_TRUE(environment.FileExists(selection));
}

#else

// The user's own folder holds a catalogue too, but the one beside the program comes first and also
// decides where the selection goes.
TEST(DataFiles, PortableProgramKeepsBothFilesBesideItself) {
    TFakeSystem system;
    system.Variables = {{"HOME", "/home/u"}};
    system.Files = {"/opt/m/morilo.txt", "/home/u/.local/share/morilo/morilo.txt"};
    const TDataFiles files = LocateDataFiles(system.Environment("/opt/m"));
    EXPECT_EQ(files.Place, TDataPlace::Portable);
    EXPECT_EQ(files.Catalogue, "/opt/m/morilo.txt");
    EXPECT_EQ(files.Selection, "/opt/m/sel.txt");
    // The list is complete although the first entry already matched. Its last entry comes from the
    // program's own prefix: the folder beside /opt/m is /opt/share.
    EXPECT_EQ(
        files.Candidates,
        (std::vector<std::string>{"/opt/m/morilo.txt", "/home/u/.local/share/morilo/morilo.txt",
                                  "/usr/local/share/morilo/morilo.txt",
                                  "/usr/share/morilo/morilo.txt", "/opt/share/morilo/morilo.txt"}));
    // Built from a folder alone, the object names the same selection file as the search does.
    EXPECT_EQ(TDataFiles("/opt/m").Selection, files.Selection);

    // A folder that the user may not write in keeps the catalogue, not the selection.
    system.ReadOnlyFolders = {"/opt/m"};
    const TDataFiles readOnly = LocateDataFiles(system.Environment("/opt/m"));
    EXPECT_EQ(readOnly.Catalogue, "/opt/m/morilo.txt");
    EXPECT_EQ(readOnly.Selection, "/home/u/.local/share/morilo/sel.txt");
}

TEST(DataFiles, InstalledProgramLooksInTheDataFoldersInOrder) {
    struct TCase {
        const char* What;
        std::map<std::string, std::string> Variables;
        std::set<std::string> Files;
        std::string Catalogue;
        std::string Selection;
        std::vector<std::string> Candidates;
    };
    // The program's own folder is tried first in every case, so this path heads each list of
    // candidates.
    const std::string beside = "/usr/bin/morilo.txt";
    // With XDG_DATA_DIRS as "/a:rel:/b:" the search keeps /a and /b, and drops the relative entry
    // and the empty one after the last colon. /usr/share still follows, because it is the share
    // folder beside /usr/bin; when the defaults name it already, it is listed once. Without HOME
    // and XDG_DATA_HOME there is no user folder, and the selection falls back to a bare name in
    // the current folder.
    const std::vector<TCase> cases = {
        {"unset variables: ~/.local/share, then /usr/local/share and /usr/share",
         {{"HOME", "/home/u"}},
         {"/usr/share/morilo/morilo.txt"},
         "/usr/share/morilo/morilo.txt",
         "/home/u/.local/share/morilo/sel.txt",
         {beside, "/home/u/.local/share/morilo/morilo.txt", "/usr/local/share/morilo/morilo.txt",
          "/usr/share/morilo/morilo.txt"}},
        {"the user's own catalogue comes first",
         {{"HOME", "/home/u"}},
         {"/usr/share/morilo/morilo.txt", "/home/u/.local/share/morilo/morilo.txt"},
         "/home/u/.local/share/morilo/morilo.txt",
         "/home/u/.local/share/morilo/sel.txt",
         {beside, "/home/u/.local/share/morilo/morilo.txt", "/usr/local/share/morilo/morilo.txt",
          "/usr/share/morilo/morilo.txt"}},
        {"set variables; relative entries are ignored",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/x/home"}, {"XDG_DATA_DIRS", "/a:rel:/b:"}},
         {"/b/morilo/morilo.txt"},
         "/b/morilo/morilo.txt",
         "/x/home/morilo/sel.txt",
         {beside, "/x/home/morilo/morilo.txt", "/a/morilo/morilo.txt", "/b/morilo/morilo.txt",
          "/usr/share/morilo/morilo.txt"}},
        {"a relative XDG_DATA_HOME is ignored",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "x/home"}, {"XDG_DATA_DIRS", "/a"}},
         {"/a/morilo/morilo.txt"},
         "/a/morilo/morilo.txt",
         "/home/u/.local/share/morilo/sel.txt",
         {beside, "/home/u/.local/share/morilo/morilo.txt", "/a/morilo/morilo.txt",
          "/usr/share/morilo/morilo.txt"}},
        {"no catalogue anywhere: the user's own place, which then fails to open",
         {{"HOME", "/home/u"}, {"XDG_DATA_DIRS", "/a"}},
         {},
         "/home/u/.local/share/morilo/morilo.txt",
         "/home/u/.local/share/morilo/sel.txt",
         {beside, "/home/u/.local/share/morilo/morilo.txt", "/a/morilo/morilo.txt",
          "/usr/share/morilo/morilo.txt"}},
        {"no home: the system's folders only",
         {{"XDG_DATA_DIRS", "/a"}},
         {"/a/morilo/morilo.txt"},
         "/a/morilo/morilo.txt",
         "sel.txt",
         {beside, "/a/morilo/morilo.txt", "/usr/share/morilo/morilo.txt"}},
    };
    for (const TCase& c : cases) {
        TFakeSystem system;
        system.Variables = c.Variables;
        system.Files = c.Files;
        const TDataFiles files = LocateDataFiles(system.Environment("/usr/bin"));
        // The place is Installed whenever the program's folder has no catalogue, even in the case
        // where none is found at all.
        EXPECT_EQ(files.Place, TDataPlace::Installed) << c.What;
        EXPECT_EQ(files.Catalogue, c.Catalogue) << c.What;
        EXPECT_EQ(files.Selection, c.Selection) << c.What;
        EXPECT_EQ(files.Candidates, c.Candidates) << c.What;
    }
}

// An install into a prefix outside the data folders finds the catalogue of its own prefix.
TEST(DataFiles, InstalledProgramFindsTheCatalogueOfItsPrefix) {
    // XDG_DATA_DIRS is unset, so only the prefix rule can lead here: /opt/morilo/bin gives
    // /opt/morilo/share.
    TFakeSystem system;
    system.Variables = {{"HOME", "/home/u"}};
    system.Files = {"/opt/morilo/share/morilo/morilo.txt"};
    const TDataFiles files = LocateDataFiles(system.Environment("/opt/morilo/bin"));
    EXPECT_EQ(files.Place, TDataPlace::Installed);
    EXPECT_EQ(files.Catalogue, "/opt/morilo/share/morilo/morilo.txt");
    EXPECT_EQ(files.Selection, "/home/u/.local/share/morilo/sel.txt");
    // The prefix comes last, so a catalogue in the user's or the system's data folders would win
    // over it.
    EXPECT_EQ(files.Candidates.back(), files.Catalogue);
}

// The order of the steps matters: XDG_DATA_HOME wins while it is set, so it is removed before HOME
// is tried. These calls change the whole test process, so a test that needs real variables has to
// set them itself.
TEST(DataFiles, ProgramEnvironmentReadsTheRealVariables) {
    ::setenv("XDG_DATA_HOME", "/nowhere/data", 1);
    EXPECT_EQ(UserDataFolder(ProgramEnvironment()), "/nowhere/data");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/nowhere/home", 1);
    EXPECT_EQ(UserDataFolder(ProgramEnvironment()), "/nowhere/home/.local/share");
    ::unsetenv("XDG_DATA_DIRS");
    // Only the two default folders are expected here; the share folder of the program's prefix,
    // seen in the candidates above, is not part of this list.
    EXPECT_EQ(SystemDataFolders(ProgramEnvironment()),
              (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
}

TEST(DataFiles, MissingFoldersOfAFirstSaveAreMadeForTheUserOnly) {
    test::TScratchDir dir;
    const std::string file = dir.File("share/morilo/sel.txt");
    ASSERT_TRUE(MakeParentFolders(file));
    // The word struct is needed because a function of the same name hides the type.
    struct stat status {};
    ASSERT_EQ(stat(dir.File("share/morilo").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask drops the bits for the file type. The usual umask of 022 would turn a plain 0777
    // into 0755, so 0700 shows that the folder was closed to others on purpose.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeParentFolders(file)); // already there
    // A bare name has no folder to make, which counts as success.
    EXPECT_TRUE(MakeParentFolders("sel.txt"));

    // A plain file stands where a folder is needed, so the path cannot be made.
    dir.Write("plain", "x");
    // Cleared first, so that a value left by an earlier call cannot pass for the one expected
    // below.
    errno = 0;
    EXPECT_FALSE(MakeParentFolders(dir.File("plain/morilo/sel.txt")));
    // The reason for the failure must still be in errno when the function returns, so any cleanup
    // inside it has to leave errno alone.
    EXPECT_EQ(errno, ENOTDIR);
}

#endif

} // namespace
} // namespace morilo
