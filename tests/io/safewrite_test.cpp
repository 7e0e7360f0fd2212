// SPDX-License-Identifier: MIT
#include "io/safewrite.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <map>
#include <functional>

#include <cstring>
#include <thread>

#include "io/iotest.h"

namespace {

TEST(SafeWrite, CreatesAndReplacesWithoutLeavingTemporaryFiles)
{
    ScratchDir dir;
    const std::string path = (dir / "out.dlk").string();
    std::string error;
    ASSERT_TRUE(writeFileSafely(path, std::string("first"), &error)) << error;
    EXPECT_EQ(readText(path), "first");
    ASSERT_TRUE(writeFileSafely(path, std::string("second, longer"), &error)) << error;
    EXPECT_EQ(readText(path), "second, longer");
    ASSERT_TRUE(writeFileSafely(path, std::string(), &error)) << error;
    EXPECT_EQ(readText(path), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.dlk"});
}

TEST(SafeWrite, KeepsTheModeOfAReplacedFileAndFollowsLinks)
{
    ScratchDir dir;
    const std::string path = (dir / "kept.txt").string();
    ASSERT_TRUE(writeFileSafely(path, std::string("a")));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(path, std::string("b")));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string link = (dir / "link.txt").string();
    ASSERT_EQ(symlink("kept.txt", link.c_str()), 0);
    ASSERT_TRUE(writeFileSafely(link, std::string("through the link")));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readText(path), "through the link");
}

TEST(SafeWrite, FailedWritesLeaveTheOldFileWhole)
{
    ScratchDir dir;
    const std::string path = (dir / "precious.dlk").string();
    const std::string old(2000, 'o');
    ASSERT_TRUE(writeFileSafely(path, old));

    // A file-size limit makes the write fail part-way, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = writeFileSafely(path, std::string(4000, 'n'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readText(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"precious.dlk"});

    // Targets that cannot be written at all.
    EXPECT_FALSE(writeFileSafely((dir / "missing" / "x").string(), std::string("x"), &error));
    EXPECT_FALSE(writeFileSafely(dir.path().string(), std::string("x"), &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(writeFileSafely("", std::string("x"), &error));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"precious.dlk"});
}

// What a path is now, for the checks below.
std::string kindOf(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "char device";
    if (S_ISREG(st.st_mode))
        return "file";
    return "other";
}

// Paths that are not ordinary files: written through in place, or refused;
// never replaced by a file.
TEST(SafeWrite, SpecialFilesAreWrittenThroughOrRefusedNeverReplaced)
{
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const std::string&)> make;  // creates what stands at the path
        bool written;
        const char* kindAfter;
        const char* errorHas;
    };
    int reader = -1;
    const std::vector<Case> cases = {
        {"FIFO with a reader", false,
         [&](const std::string& p) {
             ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
             reader = open(p.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         },
         true, "fifo", ""},
        {"FIFO that nobody reads", false, [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false,
         "fifo", "no program is reading"},
        {"link to a FIFO with a reader", false,
         [&](const std::string& p) {
             const std::string fifo = p + ".fifo";
             ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
             ASSERT_EQ(symlink(fifo.c_str(), p.c_str()), 0);
         },
         true, "link", ""},
        {"link loop", false,
         [](const std::string& p) {
             ASSERT_EQ(symlink((p + ".b").c_str(), p.c_str()), 0);
             ASSERT_EQ(symlink(p.c_str(), (p + ".b").c_str()), 0);
         },
         false, "link", "loop"},
        {"dangling link", false,
         [](const std::string& p) { ASSERT_EQ(symlink((p + ".nowhere").c_str(), p.c_str()), 0); }, false, "link",
         "leads to nothing"},
        // A null device of our own, in the scratch folder (major 1, minor 3).
        {"character device", true,
         [](const std::string& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, true,
         "char device", ""},
    };
    const std::string bytes = "3021000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            std::printf("skipped \"%s\": mknod needs root\n", c.name);
            continue;
        }
        ScratchDir dir;
        const std::string path = (dir / "target").string();
        reader = -1;
        c.make(path);
        std::string error;
        EXPECT_EQ(writeFileSafely(path, bytes, &error), c.written) << error;
        EXPECT_EQ(kindOf(path), c.kindAfter);
        if (!c.written) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        }
        if (reader >= 0) {
            char got[64] = {};
            EXPECT_EQ(read(reader, got, sizeof got), static_cast<ssize_t>(bytes.size()));
            EXPECT_EQ(std::string(got), bytes);
            close(reader);
        }
        // Nothing was left beside the target, not even a temporary file.
        for (const std::string& name : dir.names())
            EXPECT_EQ(name.rfind("target", 0), 0u) << name;
    }
}

