/*
 * Settles which catalogue and selection file a run uses, and makes the folders a save needs.
 * LocateDataFiles puts its questions about the system through the callbacks of a TDataEnvironment,
 * so it can run on invented folders; ProgramEnvironment fills them from the running process. A
 * catalogue given by the caller wins, then one beside the executable, then the data folders in
 * order. MakeParentFolders stands apart from this and works on the real file system.
 */
#include "selection/DataFiles.h"

#include "text/ExecutableFolder.h"
#include "text/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morilo {

namespace {

const char* const CatalogueName = "morilo.txt";
const char* const SelectionName = "sel.txt";
// The application's folder inside a data folder.
const char* const ApplicationFolder = "morilo";

#if defined(_WIN32)
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}
// Called only in the branches for Unix systems other than macOS, hence maybe_unused.
[[maybe_unused]] bool IsAbsolute(const std::string& path) {
    return PathFromString(path).is_absolute();
}

// Whether a file can be made in the folder. Its attributes do not tell: Windows grants
// writing by the folder's access rights (Program Files refuses ordinary users), so a
// temporary file is made and removed at once.
bool CanCreateFileIn(const std::string& folder) {
    // The process id in the name keeps two running copies from meeting on the same probe file.
    const std::wstring probe = WideString(JoinPath(folder, ".morilo-write-test-")) +
                               std::to_wstring(GetCurrentProcessId());
    // CREATE_NEW refuses a name that is taken, so no existing file is opened and then deleted;
    // FILE_FLAG_DELETE_ON_CLOSE removes the probe with its last handle.
    const HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // A probe of this name already standing there counts as writable; every other error counts as
    // not writable.
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
}
#else
bool IsSeparator(char c) {
    return c == '/';
}
[[maybe_unused]] bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}
#endif

std::string InApplicationFolder(const std::string& dataFolder, const char* name) {
    return JoinPath(JoinPath(dataFolder, ApplicationFolder), name);
}

} // namespace

// Candidates copies Catalogue, which works because members are initialised in the order the struct
// declares them, Catalogue first.
TDataFiles::TDataFiles(const std::string& folder)
    : Catalogue(JoinPath(folder, CatalogueName)), Selection(JoinPath(folder, SelectionName)),
      Place(TDataPlace::Portable), Candidates{Catalogue} {}

TDataEnvironment ProgramEnvironment() {
    TDataEnvironment environment;
    environment.ExecutableFolder = ExecutableFolder();
#if defined(_WIN32)
    // The wide environment: its values in UTF-8, like every path of the program.
    environment.Variable = [](const char* name) {
        // An unset variable gives a null pointer, from which a std::string must not be built; it
        // becomes an empty string, the one case callers test for.
        const wchar_t* value = _wgetenv(WideString(name).c_str());
        return value ? Utf8String(value) : std::string();
    };
    environment.FolderWritable = CanCreateFileIn;
#else
    environment.Variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    environment.FolderWritable = [](const std::string& folder) {
        return access(folder.c_str(), W_OK) == 0;
    };
#endif
    environment.FileExists = [](const std::string& path) {
        // With the error code a failed lookup answers false instead of throwing; a directory of
        // that name is no file either.
        std::error_code error;
        return std::filesystem::is_regular_file(PathFromString(path), error);
    };
    return environment;
}

std::string UserDataFolder(const TDataEnvironment& environment) {
#if defined(_WIN32)
    return environment.Variable("APPDATA");
#else
    const std::string home = environment.Variable("HOME");
#if defined(__APPLE__)
    return home.empty() ? std::string() : JoinPath(home, "Library/Application Support");
#else
    // Looked at before the home folder is needed, so an absolute value serves even without HOME.
    // An empty or relative one falls through to the default.
    const std::string own = environment.Variable("XDG_DATA_HOME");
    if (IsAbsolute(own))
        return own;
    return home.empty() ? std::string() : JoinPath(home, ".local/share");
#endif
#endif
}

std::vector<std::string> SystemDataFolders(const TDataEnvironment& environment) {
#if defined(_WIN32)
    const std::string common = environment.Variable("PROGRAMDATA");
    return common.empty() ? std::vector<std::string>{} : std::vector<std::string>{common};
#elif defined(__APPLE__)
    (void)environment;
    return {"/Library/Application Support"};
#else
    // A variable that is set but empty gets the default list too.
    std::string list = environment.Variable("XDG_DATA_DIRS");
    if (list.empty())
        list = "/usr/local/share:/usr/share";
    std::vector<std::string> folders;
    size_t start = 0;
    for (;;) {
        const size_t colon = list.find(':', start);
        // For "/opt/share:data:/usr/share" the colons at 10 and 15 give three pieces, and "data"
        // is dropped as relative. The last piece has no colon, so npos as the length takes the
        // rest. Empty pieces, as from a trailing colon, are dropped as well.
        std::string folder = list.substr(start, colon == std::string::npos ? colon : colon - start);
        if (IsAbsolute(folder))
            folders.push_back(std::move(folder));
        if (colon == std::string::npos)
            return folders;
        start = colon + 1;
    }
#endif
}

