// SPDX-License-Identifier: MIT
#include "solver/processors.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/iotest.h"
#include "solver/solver.h"

namespace {

// The processors of this thread's affinity, to take some of them away and
// give them back.
struct Affinity {
    Affinity() { EXPECT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0); }
    ~Affinity() { sched_setaffinity(0, sizeof saved, &saved); }
    std::vector<int> cpus() const
    {
        std::vector<int> v;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved))
                v.push_back(c);
        return v;
    }
    // Only the first count of them.
    bool keep(size_t count) const
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        const std::vector<int> all = cpus();
        for (size_t i = 0; i < count && i < all.size(); ++i)
            CPU_SET(all[i], &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }
    cpu_set_t saved;
};

// A process held to fewer processors (taskset -c 0) starts no more threads
// than it may use: the CLI's --jobs default, the window's generator and the
// window's solve of a 16 x 16 board all count from here.
TEST(Processors, FollowTheAffinity)
{
    Affinity affinity;
    const int all = static_cast<int>(affinity.cpus().size());
    ASSERT_GE(all, 1);
    // Where the tests run in a cgroup with a quota, that holds as well.
    auto file = [](const char* path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const int quota = cgroupProcessorLimit(file("/proc/self/mountinfo"), file("/proc/self/cgroup"));
    auto limited = [&](int n) { return quota > 0 ? std::min(n, quota) : n; };
    EXPECT_EQ(availableProcessors(), limited(all));
    for (const int kept : {1, 2, 3}) {
        if (kept > all)
            break;
        ASSERT_TRUE(affinity.keep(static_cast<size_t>(kept)));
        EXPECT_EQ(availableProcessors(), limited(kept)) << kept;
        EXPECT_EQ(solveThreads(), std::min(limited(kept), 8)) << kept;
    }
}

// A cgroup v2 quota (cpu.max "QUOTA PERIOD") is a limit in processors,
// rounded up; the smallest of the process's cgroup and those above it holds.
TEST(Processors, FollowTheCgroupQuota)
{
    ScratchDir dir;
    const std::string mount = (dir / "c g").string();  // a space, escaped in mountinfo
    const std::string escaped = dir.path().string() + "/c\\040g";
    const std::string v1 = "25 24 0:22 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n";
    const std::string v2 = "30 25 0:26 / " + escaped + " rw,nosuid shared:9 - cgroup2 cgroup2 rw\n";
    // A container that sees only its own part: the mount shows "/a".
    const std::string v2Inside = "30 25 0:26 /a " + escaped + " rw - cgroup2 cgroup2 rw\n";
    struct Case {
        const char* name;
        std::string mountinfo, cgroup;
        std::vector<std::pair<std::string, std::string>> files;  // cpu.max below the mount
        int limit;
    };
    const std::vector<Case> cases = {
        {"no quota", v1 + v2, "0::/a/b\n", {{"a", "max 100000\n"}}, 0},
        {"own quota, rounded up", v1 + v2, "0::/a/b\n", {{"a", "max 100000\n"}, {"a/b", "150000 100000\n"}}, 2},
        {"a parent's", v2, "1:cpu:/\n0::/a/b\n", {{"a", "250000 100000\n"}, {"a/b", "max 100000\n"}}, 3},
        {"the smallest", v2, "0::/a/b", {{"a", "300000 100000\n"}, {"a/b", "50000 100000\n"}}, 1},
        {"a container's own", v1 + v2Inside, "0::/a/b\n", {{"", "200000 50000\n"}, {"b", "max 100000\n"}}, 4},
        {"the process at the top", v2, "0::/\n", {{"", "100000 100000\n"}}, 1},
        {"no cgroup v2 mount", v1, "0::/a/b\n", {{"a/b", "100000 100000\n"}}, 0},
        {"no cgroup v2", v1 + v2, "1:cpu:/a\n", {{"a", "100000 100000\n"}}, 0},
        {"elsewhere than the mount shows", v2Inside, "0::/x/b\n", {{"", "100000 100000\n"}}, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(mount);
        std::filesystem::create_directories(mount + "/a/b");
        for (const auto& [folder, text] : c.files)
            std::ofstream(mount + "/" + folder + (folder.empty() ? "" : "/") + "cpu.max") << text;
        EXPECT_EQ(cgroupProcessorLimit(c.mountinfo, c.cgroup), c.limit) << c.name;
    }
}

}  // namespace