TEST(SafeWrite, AFIFOWhoseReaderLeftGivesAFailureNotASignal)
{
    ScratchDir dir;
    const std::string path = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // More than a pipe holds, so that the write blocks until the reader goes.
    std::thread closer([&] {
        usleep(100 * 1000);
        close(reader);
    });
    std::string error;
    EXPECT_FALSE(writeFileSafely(path, std::string(1 << 20, 'x'), &error));
    closer.join();
    EXPECT_NE(error.find(std::strerror(EPIPE)), std::string::npos) << error;
}

// Owner, group and permissions of a replaced file; files that may not be
// written.
TEST(SafeWrite, ReplacedFilesKeepTheirOwnerAndReadOnlyFilesAreRefused)
{
    ScratchDir dir;
    const std::string readOnly = (dir / "read-only.dlk").string();
    ASSERT_TRUE(writeFileSafely(readOnly, std::string("old")));
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(writeFileSafely(readOnly, std::string("new"), &error));  // as root too
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(readText(readOnly), "old");

    // A hard link: the name written gets the new contents, the other name
    // keeps the old ones (the file is replaced, not rewritten in place).
    const std::string first = (dir / "first.dlk").string();
    const std::string second = (dir / "second.dlk").string();
    ASSERT_TRUE(writeFileSafely(first, std::string("old")));
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    ASSERT_TRUE(writeFileSafely(first, std::string("new")));
    EXPECT_EQ(readText(first), "new");
    EXPECT_EQ(readText(second), "old");

    if (geteuid() != 0) {
        std::printf("skipped the owner checks: they need root\n");
        return;
    }
    // As root: another user's file keeps its owner and group (and mode).
    const std::string theirs = (dir / "theirs.dlk").string();
    ASSERT_TRUE(writeFileSafely(theirs, std::string("old")));
    ASSERT_EQ(chown(theirs.c_str(), 4321, 8765), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(theirs, std::string("new"), &error)) << error;
    struct stat st;
    ASSERT_EQ(stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readText(theirs), "new");
}

// The extended attributes of a file, by name; with an ACL among them as
// the system.posix_acl_access bytes.
std::map<std::string, std::string> xattrsOf(const std::string& path)
{
    std::map<std::string, std::string> all;
    char names[4096];
    const ssize_t size = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size;) {
        const std::string name(names + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        char value[4096];
        const ssize_t n = getxattr(path.c_str(), name.c_str(), value, sizeof value);
        if (n >= 0)
            all[name] = std::string(value, static_cast<size_t>(n));
    }
    return all;
}

// An ACL as the kernel keeps it in its extended attribute: a version, then
// entries of tag, permissions (r 4, w 2, x 1) and id, sorted by tag and id.
std::string aclBytes(const std::vector<std::array<uint32_t, 3>>& entries)
{
    std::string bytes;
    auto put = [&](uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return bytes;
}
constexpr uint32_t USER_OBJ = 0x01, USER = 0x02, GROUP_OBJ = 0x04, MASK = 0x10, OTHER = 0x20, NO_ID = 0xFFFFFFFF;

// A folder whose file system keeps user extended attributes: one in the
// build tree first, else the system's temporary folder; empty when neither.
std::filesystem::path xattrFolder(const ScratchDir& scratch)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    for (const std::filesystem::path& folder :
         {std::filesystem::path(DOLKAMINE_TEST_BUILD_DIR) /
              ("xattr-" + std::string(info->name()) + "-" + std::to_string(getpid())),
          scratch.path() / "xattr"}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string probe = (folder / "probe").string();
        std::ofstream(probe) << "x";
        const bool kept = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
        std::filesystem::remove(probe);
        if (kept)
            return folder;
        std::filesystem::remove_all(folder);
    }
    return {};
}