TDataFiles LocateDataFiles(const TDataEnvironment& environment,
                           const std::optional<std::string>& explicitCatalogue) {
    TDataFiles files;
    // The given path is taken without asking whether the file exists, so a wrong one shows only
    // when it is opened.
    if (explicitCatalogue) {
        files.Place = TDataPlace::Explicit;
        files.Catalogue = *explicitCatalogue;
        files.Selection = SelectionBeside(files.Catalogue);
        files.Candidates = {files.Catalogue};
        return files;
    }
    const std::string user = UserDataFolder(environment);
    // Without a user folder this is a bare file name, which the system resolves against the
    // current folder.
    const std::string userSelection =
        user.empty() ? std::string(SelectionName) : InApplicationFolder(user, SelectionName);

    const std::string beside = JoinPath(environment.ExecutableFolder, CatalogueName);
    // Must stay the first candidate: the search of the data folders below starts at index 1 to
    // pass over it.
    files.Candidates.push_back(beside);
    std::vector<std::string> folders = SystemDataFolders(environment);
    // In front of the system's folders, so that the user's own catalogue is found before a shared
    // one.
    if (!user.empty())
        folders.insert(folders.begin(), user);
#if !defined(_WIN32)
    // The data folder of the prefix that the program is installed in (bin/../share), so that
    // an install into any prefix finds its sample catalogue.
    const size_t slash = environment.ExecutableFolder.find_last_of('/');
    // "/opt/morilo/bin" adds "/opt/morilo/share", while "/bin", whose only slash is at 0, adds
    // nothing. A folder already in the list is not added twice: "/usr/bin" gives "/usr/share",
    // which the default XDG list holds.
    if (slash != std::string::npos && slash > 0) {
        std::string prefixData = environment.ExecutableFolder.substr(0, slash) + "/share";
        if (std::find(folders.begin(), folders.end(), prefixData) == folders.end())
            folders.push_back(std::move(prefixData));
    }
#endif
    for (const std::string& folder : folders)
        files.Candidates.push_back(InApplicationFolder(folder, CatalogueName));

    // A catalogue here decides the place even when the user's data folder holds one as well; only
    // the selection file may still go there.
    if (environment.FileExists(beside)) {
        files.Place = TDataPlace::Portable;
        files.Catalogue = beside;
        files.Selection = environment.FolderWritable(environment.ExecutableFolder)
                              ? JoinPath(environment.ExecutableFolder, SelectionName)
                              : userSelection;
        return files;
    }
    files.Place = TDataPlace::Installed;
    // Filling Catalogue ends the loop, so the first candidate that exists wins.
    for (size_t i = 1; i < files.Candidates.size() && files.Catalogue.empty(); ++i)
        if (environment.FileExists(files.Candidates[i]))
            files.Catalogue = files.Candidates[i];
    // Candidates[1] is the user's own place when there is a user folder, otherwise the first of
    // the remaining data folders.
    if (files.Catalogue.empty())
        files.Catalogue = files.Candidates.size() > 1 ? files.Candidates[1] : beside;
    files.Selection = userSelection;
    return files;
}

TDataFiles LocateDataFiles(const std::optional<std::string>& explicitCatalogue) {
    return LocateDataFiles(ProgramEnvironment(), explicitCatalogue);
}

// The separator stays in the prefix: "lists/morilo.txt" is cut after 6 characters and gives
// "lists/sel.txt". Without a separator the prefix is empty.
std::string SelectionBeside(const std::string& cataloguePath) {
    size_t separator = cataloguePath.size();
    while (separator > 0 && !IsSeparator(cataloguePath[separator - 1]))
        --separator;
    return cataloguePath.substr(0, separator) + SelectionName;
}

// On Unix it calls itself on the folder's own path, so the topmost missing folder is made first:
// for "/a/b/sel.txt" with "/a" missing, "/a" is made, then "/a/b".
bool MakeParentFolders(const std::string& path) {
    size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    if (end <= 1)
        return true; // the current folder or the root
    const std::string folder = path.substr(0, end - 1);
#if defined(_WIN32)
    std::error_code error;
    std::filesystem::create_directories(PathFromString(folder), error);
    if (error) {
        errno = error.value();
        return false;
    }
    return true;
#else
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0)
        return true;
    // Only a missing folder is worth making; any other error ends here with errno as stat left it.
    if (errno != ENOENT || !MakeParentFolders(folder))
        return false;
    // EEXIST is success, since another process may have made the folder after the stat above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
#endif
}

} // namespace morilo
