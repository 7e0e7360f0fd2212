// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the readers of the state folder's two files (the
// data files' extras and the record of finished games). The first byte picks
// the file; the rest is read twice: as it is, and as the body of a file that
// this harness closes with the right count and checksum, so that the entry
// readers are reached. Whatever is accepted must be written back and read
// again to the same entries, and its statistics must be computable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/gamestore.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "gamestore_fuzz: %s\n", what);
    std::abort();
}

std::string closed(std::string body, const char* header)
{
    body = header + body;
    if (body.back() != '\n')
        body += '\n';
    size_t lines = 0;
    for (char c : body)
        lines += c == '\n';
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx",
                  static_cast<unsigned long long>(
                      store::hashBytes({reinterpret_cast<const uint8_t*>(body.data()), body.size()})));
    return body + "end " + std::to_string(lines - 1) + " " + sum + "\n";
}

void checkFiles(const std::string& bytes)
{
    std::vector<store::FileExtras> entries, again;
    if (!store::parseFileStore(bytes, entries))
        return;
    if (!store::parseFileStore(store::fileStoreBytes(entries), again) || again != entries)
        fail("extras written back read differently");
}

void checkGames(const std::string& bytes)
{
    std::vector<store::GameResult> games, again;
    if (!store::parseGameRecord(bytes, games))
        return;
    if (!store::parseGameRecord(store::gameRecordBytes(games), again) || again != games)
        fail("games written back read differently");
    const store::GameStats stats = store::gameStats(games, "2026-01-01");
    size_t finished = 0;
    for (const store::StatsRow& r : stats.rows) {
        if (r.finished < 1 || r.unaided > r.finished || r.bestMs > r.medianMs)
            fail("a row of the statistics is impossible");
        finished += static_cast<size_t>(r.finished);
    }
    if (finished != games.size())
        fail("the statistics lost a game");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        checkGames(raw);
        checkGames(closed(raw, "dolkamine-games 1\n"));
    } else {
        checkFiles(raw);
        checkFiles(closed(raw, "dolkamine-files 1\n"));
    }
    return 0;
}
