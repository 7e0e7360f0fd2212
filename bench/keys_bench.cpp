// SPDX-License-Identifier: MIT
// The board window on Qt's offscreen platform: one key handled and its
// repaint painted (a digit entered and taken back, a cursor step), and the
// automatic answer's press until the window paints an uncovered area again.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/keys_bench
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/game.h"
#include "play/play.h"
#include "solver/solver.h"
#include "view/view.h"

#include "app/journalkeeper.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <filesystem>

namespace {

QApplication* app()
{
    static int argc = 1;
    static char name[] = "keys_bench";
    static char* argv[] = {name, nullptr};
    // A screen big enough for a 16 x 16 board at 200 % (the offscreen
    // platform's own is 800 x 600).
    static QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        if (screens.open()) {
            screens.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 2000, "height": 1600,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
            screens.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        }
    }
    static QApplication a(argc, argv);
    return &a;
}

// An answer-mode board of box size b with the cursor shown at (1, 0).
std::unique_ptr<CDolkamineView> answeringView(int b)
{
    app();
    resetProgramState();
    resetSolverState();
    play::clearRedo();
    game::forget();
    auto view = std::make_unique<CDolkamineView>();
    view->show();
    QApplication::processEvents();
    g_boxSize = static_cast<uint8_t>(b);
    g_paintPhase = PAINT_RESET;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    play::pressLowerButton();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    QTest::keyClick(view.get(), Qt::Key_Right);
    QTest::keyClick(view.get(), Qt::Key_Right);
    QApplication::processEvents();
    return view;
}

// A digit typed into the cursor's cell, then taken back with Delete; each
// key's repaint painted before the next (two keys per iteration).
void BM_DigitAndDeleteKeys(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_5);
        view->repaint();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        view->repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DigitAndDeleteKeys)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same two keys with the events they post delivered after each (what
// the accessible board sends a screen reader goes out from the event
// loop): run under bench/keys_with_atspi.sh to compare the key with and
// without an AT-SPI client listening.
void BM_DigitAndDeleteKeysDelivered(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_5);
        view->repaint();
        QApplication::processEvents();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        view->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DigitAndDeleteKeysDelivered)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same with the event loop run after each key (where the journal looks
// at the game), the journal off (range 1 = 0) or on (1): on, each key's change
// is taken whole (up to the newest 100 steps of each side), encoded and
// handed to the writer's thread, which writes it to a real file meanwhile.
// The journal's size at the end, after more than 500 moves, is reported.
void BM_DigitAndDeleteKeysJournal(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    std::unique_ptr<CJournalKeeper> journal;
    if (state.range(1))
        journal = std::make_unique<CJournalKeeper>(view.get(), dir.path().toStdString());
    int64_t moves = 0;
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_5);
        view->repaint();
        QApplication::processEvents();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        view->repaint();
        QApplication::processEvents();
        moves += 2;
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (journal) {
        journal->writer().flush();
        state.counters["journal_bytes"] = static_cast<double>(std::filesystem::file_size(journal->writer().path()));
        state.counters["moves"] = static_cast<double>(moves);
        state.counters["writes"] = journal->writer().writesDone();
    }
}
BENCHMARK(BM_DigitAndDeleteKeysJournal)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);

// The journal's size after a 500-move game (250 digits, each taken back by
// Delete), at each size: one run, the bytes as its counter.
void BM_JournalAfter500Moves(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = answeringView(static_cast<int>(state.range(0)));
        QTemporaryDir dir;
        CJournalKeeper journal(view.get(), dir.path().toStdString());
        for (int i = 0; i < 250; ++i) {
            QTest::keyClick(view.get(), static_cast<Qt::Key>(Qt::Key_1 + i % 9));
            QApplication::processEvents();
            QTest::keyClick(view.get(), Qt::Key_Delete);
            QApplication::processEvents();
        }
        journal.writer().flush();
        state.counters["journal_bytes"] = static_cast<double>(std::filesystem::file_size(journal.writer().path()));
        state.counters["undo_steps"] = game::undoSteps();
    }
}
BENCHMARK(BM_JournalAfter500Moves)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// A cursor step, painted (one key per iteration).
void BM_CursorStep(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_Right);
        view->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CursorStep)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// A note key (Ctrl+5) in the cursor's cell, painted, on a board whose every
// empty cell is full of notes (the worst the notes draw), with the step it
// files for undo (one key per iteration).
void BM_NoteKey(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    g_diagonal = 1;
    view->OnFillNotes();
    view->repaint();
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_5, Qt::ControlModifier);
        view->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoteKey)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// The whole 16 x 16 board repainted at a display scale (percent), every
// empty cell full of notes: from 150 % on each note is drawn from its
// outline (one paint per iteration).
void BM_FullNotesRepaintScaled(benchmark::State& state)
{
    auto view = answeringView(4);
    view->OnFillNotes();
    view->setDisplayScale(static_cast<int>(state.range(0)));
    QApplication::processEvents();
    if (view->displayScale() != state.range(0)) {
        state.SkipWithError("the window does not fit the screen at this scale");
        return;
    }
    for (auto _ : state) {
        view->update();
        view->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullNotesRepaintScaled)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// A note key at 200 % on that board: one cell's notes drawn from outlines.
void BM_NoteKeyAt200(benchmark::State& state)
{
    auto view = answeringView(4);
    view->OnFillNotes();
    view->setDisplayScale(200);
    QApplication::processEvents();
    if (view->displayScale() != 200) {
        state.SkipWithError("the window does not fit the screen at 200 %");
        return;
    }
    for (auto _ : state) {
        QTest::keyClick(view.get(), Qt::Key_5, Qt::ControlModifier);
        view->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoteKeyAt200)->Unit(benchmark::kMicrosecond);

// "候補を全部書く" on an empty board with the diagonal rule, as the command
// runs it (the step for undo included), without its paint.
void BM_FillNotes(benchmark::State& state)
{
    auto view = answeringView(static_cast<int>(state.range(0)));
    g_diagonal = 1;
    for (auto _ : state) {
        game::clearNotes();
        view->OnFillNotes();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillNotes)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// From the press of "自動解答" on an empty 16 x 16 board with the diagonal
// rule (the solver keeps working) until the window has painted an uncovered
// area from its kept image.
void BM_SolvePressToExpose(benchmark::State& state)
{
    auto view = answeringView(4);
    g_diagonal = 1;
    const QPoint upper(layout::columnX(16) + 50, layout::UPPER_BUTTON_Y + 17);
    for (auto _ : state) {
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, upper);
        view->repaint();  // the expose: painted at once
        state.PauseTiming();
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, upper);
        view->waitForSolve();
        play::pressLowerButton();  // back to answer mode for the next press
        view->InvalidateRect(nullptr, false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SolvePressToExpose)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
