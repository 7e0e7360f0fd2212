// SPDX-License-Identifier: MIT
// The solution counter on the puzzle sets and the generator at every size,
// rule and star level.
//
//   ./build/release/bench/gen_bench --benchmark_filter=count
//   ./build/release/bench/gen_bench --benchmark_filter='generate/9x9'
//
// count/SET counts every puzzle of a set up to 2 per iteration ("us/puzzle"
// the mean; "median_ms" and "worst_ms" the median and the slowest single
// puzzle's processor time).
// generate/SIZE/STARS makes one puzzle per iteration, each from its own seed,
// on one thread: "median_ms", "p95_ms" and "givens" (the median) are over
// the puzzles made. Times per puzzle are the thread's processor time, so that
// other work on the machine does not inflate them.
// For a shorter run, DOLKAMINE_GEN_PUZZLES=N sets the number of puzzles per
// case and DOLKAMINE_GEN_BUDGET=SECONDS each puzzle's time budget (120 s);
// a puzzle out of time counts in "out_of_time" and with its time in the
// percentiles.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/puzzleline.h"
#include "gen/counter.h"
#include "gen/generator.h"

namespace {

using Clock = std::chrono::steady_clock;

// The processor time of the calling thread, in milliseconds: what one puzzle
// costs, whatever else the machine is doing.
double threadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<PuzzleLine> loadSet(const std::string& file)
{
    std::ifstream in(std::string(DOLKAMINE_BENCH_DATA) + "/" + file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::vector<PuzzleLine> set;
    std::string line;
    while (std::getline(in, line)) {
        PuzzleLine p;
        if (parsePuzzleLine(line, p))
            set.push_back(p);
    }
    return set;
}

// A positive number from the environment, or fallback.
double envNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    if (!text)
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0 ? value : fallback;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void countSet(benchmark::State& state, const std::string& file, bool diagonal)
{
    const std::vector<PuzzleLine> set = loadSet(file);
    std::vector<double> ms;
    long long unique = 0;
    for (auto _ : state) {
        unique = 0;
        for (const PuzzleLine& p : set) {
            const double t = threadMs();
            unique += countSolutions(p, diagonal).count == 1;
            ms.push_back(threadMs() - t);
        }
    }
    state.counters["puzzles/s"] =
        benchmark::Counter(static_cast<double>(set.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["us/puzzle"] = benchmark::Counter(static_cast<double>(set.size()) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["unique"] = static_cast<double>(unique);
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["worst_ms"] = quantile(ms, 1.0);
}

void generate(benchmark::State& state, int box, bool diagonal, int stars)
{
    std::vector<double> ms, givens;
    uint64_t seed = 1;
    int missed = 0;
    for (auto _ : state) {
        GenRequest req;
        req.boxSize = box;
        req.diagonal = diagonal;
        req.stars = stars;
        req.seed = seed++;
        req.budgetSeconds = envNumber("DOLKAMINE_GEN_BUDGET", 120);
        const double t = threadMs();
        const GenResult r = generatePuzzle(req);
        ms.push_back(threadMs() - t);
        if (r.end == GenResult::End::Done)
            givens.push_back(r.givens);
        else
            ++missed;
    }
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p95_ms"] = quantile(ms, 0.95);
    state.counters["givens"] = quantile(givens, 0.5);
    state.counters["out_of_time"] = missed;
}

void registerAll()
{
    struct Set {
        const char* name;
        const char* file;
        bool diagonal;
    };
    for (const Set& s :
         {Set{"9x9_mixed", "qq_mixed_1000.txt", false}, Set{"9x9_17clue", "17clue_1000.txt", false},
          Set{"9x9_top1465", "top1465.txt", false}, Set{"9x9_hardest", "forum_hardest_1106.txt", false},
          Set{"9x9_diag20", "diag_clues20_500.txt", true}, Set{"16x16_clues150", "16x16_clues150_100.txt", false},
          Set{"16x16_clues100", "16x16_clues100_100.txt", false},
          Set{"16x16_diag90", "16x16_diag_clues90_50.txt", true}})
        benchmark::RegisterBenchmark((std::string("count/") + s.name).c_str(), countSet, std::string(s.file),
                                     s.diagonal)
            ->Unit(benchmark::kMillisecond);

    for (int box : {3, 4})
        for (bool diagonal : {false, true})
            for (int stars = 1; stars <= 5; ++stars) {
                const std::string name = std::string("generate/") + (box == 3 ? "9x9" : "16x16") +
                                         (diagonal ? "_diagonal" : "") + "/" + std::to_string(stars) + "stars";
                // Enough puzzles for a 95th percentile where they are quick.
                const int puzzles = static_cast<int>(envNumber("DOLKAMINE_GEN_PUZZLES", box == 3    ? 100
                                                                                        : stars < 5 ? 40
                                                                                                    : 10));
                benchmark::RegisterBenchmark(name.c_str(), generate, box, diagonal, stars)
                    ->Iterations(puzzles)
                    ->Unit(benchmark::kMillisecond);
            }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
