// SPDX-License-Identifier: MIT
// Paste (Ctrl+V) of a clipboard text far longer than any puzzle: from the
// command until the refusal is told, on Qt's offscreen platform, with the
// process's peak memory afterwards.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/paste_bench
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "play/play.h"
#include "view/view.h"

#include <QApplication>
#include <QClipboard>

#include <sys/resource.h>

#include <memory>

namespace {

QApplication* app()
{
    static int argc = 1;
    static char name[] = "paste_bench";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return &a;
}

// 32 MiB of one-character lines on the clipboard, pasted over an empty board.
void BM_PasteHugeText(benchmark::State& state)
{
    app();
    resetProgramState();
    play::clearRedo();
    auto view = std::make_unique<CDolkamineView>();
    int refusals = 0;
    ViewPrompts prompts;
    prompts.reportPasteFailure = [&refusals](bool) { ++refusals; };
    view->setPrompts(prompts);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\n").repeated(16 * 1024 * 1024));
    for (auto _ : state)
        view->OnEditPaste();
    if (refusals != state.iterations())
        state.SkipWithError("the paste was not refused");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PasteHugeText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
