// SPDX-License-Identifier: MIT
// The kill test's look into the journal: the newest journal of a folder read
// as the program reads it, printed as its sequence number and a digest of
// the game it holds (every image, the data file's name and the display
// scale; the clock and the stars, which run on their own, left out).
//
//   journal_dump FOLDER   ->  "SEQUENCE DIGEST", "none", or "bad ERROR"
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "play/gamejournal.h"

namespace {

uint64_t fnv(uint64_t h, const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_dump FOLDER\n");
        return 2;
    }
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(argv[1], ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || e.path().extension() != ".journal")
            continue;
        const auto t = std::filesystem::last_write_time(e.path(), ec);
        if (!ec && (newest.empty() || t > newestTime))
            newest = e.path(), newestTime = t;
    }
    if (newest.empty()) {
        std::puts("none");
        return 0;
    }
    std::ifstream in(newest, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const gamejournal::ReadResult r = gamejournal::decode(bytes.data(), bytes.size());
    if (!r.record) {
        std::printf("bad %d\n", static_cast<int>(r.error));
        return 0;
    }
    uint64_t h = 0xcbf29ce484222325ull;
    const game::Images& im = r.record->images;
    h = fnv(h, im.now.data(), im.now.size());
    for (const auto* side : {&im.undo, &im.redo}) {
        const uint64_t count = side->size();
        h = fnv(h, reinterpret_cast<const uint8_t*>(&count), sizeof count);
        for (const game::Image& i : *side)
            h = fnv(h, i.data(), i.size());
    }
    const std::string& path = r.record->window.dataPath;
    h = fnv(h, reinterpret_cast<const uint8_t*>(path.data()), path.size());
    h = fnv(h, reinterpret_cast<const uint8_t*>(&r.record->window.scale), sizeof r.record->window.scale);
    std::printf("%llu %016llx\n", static_cast<unsigned long long>(r.record->sequence),
                static_cast<unsigned long long>(h));
    return 0;
}
