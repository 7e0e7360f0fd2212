// SPDX-License-Identifier: MIT
#include "io/safewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

bool fail(std::string* error, const std::string& path, const char* what, int err)
{
    if (error)
        *error = "cannot write " + path + ": " + what + (err ? std::string(": ") + std::strerror(err) : "");
    return false;
}

// All bytes to fd; false with errno kept on a failure.
bool writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A FIFO or a character device is written through where it stands: replacing
// it with a file would take the device or the pipe away from whoever uses it.
bool writeInPlace(const std::string& path, const void* data, size_t size, std::string* error)
{
    // Not blocking in open: a FIFO without a reader would hold the program
    // (and the window) for good. O_NOCTTY: a terminal named here must not
    // become the process's controlling terminal.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO)
            return fail(error, path, "no program is reading from it", 0);
        return fail(error, path, "cannot open it", errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        close(fd);
        return fail(error, path, "it changed while it was being opened", 0);
    }
    // From here on a full pipe waits for its reader, as a plain write would.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // A reader that goes away must give a failed write, not end the program:
    // SIGPIPE is held back for the write and a pending one is taken off.
    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    const bool written = writeAll(fd, data, size);
    const int err = errno;
    if (!written && err == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSet, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);

    if (!written) {
        close(fd);
        return fail(error, path, "write failed", err);
    }
    if (close(fd) != 0 && errno != EINTR)
        return fail(error, path, "close failed", errno);
    return true;
}

// The bytes a list or a value of extended attributes reads, however it grows
// between asking its size and reading it; empty when there is none or the
// file system keeps none.
template <typename Read>
std::vector<char> readXattrBytes(Read read)
{
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> bytes(static_cast<size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<size_t>(got));
            return bytes;
        }
        if (errno != ERANGE)
            return {};
    }
    return {};
}

// The name of the extended attribute that holds a file's access ACL.
constexpr const char* ACCESS_ACL = "system.posix_acl_access";

// Gives the replacement fd every extended attribute of the file at source,
// the access ACL among them (so it keeps them as cp --preserve=all does), as
// far as this process may set them: an attribute it may not set (security.*
// as another user than root, say) or a file system without them is passed
// over, as an owner that may not be given is. An access ACL the replacement
// inherited from its folder's default ACL, where the old file had none, is
// taken off again.
void copyXattrs(const char* source, int fd)
{
    const std::vector<char> names =
        readXattrBytes([&](char* buffer, size_t size) { return listxattr(source, buffer, size); });
    bool hadAcl = false;
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at, strnlen(names.data() + at, names.size() - at));
        at += name.size() + 1;
        if (name.empty())
            continue;
        hadAcl |= name == ACCESS_ACL;
        errno = 0;
        const std::vector<char> value =
            readXattrBytes([&](char* buffer, size_t size) { return getxattr(source, name.c_str(), buffer, size); });
        if (value.empty() && errno != 0)
            continue;  // gone meanwhile, or not to be read
        fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
    }
    if (!hadAcl)
        fremovexattr(fd, ACCESS_ACL);
}

size_t nameMaxIn(const std::string& folder)
{
    const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<size_t>(max) : NAME_MAX;
}

}  // namespace

std::string temporaryNameFor(std::string_view base, size_t nameMax)
{
    // "." + base + ".XXXXXX": eight bytes more than the name itself. A name
    // near the limit is cut, at a character boundary of UTF-8, to fit.
    constexpr size_t EXTRA = 8;
    size_t keep = base.size();
    if (keep + EXTRA > nameMax) {
        keep = nameMax > EXTRA ? nameMax - EXTRA : 0;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return "." + std::string(base.substr(0, keep)) + ".XXXXXX";
}

bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error)
{
    if (path.empty())
        return fail(error, "\"\"", "empty file name", 0);

    // What is there now decides how it is written: the file a symbolic link
    // leads to is replaced (the link stays a link), pipes and devices are
    // written through, anything else that is not an ordinary file is refused.
    std::string target = path;
    struct stat existing;
    bool exists = false;
    if (lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            if (stat(path.c_str(), &existing) != 0) {
                const int err = errno;
                if (err == ELOOP)
                    return fail(error, path, "the symbolic link leads round in a loop", 0);
                if (err == ENOENT)
                    return fail(error, path, "the symbolic link leads to nothing", 0);
                return fail(error, path, "cannot follow the symbolic link", err);
            }
            if (S_ISREG(existing.st_mode)) {
                char* real = realpath(path.c_str(), nullptr);
                if (!real)
                    return fail(error, path, "cannot follow the symbolic link", errno);
                target = real;
                std::free(real);
            }
        }
        if (S_ISDIR(existing.st_mode))
            return fail(error, path, "it is a folder", 0);
        if (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))
            return writeInPlace(path, data, size, error);
        if (!S_ISREG(existing.st_mode))
            return fail(error, path, "it is not an ordinary file", 0);
        exists = true;
    } else if (errno != ENOENT) {
        return fail(error, path, "cannot look it up", errno);
    }

    if (exists) {
        // The rename would replace a file that may not be written: refuse it
        // as opening it for writing would. The owner's (and root's) test is
        // the owner's write permission, which root's access() passes over.
        const uid_t me = geteuid();
        if ((me == 0 || me == existing.st_uid) && (existing.st_mode & S_IWUSR) == 0)
            return fail(error, path, "it is read-only", 0);
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(error, path, "it may not be written", errno);
    }

    // The temporary file lives beside the target, so that the rename stays on
    // one file system and is atomic.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + temporaryNameFor(base, nameMaxIn(folder));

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

    if (!writeAll(fd, data, size))
        return abandon("write failed", errno);
    if (exists) {
        // The replacement keeps the old file's owner and group when this
        // process may give them (root may; others may keep a group they are
        // in). Before the permissions: a change of owner clears set-id bits.
        struct stat now;
        if (fstat(fd, &now) == 0 && (now.st_uid != existing.st_uid || now.st_gid != existing.st_gid)) {
            if (fchown(fd, existing.st_uid, existing.st_gid) != 0 && now.st_gid != existing.st_gid &&
                fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
                // Neither can be kept: the file becomes this user's, as any
                // newly written file would.
            }
        }
    }
    // After the owner (a change of owner clears security.capability) and
    // before the permissions, which then keep the ACL's mask as it was.
    if (exists)
        copyXattrs(target.c_str(), fd);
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
