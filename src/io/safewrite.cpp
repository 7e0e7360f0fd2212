#include "safewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool fail(std::string* error, const std::string& path, const char* what, int err)
{
    if (error)
        *error = "cannot write " + path + ": " + what + (err ? std::string(": ") + std::strerror(err) : "");
    return false;
}

// The file a write to path really replaces: a symbolic link is followed so
// that the rename replaces its target and the link stays a link.
std::string resolveTarget(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (real) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

}  // namespace

bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error)
{
    if (path.empty())
        return fail(error, "\"\"", "empty file name", 0);
    const std::string target = resolveTarget(path);

    // The temporary file lives beside the target, so that the rename stays on
    // one file system and is atomic; the leading dot keeps it out of listings.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "." + base + ".XXXXXX";

    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(error, path, "it is a folder", 0);
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(error, path, "cannot create a file in its folder", errno);

    auto abandon = [&](const char* what, int err) {
        close(fd);
        unlink(temp.c_str());
        return fail(error, path, what, err);
    };

    const auto* p = static_cast<const unsigned char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon("write failed", errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fchmod(fd, mode) != 0)
        return abandon("cannot set permissions", errno);
    if (fsync(fd) != 0)
        return abandon("flush to disk failed", errno);
    if (close(fd) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return fail(error, path, "close failed", err);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return fail(error, path, "cannot replace it", err);
    }
    return true;
}
