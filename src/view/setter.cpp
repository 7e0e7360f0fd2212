// SPDX-License-Identifier: MIT
// The setter's tools in setup mode: the check of the puzzle typed in, with
// its findings marked on the board as the hint menu marks cells, and taking
// out the givens it does not need. Both run off the window's thread as the
// solution count does (work.cpp); Esc ends them with nothing changed.
#include "gen/setter.h"
#include "play/aids.h"
#include "play/game.h"
#include "play/steptext.h"
#include "play/texts.h"
#include "solver/solver.h"
#include "view/overlay.h"
#include "view/view.h"

#include <memory>
#include <string>

namespace {

// Puts text in place of the first mark in s.
void fill(std::string& s, const char* mark, const std::string& text)
{
    const size_t at = s.find(mark);
    if (at != std::string::npos)
        s.replace(at, 2, text);
}

std::vector<play::CellRef> refs(const std::vector<SetterCell>& cells)
{
    std::vector<play::CellRef> out;
    for (const SetterCell& c : cells)
        out.push_back({c.col, c.row});
    return out;
}

}  // namespace

bool CDolkamineView::handleSetterCommand(unsigned id, CCmdUI* cmdUI)
{
    if (id != ID_SETUP_CHECK && id != ID_SETUP_MINIMIZE)
        return false;
    if (cmdUI) {
        cmdUI->Enable(!isBusy() && g_mode == MODE_SETUP);
        return true;
    }
    if (isBusy() || g_mode != MODE_SETUP)
        return true;
    if (id == ID_SETUP_CHECK)
        OnSetupCheck();
    else
        OnSetupMinimize();
    return true;
}

void CDolkamineView::OnSetupCheck()
{
    dismissOverlay();
    const PuzzleLine givens = play::givensOfBoard();
    const bool diagonal = g_diagonal == 1;
    stopCount_.store(false, std::memory_order_relaxed);
    auto check = std::make_shared<PuzzleCheck>();
    auto technique = std::make_shared<play::Technique>(play::Technique::NONE);
    setterDone_ = [this, check, technique] {
        AidOverlay o;
        std::string message;
        auto add = [&o](AidMark::Kind kind, const std::vector<SetterCell>& cells) {
            for (const play::CellRef& c : refs(cells))
                o.marks.push_back({kind, c});
        };
        switch (check->verdict) {
        case PuzzleCheck::ONE: {
            message = check->status == STATUS_SOLVED ? texts::SETTER_ONE_SOLVED : texts::SETTER_ONE_UNSOLVED;
            fill(message, "%s", check->stars > 0 ? texts::STARS[check->stars - 1] : "");
            fill(message, "%n", std::to_string(check->difficulty));
            fill(message, "%t", texts::SETTER_TECHNIQUES[static_cast<int>(*technique)]);
            std::string spare = check->spare.empty() ? texts::SETTER_NO_SPARE : texts::SETTER_SPARE;
            fill(spare, "%n", std::to_string(check->spare.size()));
            message += spare;
            add(AidMark::HINT_UNIT, check->spare);
            break;
        }
        case PuzzleCheck::SEVERAL:
            message = check->atLimit ? texts::SETTER_SEVERAL_MORE : texts::SETTER_SEVERAL;
            fill(message, "%n", std::to_string(check->count));
            fill(message, "%c", play::cellName(check->addCell.col, check->addCell.row, texts::WINDOW_NAMES));
            fill(message, "%d", std::to_string(check->addDigit));
            fill(message, "%m", std::to_string(check->leftAfter));
            add(AidMark::DIFFERS, check->differ);
            add(AidMark::HINT_CELL, {check->addCell});
            break;
        case PuzzleCheck::NONE:
            message = texts::SETTER_NONE;
            add(AidMark::CAUSE, check->clash);
            break;
        case PuzzleCheck::UNKNOWN: message = texts::AID_UNKNOWN; break;
        }
        showOverlay(std::move(o), message);
    };
    // The technique is found by a solve on the program's board, which this
    // thread owns while the view is busy; the board is put back after it.
    startWork(Work::SETTER, [this, givens, diagonal, check, technique] {
        SetterOptions options;
        options.stop = &stopCount_;
        options.threads = solveThreads();
        *check = checkPuzzle(givens, diagonal, options);
        if (check->verdict == PuzzleCheck::ONE && !check->stopped)
            *technique = play::hardestTechnique(givens, diagonal, &stopCount_);
    });
}

void CDolkamineView::OnSetupMinimize()
{
    dismissOverlay();
    const PuzzleLine givens = play::givensOfBoard();
    MinimizeRequest request;
    request.diagonal = g_diagonal == 1;
    request.keepStars = true;
    request.stop = &stopCount_;
    request.threads = solveThreads();
    stopCount_.store(false, std::memory_order_relaxed);
    auto result = std::make_shared<MinimizeResult>();
    setterDone_ = [this, result] {
        std::string message;
        if (result->end == MinimizeResult::NOT_UNIQUE) {
            message = texts::SETTER_NOT_UNIQUE;
        } else if (result->end == MinimizeResult::DONE && result->removed == 0) {
            message = texts::SETTER_MINIMAL;
        } else if (result->end == MinimizeResult::DONE) {
            // One step of the journal, filed although the board is in setup
            // mode, so that Ctrl+Z brings the givens back.
            game::beginStep();
            const int mode = g_mode;
            loadPuzzleLineGivens(result->puzzle);
            g_mode = mode;
            game::endSetupStep();
            InvalidateRect(nullptr, true);
            gameChanged();
            message = texts::SETTER_MINIMIZED;
            fill(message, "%n", std::to_string(result->removed));
        }
        if (!message.empty())
            showOverlay({}, message);
    };
    startWork(Work::SETTER, [givens, request, result] { *result = minimizePuzzle(givens, request); });
}
