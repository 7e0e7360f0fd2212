#include "io/safewrite.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "iotest.h"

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

}  // namespace
