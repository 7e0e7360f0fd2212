// SPDX-License-Identifier: MIT
// The state folder's store of data files' extras at its bound: filing one
// more file (read, replace, write through a temporary file and rename, as a
// save or a load does) and finding one (as a load does), with every entry a
// 16x16 game with notes in every cell and a full redo list, the largest the
// store holds. The store's size is reported as a counter.
//
//   build/release/bench/store_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/gamestore.h"

namespace {

store::FileExtras largest(size_t i)
{
    store::FileExtras e;
    e.hash = 0x9e3779b97f4a7c15ull * (i + 1);
    e.path = "/home/player/puzzles/game number " + std::to_string(i) + ".dlk";
    e.diagonal = 1;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            e.notes[c][r] = static_cast<uint16_t>(0xffff ^ (1u << ((c + r) % 16)));
    for (int k = 0; k < HISTORY_CAPACITY; ++k)
        e.redo.push_back(
            {static_cast<uint8_t>(k % 16), static_cast<uint8_t>(k / 16), static_cast<uint8_t>(1 + k % 16)});
    e.clockMs = 3'600'000;
    e.stars = 5;
    return e;
}

struct FullStore {
    std::filesystem::path dir, file;
    FullStore()
    {
        dir = std::filesystem::temp_directory_path() / ("dolkamine-store-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        file = dir / store::FILE_STORE_NAME;
        std::vector<store::FileExtras> entries;
        for (size_t i = 0; i < store::FILE_STORE_LIMIT; ++i)
            entries.push_back(largest(i));
        const std::string bytes = store::fileStoreBytes(entries);
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~FullStore() { std::filesystem::remove_all(dir); }
};

void BM_KeepExtrasInAFullStore(benchmark::State& state)
{
    FullStore s;
    size_t i = store::FILE_STORE_LIMIT;
    for (auto _ : state)
        if (!store::keepExtras(s.file, largest(i++)))
            state.SkipWithError("the store could not be written");
    state.counters["store_bytes"] = static_cast<double>(std::filesystem::file_size(s.file));
}
BENCHMARK(BM_KeepExtrasInAFullStore)->Unit(benchmark::kMillisecond);

void BM_FindExtrasInAFullStore(benchmark::State& state)
{
    FullStore s;
    const store::FileExtras first = largest(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(store::findExtras(s.file, first.hash, first.path));
}
BENCHMARK(BM_FindExtrasInAFullStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