// A replaced file keeps its extended attributes and its ACL, as it keeps its
// owner and permissions; keeps none where it had none, whatever its folder's
// default ACL; and an attribute this user may not set costs no write.
TEST(SafeWrite, ReplacedFilesKeepTheirExtendedAttributesAndACL)
{
    ScratchDir scratch;
    const std::filesystem::path folder = xattrFolder(scratch);
    if (folder.empty())
        GTEST_SKIP() << "no file system here keeps user extended attributes";
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{folder};

    const std::string path = (folder / "kept.dlk").string();
    ASSERT_TRUE(writeFileSafely(path, std::string("old")));
    const std::string binary("\0\1\2\xFF", 4);
    ASSERT_EQ(setxattr(path.c_str(), "user.comment", "a note", 6, 0), 0) << std::strerror(errno);
    ASSERT_EQ(setxattr(path.c_str(), "user.binary", binary.data(), binary.size(), 0), 0);
    ASSERT_EQ(setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
    // rw for the owner, r for user 4321 and the group, nothing for others.
    const std::string acl =
        aclBytes({{USER_OBJ, 6, NO_ID}, {USER, 4, 4321}, {GROUP_OBJ, 4, NO_ID}, {MASK, 4, NO_ID}, {OTHER, 0, NO_ID}});
    const bool withAcl = setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    if (!withAcl)
        std::printf("the ACL checks skipped: the file system keeps no ACLs (%s)\n", std::strerror(errno));
    const std::map<std::string, std::string> before = xattrsOf(path);
    EXPECT_EQ(before.at("user.binary"), binary);
    for (const char* content : {"new", "newer"}) {
        std::string error;
        ASSERT_TRUE(writeFileSafely(path, std::string(content), &error)) << error;
        EXPECT_EQ(readText(path), content);
        EXPECT_EQ(xattrsOf(path), before) << content;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        if (withAcl) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
    }
    if (withAcl) {
        // A folder whose default ACL would give the replacement an ACL of
        // its own: a file that had none keeps none.
        const std::string plain = (folder / "plain.dlk").string();
        ASSERT_TRUE(writeFileSafely(plain, std::string("old")));
        const std::string defaults = aclBytes(
            {{USER_OBJ, 7, NO_ID}, {USER, 7, 4321}, {GROUP_OBJ, 5, NO_ID}, {MASK, 7, NO_ID}, {OTHER, 5, NO_ID}});
        ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_default", defaults.data(), defaults.size(), 0), 0);
        const std::map<std::string, std::string> plainBefore = xattrsOf(plain);
        ASSERT_TRUE(writeFileSafely(plain, std::string("new")));
        EXPECT_EQ(xattrsOf(plain), plainBefore);
        EXPECT_EQ(xattrsOf(plain).count("system.posix_acl_access"), 0u);
        removexattr(folder.c_str(), "system.posix_acl_default");
    }

    if (geteuid() != 0) {
        std::printf("skipped the check of an attribute the user may not set: it needs root to make one\n");
        return;
    }
    // As another user: a security.* attribute (set by root) may not be given
    // by them; the write goes through and keeps what they may set.
    const std::filesystem::path theirs = folder / "theirs";
    std::filesystem::create_directories(theirs);
    const std::string file = (theirs / "theirs.dlk").string();
    ASSERT_TRUE(writeFileSafely(file, std::string("old")));
    ASSERT_EQ(setxattr(file.c_str(), "user.comment", "theirs", 6, 0), 0);
    if (setxattr(file.c_str(), "security.dolkamine", "root's", 6, 0) != 0) {
        std::printf("skipped the check of an attribute the user may not set: no security.* attribute here (%s)\n",
                    std::strerror(errno));
        return;
    }
    ASSERT_EQ(chown(theirs.c_str(), 4321, 4321), 0);
    ASSERT_EQ(chown(file.c_str(), 4321, 4321), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(4321) != 0 || setuid(4321) != 0)
            _exit(10);
        std::string error;
        if (!writeFileSafely(file, std::string("new"), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            _exit(11);
        }
        char value[16];
        const ssize_t n = getxattr(file.c_str(), "user.comment", value, sizeof value);
        _exit(n == 6 && std::string(value, 6) == "theirs" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(readText(file), "new");
}

// A name that fits the folder always gets a temporary name that fits too.
TEST(SafeWrite, LongNamesGetATemporaryNameThatFits)
{
    struct Case {
        std::string base;
        size_t nameMax;
        std::string expected;
    };
    const std::string multi = "\xE6\x95\xB0";  // one three-byte character of UTF-8
    const std::vector<Case> cases = {
        {"a.dlk", 255, ".a.dlk.XXXXXX"},
        {std::string(247, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
        {std::string(248, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
        {std::string(255, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
        // A character that does not fit whole is left out whole.
        {std::string(245, 'n') + multi + "x", 255, "." + std::string(245, 'n') + ".XXXXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.size());
        EXPECT_EQ(temporaryNameFor(c.base, c.nameMax), c.expected);
    }

    ScratchDir dir;
    for (const size_t length : {247u, 248u, 255u}) {
        const std::string name = std::string(length - 4, 'x') + ".dlk";
        std::string error;
        EXPECT_TRUE(writeFileSafely((dir / name).string(), std::string("one"), &error)) << error;
        EXPECT_TRUE(writeFileSafely((dir / name).string(), std::string("two"), &error)) << error;
        EXPECT_EQ(readText(dir / name), "two");
    }
    EXPECT_EQ(dir.names().size(), 3u);
}

}  // namespace
