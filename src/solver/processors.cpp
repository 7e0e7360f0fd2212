// SPDX-License-Identifier: MIT
#include "solver/processors.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path of mountinfo, whose spaces, tabs, newlines and backslashes are
// written as octal escapes ("\040").
std::string unescapeMountPath(std::string_view field)
{
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits(field.substr(i + 1, 3));
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                path += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t end = std::min(line.find(' ', pos), line.size());
        if (end > pos)
            fields.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return fields;
}

// The processors a cpu.max text allows ("max 100000": no limit, 0; "150000
// 100000": 1.5 processors, so 2).
int quotaOf(const std::string& text)
{
    const std::string_view line = std::string_view(text).substr(0, text.find('\n'));
    const std::vector<std::string_view> f = splitFields(line);
    if (f.size() != 2 || f[0] == "max")
        return 0;
    const long long quota = std::atoll(std::string(f[0]).c_str());
    const long long period = std::atoll(std::string(f[1]).c_str());
    if (quota <= 0 || period <= 0)
        return 0;
    return static_cast<int>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

}  // namespace

int cgroupProcessorLimit(std::string_view mountinfo, std::string_view cgroup)
{
    // The process's cgroup v2 is the "0::PATH" line.
    std::string path;
    for (size_t pos = 0; pos < cgroup.size();) {
        const size_t end = std::min(cgroup.find('\n', pos), cgroup.size());
        const std::string_view line = cgroup.substr(pos, end - pos);
        if (line.substr(0, 3) == "0::")
            path = line.substr(3);
        pos = end + 1;
    }
    if (path.empty() || path[0] != '/')
        return 0;
    // Its hierarchy is the mount of type cgroup2: "ID PARENT MAJ:MIN ROOT
    // MOUNT-POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS". ROOT is the
    // cgroup shown at the mount point (not "/" inside a container that sees
    // only its own part), so PATH lies below it.
    for (size_t pos = 0; pos < mountinfo.size();) {
        const size_t end = std::min(mountinfo.find('\n', pos), mountinfo.size());
        const std::vector<std::string_view> f = splitFields(mountinfo.substr(pos, end - pos));
        pos = end + 1;
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 5 || dash == f.end() || dash + 1 == f.end() || *(dash + 1) != "cgroup2")
            continue;
        std::string root = unescapeMountPath(f[3]);
        if (root == "/")
            root.clear();
        if (path.compare(0, root.size(), root) != 0 || (path.size() > root.size() && path[root.size()] != '/'))
            continue;
        std::string mount = unescapeMountPath(f[4]);
        if (!mount.empty() && mount.back() == '/')
            mount.pop_back();
        // The quota of each cgroup from the process's own up to the one at
        // the mount point (a container's own, where it sees only its part;
        // the real root has no cpu.max).
        std::string folder = mount + path.substr(root.size());
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        int limit = 0;
        for (;;) {
            const int quota = quotaOf(readSmallFile(folder + "/cpu.max"));
            if (quota > 0 && (limit == 0 || quota < limit))
                limit = quota;
            if (folder.size() <= mount.size())
                return limit;
            folder.resize(folder.rfind('/'));
        }
    }
    return 0;
}

int availableProcessors()
{
    // A set for more processors than the fixed cpu_set_t holds when the
    // machine has them: the call fails with EINVAL while the set is too small.
    int allowed = 0;
    for (size_t cpus = 1024; cpus <= (size_t(1) << 20) && allowed == 0; cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        if (sched_getaffinity(0, size, set) == 0)
            allowed = CPU_COUNT_S(size, set);
        CPU_FREE(set);
    }
    if (allowed <= 0)
        allowed = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    static const int quota =
        cgroupProcessorLimit(readSmallFile("/proc/self/mountinfo"), readSmallFile("/proc/self/cgroup"));
    return std::max(1, quota > 0 ? std::min(allowed, quota) : allowed);
}
