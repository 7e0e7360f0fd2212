// SPDX-License-Identifier: MIT
// Solver benchmarks: the fast engine and the reference loops on the same
// boards. Each iteration solves a whole set; the figures to quote are the
// medians of the repetitions.
//
//   ./build/release/bench/solver_bench                      # everything
//   ./build/release/bench/solver_bench --benchmark_filter=fast
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/puzzleline.h"
#include "solver/solver.h"

namespace {

std::vector<PuzzleLine> loadSet(const std::string& file, size_t limit)
{
    std::ifstream in(std::string(DOLKAMINE_BENCH_DATA) + "/" + file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::vector<PuzzleLine> set;
    std::string line;
    while (set.size() < limit && std::getline(in, line)) {
        PuzzleLine p;
        if (parsePuzzleLine(line, p))
            set.push_back(p);
    }
    return set;
}

// A complete 16x16 grid (the solution of the first 150-clue puzzle) with a
// fixed, seeded choice of the given share of its cells.
PuzzleLine partOfGrid(int percent)
{
    PuzzleLine p = loadSet("16x16_clues150_100.txt", 1).at(0);
    resetProgramState();
    loadPuzzleLineGivens(p);
    g_status = STATUS_NONE;
    solvePuzzle();
    if (g_status != STATUS_SOLVED)
        throw std::runtime_error("the grid puzzle did not solve");
    std::mt19937 rng(static_cast<unsigned>(1600 + percent));
    std::vector<int> cells(256);
    for (int i = 0; i < 256; ++i)
        cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    PuzzleLine out;
    out.boxSize = 4;
    for (int i = 0; i < 256 * percent / 100; ++i) {
        const int col = cells[i] % 16, row = cells[i] / 16;
        out.digit[col][row] = static_cast<uint8_t>(g_board[col][row].code % 30);
    }
    return out;
}

// With steps, each solve also records its path (solve --steps).
void solveSet(benchmark::State& state, const std::vector<PuzzleLine>& set, int diagonal, SolverEngine engine,
              SolveSteps* steps = nullptr)
{
    int solved = 0;
    for (auto _ : state) {
        for (const PuzzleLine& p : set) {
            resetProgramState();
            loadPuzzleLineGivens(p);
            g_diagonal = diagonal;
            g_mode = MODE_ANSWER;
            g_status = STATUS_NONE;
            solvePuzzle({.engine = engine, .steps = steps});
            solved += g_status == STATUS_SOLVED;
            benchmark::DoNotOptimize(g_difficulty);
        }
    }
    state.counters["puzzles/s"] =
        benchmark::Counter(static_cast<double>(set.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
}

// What batch rating does per puzzle on each thread: the fast engine on the
// line's givens, no program-wide state.
void rateSet(benchmark::State& state, const std::vector<PuzzleLine>& set, bool diagonal)
{
    int solved = 0;
    for (auto _ : state) {
        for (const PuzzleLine& p : set) {
            const PuzzleRating r = ratePuzzle(p, diagonal);
            solved += r.status == STATUS_SOLVED;
            benchmark::DoNotOptimize(r.difficulty);
        }
    }
    state.counters["puzzles/s"] =
        benchmark::Counter(static_cast<double>(set.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["solved"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
}

struct Case {
    std::string name;
    std::vector<PuzzleLine> set;
    int diagonal;
    bool heavy;             // one iteration per repetition
    bool fastOnly = false;  // the reference loops would take many minutes
};

// One line of a set (counted from 1).
std::vector<PuzzleLine> lineOf(const std::string& file, size_t line) { return {loadSet(file, line).at(line - 1)}; }

}  // namespace

int main(int argc, char** argv)
{
    PuzzleLine empty16;
    empty16.boxSize = 4;
    std::vector<Case> cases = {
        {"16x16_empty", {empty16}, 0, true},
        {"16x16_given15", {partOfGrid(15)}, 0, true},
        {"16x16_given30", {partOfGrid(30)}, 0, true},
        {"16x16_given45", {partOfGrid(45)}, 0, true},
        {"16x16_clues100_x10", loadSet("16x16_clues100_100.txt", 10), 0, true},
        {"16x16_diag_clues90_x2", loadSet("16x16_diag_clues90_50.txt", 2), 1, true},
        // The slowest boards of the 16x16 sets.
        {"16x16_diag_clues90_line14", lineOf("16x16_diag_clues90_50.txt", 14), 1, true, true},
        {"16x16_diag_clues90_line16", lineOf("16x16_diag_clues90_50.txt", 16), 1, true, true},
        {"9x9_mixed_x200", loadSet("qq_mixed_1000.txt", 200), 0, false},
        {"9x9_hard_top1465_x100", loadSet("top1465.txt", 100), 0, false},
        {"9x9_hardest_x20", loadSet("forum_hardest_1106.txt", 20), 0, true},
        {"9x9_diag_clues20_x100", loadSet("diag_clues20_500.txt", 100), 1, false},
    };
    for (const Case& c : cases)
        for (SolverEngine engine : {SolverEngine::Fast, SolverEngine::Reference}) {
            if (c.fastOnly && engine == SolverEngine::Reference)
                continue;
            const std::string name = c.name + (engine == SolverEngine::Fast ? "/fast" : "/reference");
            auto* b = benchmark::RegisterBenchmark(
                name.c_str(), [c, engine](benchmark::State& s) { solveSet(s, c.set, c.diagonal, engine); });
            // The reference loops take up to minutes on the heavy boards: fewer runs there.
            b->Unit(benchmark::kMillisecond)->Repetitions(c.heavy && engine == SolverEngine::Reference ? 3 : 5);
            b->ReportAggregatesOnly(true);
            if (c.heavy)
                b->Iterations(1);
        }
    // The same solves recording their steps, against the fast runs above.
    for (const char* name : {"9x9_mixed_x200", "9x9_hard_top1465_x100"}) {
        const Case& c = *std::find_if(cases.begin(), cases.end(), [&](const Case& k) { return k.name == name; });
        benchmark::RegisterBenchmark((c.name + "/fast_steps").c_str(),
                                     [c](benchmark::State& s) {
                                         SolveSteps steps;
                                         solveSet(s, c.set, c.diagonal, SolverEngine::Fast, &steps);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    // Batch rating, one thread: the whole mixed set, as dolkamine-cli batch
    // rates it.
    const std::vector<PuzzleLine> mixed = loadSet("qq_mixed_1000.txt", 1000);
    benchmark::RegisterBenchmark("9x9_mixed_x1000/rate", [mixed](benchmark::State& s) { rateSet(s, mixed, false); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Ratings of the slowest boards: one thread, as batch and the generator
    // rate (the window's solve above may spread its trial searches over
    // several).
    for (const char* name : {"16x16_empty", "16x16_diag_clues90_line16"}) {
        const Case& c = *std::find_if(cases.begin(), cases.end(), [&](const Case& k) { return k.name == name; });
        benchmark::RegisterBenchmark((c.name + "/rate").c_str(),
                                     [c](benchmark::State& s) { rateSet(s, c.set, c.diagonal == 1); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
