// SPDX-License-Identifier: MIT
// How many processors this process may use, for every count of threads the
// program starts (the window's solve and generator, the CLI's --jobs default).
#pragma once

#include <string_view>

// The processors this process may run on (its CPU affinity), no more than its
// cgroup's CPU quota allows where one is set (cgroup v2 cpu.max, rounded up to
// whole processors); at least 1. The affinity is asked for at every call, the
// quota looked up once.
int availableProcessors();

// The quota part, from the texts of /proc/self/mountinfo and /proc/self/cgroup:
// the smallest cpu.max quota of the process's cgroup and of those above it,
// rounded up to whole processors; 0 when none is set or there is no cgroup v2
// hierarchy.
int cgroupProcessorLimit(std::string_view mountinfo, std::string_view cgroup);
