/*
 * Fills a temporary file beside the target and gives it the target's name only once its bytes are
 * synced and closed. Both public functions end in SyncAndClose and then Install; they differ in
 * who fills the file. A failure sets the error, skips the rename if it has not happened yet, and
 * unlinks the temporary file.
 */
#include "engine/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace q {
namespace {

// Staying in the same folder keeps the rename within one file system, and the process id keeps two
// processes from sharing a name.
std::string TemporaryFor(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

std::string Failed(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Syncs and closes `fd`; both results count.
bool SyncAndClose(int fd, const std::string& path, std::string& error) {
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = Failed("cannot sync", path);
    // Closes even after a failed sync, so the descriptor is not leaked; the sync's error is then
    // the one kept.
    if (::close(fd) != 0 && ok) {
        error = Failed("cannot close", path);
        ok = false;
    }
    return ok;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        // A write may take only part: of 10 bytes with 4 taken, the next round sends the other 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Renames the finished temporary file over `path`, then syncs the folder. A folder that cannot be synced
// (some file systems refuse) still has the whole new file in place.
bool Install(const std::string& temporary, const std::string& path, std::string& error) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Failed("cannot rename " + temporary + " to", path);
        return false;
    }
    // A bare file name has an empty parent path, so the current folder is synced instead.
    std::string folder = fs::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view contents, std::string& error) {
    std::string temporary = TemporaryFor(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failed("cannot create", temporary);
        return false;
    }
    bool ok = WriteAll(fd, contents);
    if (!ok) {
        // Builds the message first, because close may change errno.
        error = Failed("cannot write", temporary);
        ::close(fd);
    } else {
        ok = SyncAndClose(fd, temporary, error);
    }
    ok = ok && Install(temporary, path, error);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                     std::string& error) {
    // The writer starts without a leftover file of the same name.
    std::string temporary = TemporaryFor(path);
    ::unlink(temporary.c_str());
    bool ok = write(temporary);
    if (!ok) error = "cannot write " + temporary;
    if (ok) {
        int fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            error = Failed("cannot open", temporary);
            ok = false;
        } else {
            ok = SyncAndClose(fd, temporary, error);
        }
    }
    ok = ok && Install(temporary, path, error);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace q
