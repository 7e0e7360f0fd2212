// SPDX-License-Identifier: MIT
#include "cli/crew.h"

#include <algorithm>
#include <atomic>

void shareOut(Crew& crew, size_t count, const std::function<void(size_t)>& each,
              const std::function<void(size_t)>& progress)
{
    const size_t jobs = crew.size();
    // A block is small enough that no thread is left with much to finish
    // while the others wait (a thread may be held up by the system) and large
    // enough to keep the threads off the shared counter: a few items.
    const size_t block = std::clamp<size_t>(count / (jobs * 32), 1, 4);
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    const std::function<void(bool)> share = [&](bool reporting) {
        for (;;) {
            const size_t first = next.fetch_add(block);
            if (first >= count)
                return;
            const size_t last = std::min(first + block, count);
            for (size_t i = first; i < last; ++i)
                each(i);
            const size_t total = done.fetch_add(last - first) + (last - first);
            if (reporting)
                progress(total);
        }
    };
    crew.run(share);
    progress(count);
}
