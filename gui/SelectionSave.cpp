#include "SelectionSave.h"

#include "selection/DataFiles.h"
#include "text/Cp932.h"
#include "text/Errors.h"
#include "text/TextLines.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <QFile>
#include <QSaveFile>
#include <QString>
#else
#include <QString>
#include <climits>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morilo {

namespace {

[[noreturn]] void Fail(const TNamedPath& target, const QString& reason) {
    throw EFCreateError(target.Name, Utf8ToCp932(reason.toStdString()));
}

} // namespace

#if defined(_WIN32)

void SaveSelectionText(const TNamedPath& target, const std::string& text) {
    if (!MakeParentFolders(target.Path)) {
        Fail(target, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The program's paths are UTF-8 on Windows.
    QSaveFile file(QString::fromStdString(target.Path));
    const auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        Fail(target, reason);
    };
    // Unbuffered, so that every short write shows here: a buffered QSaveFile can commit a
    // file cut short by a write that stored only part of its bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail();
    }
    const char* next = text.data();
    auto remaining = static_cast<qint64>(text.size());
    while (remaining > 0) {
        // A short write is followed by another one, which then reports the reason.
        const qint64 written = file.write(next, remaining);
        if (written <= 0) {
            fail();
        }
        next += written;
        remaining -= written;
    }
    if (!file.commit()) {
        fail();
    }
}

void IgnoreFileSizeSignal() {}

#else

namespace {

// The name of the save's temporary files, beside the file they replace; mkstemp fills in
// the X's.
constexpr const char* TemporaryPattern = ".sel.txt.XXXXXX";
// A temporary file older than this is left over from a save that was killed (a save takes
// milliseconds), and the next save removes it.
constexpr time_t StaleTemporarySeconds = 60;

// The folder part of path, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that a save replaces: path itself, or the end of the chain of symbolic links that
// starts there (a link stays a link; its target is replaced, also when it does not exist yet).
// False, with errno ELOOP, for a chain that never ends.
bool FinalPath(std::string path, std::string& final) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            final = std::move(path);
            return true;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) {
            final = path;
            return true;
        }
        target.resize(static_cast<size_t>(length));
        if (target[0] != '/') {
            target = FolderOf(path) + target;
        }
        path = std::move(target);
    }
    // A loop: renaming over its last link would replace a link by a file.
    errno = ELOOP;
    return false;
}

// Removes the temporary files that saves in this folder left behind when they were killed:
// the save's own name pattern, regular files of this user, older than a minute (a save in
// progress in another window is younger).
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const std::string prefix(TemporaryPattern, std::strlen(TemporaryPattern) - 6);
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string path = folder + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid() && now - status.st_mtime > StaleTemporarySeconds) {
            unlink(path.c_str());
        }
    }
    closedir(listing);
}

// Why the existing file is not replaced, or null when it may be. The rules of the editors on
// this platform: what is not a regular file is no selection to overwrite; a file marked
// read-only, or one that may not be written, stays as it is; a file with further hard links
// would be detached from them by a replacement; a file of another user is saved only when the
// new file can be given that user (which the attributes step checks).
const char* RefusalReason(const std::string& path, const struct stat& old) {
    if (S_ISFIFO(old.st_mode)) {
        return NamedPipeReason;
    }
    if (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode)) {
        return DeviceReason;
    }
    if (S_ISSOCK(old.st_mode)) {
        return SocketReason;
    }
    if ((old.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0) {
        return "The file is read-only";
    }
    if (old.st_nlink > 1) {
        return "The file has further hard links, which saving would detach from it";
    }
    return nullptr;
}

// The temporary file beside the final one, removed unless it was renamed into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& finalPath)
        : Path(FolderOf(finalPath) + TemporaryPattern) {
        Descriptor = mkstemp(Path.data());
    }
    ~TTemporaryFile() {
        if (Descriptor >= 0) {
            close(Descriptor);
        }
        if (!Renamed) {
            unlink(Path.c_str());
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool Open() const { return Descriptor >= 0; }
    int Handle() const { return Descriptor; }
    bool Close() {
        const int descriptor = Descriptor;
        Descriptor = -1;
        return close(descriptor) == 0;
    }
    bool RenameTo(const std::string& finalPath) {
        Renamed = rename(Path.c_str(), finalPath.c_str()) == 0;
        return Renamed;
    }

private:
    std::string Path;
    int Descriptor = -1;
    bool Renamed = false;
};

// The permission bits, the owner and the group where this process may set them, of the old
// file; a new file gets what creating it would have given (0666 less the umask). False with
// foreignOwner set when the old file belongs to another user that the new one cannot be
// given: replacing it would take it from its owner.
bool TakeOverAttributes(int descriptor, const struct stat* old, bool& foreignOwner) {
    foreignOwner = false;
    if (old == nullptr) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(descriptor, 0666 & ~mask) == 0;
    }
    if (fchown(descriptor, old->st_uid, old->st_gid) != 0) {
        if (old->st_uid != geteuid()) {
            foreignOwner = true;
            return false;
        }
        // An ordinary user may still give the file one of his own groups.
        (void)!fchown(descriptor, static_cast<uid_t>(-1), old->st_gid);
    }
    // After the owner: changing it may clear the set-user and set-group bits.
    return fchmod(descriptor, old->st_mode & 07777) == 0;
}

} // namespace

void SaveSelectionText(const TNamedPath& target, const std::string& text) {
    const auto fail = [&] { Fail(target, QString::fromLocal8Bit(std::strerror(errno))); };
    std::string finalPath;
    if (!FinalPath(target.Path, finalPath)) {
        fail();
    }
    struct stat old {};
    const bool exists = stat(finalPath.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        fail();
    }
    if (exists) {
        if (const char* reason = RefusalReason(finalPath, old)) {
            Fail(target, QString::fromUtf8(reason));
        }
    }
    if (!exists && errno == ENOENT && !MakeParentFolders(finalPath)) {
        fail();
    }
    RemoveStaleTemporaries(FolderOf(finalPath));
    TTemporaryFile file(finalPath);
    if (!file.Open()) {
        fail();
    }
    bool foreignOwner = false;
    if (!TakeOverAttributes(file.Handle(), exists ? &old : nullptr, foreignOwner)) {
        if (foreignOwner) {
            Fail(target, QStringLiteral("The file belongs to another user"));
        }
        fail();
    }
    const char* next = text.data();
    size_t remaining = text.size();
    while (remaining > 0) {
        const ssize_t written = write(file.Handle(), next, remaining);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A short write is followed by another one, which then reports the reason.
            if (written == 0) {
                errno = EIO;
            }
            fail();
        }
        next += written;
        remaining -= static_cast<size_t>(written);
    }
    if (fsync(file.Handle()) != 0 || !file.Close() || !file.RenameTo(finalPath)) {
        fail();
    }
    // The rename lives in the folder: until the folder is synced, a crash of the system may
    // still show the old file, or none. The new file is in place by now, so a folder that
    // cannot be synced (some file systems refuse) does not fail the save.
    const int folder = open(FolderOf(finalPath).empty() ? "." : FolderOf(finalPath).c_str(),
                            O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        (void)!fsync(folder);
        close(folder);
    }
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

} // namespace morilo
