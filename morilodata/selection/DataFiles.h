#pragma once
// Where the catalogue ("morilo.txt") and the selection file ("sel.txt") are: the one place
// that decides it, for the window and for morilo-cli alike.
//
// - Explicit: a catalogue named on the command line; "sel.txt" stands beside it.
// - Portable: "morilo.txt" stands in the executable's folder (a build folder, an unpacked zip,
//   a USB stick). "sel.txt" stands beside it when the folder is writable, otherwise (a
//   system-wide install on Windows) in the user's data folder.
// - Installed: otherwise. The catalogue is the first "morilo/morilo.txt" of the user's data
//   folder, then of the system's data folders, then (on Unix) of the data folder of the prefix
//   the program is installed in (bin/../share); "sel.txt" is "morilo/sel.txt" in the user's
//   data folder, which the first save makes.
//
// Paths are byte strings in the system's own encoding (any bytes on Linux).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morilo {

enum class TDataPlace { Explicit, Portable, Installed };

struct TDataFiles {
    TDataFiles() = default;
    // Both files in folder, as a portable program has them.
    TDataFiles(const std::string& folder);

    std::string Catalogue;
    std::string Selection;
    TDataPlace Place = TDataPlace::Portable;
    // The places of a catalogue in the order they are looked at (beside the executable, then
    // the data folders); Catalogue is the one used (when none holds one, the user's own,
    // which then fails to open). An explicit catalogue is the only one.
    std::vector<std::string> Candidates;
};

// What the decision depends on; tests give their own.
struct TDataEnvironment {
    std::string ExecutableFolder;
    // An environment variable; empty when unset.
    std::function<std::string(const char* name)> Variable;
    // Whether the program may create files in the folder.
    std::function<bool(const std::string& folder)> FolderWritable;
    // Whether a file stands at the path.
    std::function<bool(const std::string& path)> FileExists;
};

// The running program's environment.
TDataEnvironment ProgramEnvironment();

// The user's data folder and the system's data folders, without the "morilo" part: on Linux
// and other Unix systems $XDG_DATA_HOME (default ~/.local/share) and $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share; relative entries are ignored, as the XDG rules say), on Windows
// %APPDATA% and %PROGRAMDATA%, on macOS ~/Library/Application Support and
// /Library/Application Support. The user's folder is empty when the environment has no home.
std::string UserDataFolder(const TDataEnvironment& environment);
std::vector<std::string> SystemDataFolders(const TDataEnvironment& environment);

TDataFiles LocateDataFiles(const TDataEnvironment& environment,
                           const std::optional<std::string>& explicitCatalogue = std::nullopt);
TDataFiles LocateDataFiles(const std::optional<std::string>& explicitCatalogue = std::nullopt);

// "sel.txt" in the folder of the catalogue path ("sel.txt" alone for a bare file name).
std::string SelectionBeside(const std::string& cataloguePath);

// Makes the folder that the file at path stands in, and the missing folders above it, for the
// user only (0700, as the XDG rules ask). Returns false with errno set when that fails.
bool MakeParentFolders(const std::string& path);

} // namespace morilo
