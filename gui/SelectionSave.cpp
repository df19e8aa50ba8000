#include "SelectionSave.h"

#include "Cp932.h"
#include "DataFiles.h"
#include "Errors.h"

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

// The file that a save replaces: path itself, or the end of the chain of symbolic links that
// starts there (a link stays a link; its target is replaced, also when it does not exist yet).
std::string FinalPath(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) {
            return path;
        }
        target.resize(static_cast<size_t>(length));
        if (target[0] != '/') {
            const size_t slash = path.find_last_of('/');
            target =
                (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = std::move(target);
    }
    return path; // a loop: opening it reports ELOOP
}

// The temporary file beside the final one, removed unless it was renamed into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& finalPath) {
        const size_t slash = finalPath.find_last_of('/');
        Path = (slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1)) +
               ".sel.txt.XXXXXX";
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

// The permission bits, and the owner and group where this process may set them, of the old
// file; a new file gets what creating it would have given (0666 less the umask).
bool TakeOverAttributes(int descriptor, const struct stat* old) {
    if (old == nullptr) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(descriptor, 0666 & ~mask) == 0;
    }
    if (fchown(descriptor, old->st_uid, old->st_gid) != 0) {
        // An ordinary user may still give the file one of his own groups.
        (void)!fchown(descriptor, static_cast<uid_t>(-1), old->st_gid);
    }
    // After the owner: changing it may clear the set-user and set-group bits.
    return fchmod(descriptor, old->st_mode & 07777) == 0;
}

} // namespace

void SaveSelectionText(const TNamedPath& target, const std::string& text) {
    const auto fail = [&] { Fail(target, QString::fromLocal8Bit(std::strerror(errno))); };
    const std::string finalPath = FinalPath(target.Path);
    struct stat old {};
    const bool exists = stat(finalPath.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        fail();
    }
    if (!exists && errno == ENOENT && !MakeParentFolders(finalPath)) {
        fail();
    }
    TTemporaryFile file(finalPath);
    if (!file.Open() || !TakeOverAttributes(file.Handle(), exists ? &old : nullptr)) {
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
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

} // namespace morilo
