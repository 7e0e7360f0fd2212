// SPDX-License-Identifier: MIT
#include "play/aids.h"

#include <algorithm>
#include <memory>
#include <cstdint>

#include "gen/counter.h"
#include "play/steptext.h"
#include "play/texts.h"

namespace play {

namespace {

// The counter stops after this many guesses, so that no aid can keep the
// window waiting on a board of 256 nearly empty cells; a stopped count is
// reported as not known.
constexpr uint64_t COUNT_NODE_LIMIT = 2'000'000;
constexpr uint64_t PASTE_NODE_LIMIT = COUNT_NODE_LIMIT / 10;

// The digit of a filled cell, 0 for an empty one.
int digitAt(int col, int row)
{
    const uint8_t code = g_board[col][row].code;
    return isEmpty(code) ? 0 : digitOf(code);
}

int unitCount() { return 3 * g_size + (g_diagonal == 1 ? 2 : 0); }

// The givens alone, as the counter takes them.
SolutionCount countGivens(const PuzzleLine& line, bool diagonal, long long limit, const std::atomic<bool>* stop)
{
    CountOptions options;
    options.limit = limit;
    options.nodeLimit = COUNT_NODE_LIMIT;
    options.stop = stop;
    return countSolutions(line, diagonal, options);
}

// Two filled cells of one unit with the same digit, first in the passes'
// order of units.
bool findRepeat(Hint& hint)
{
    for (int u = 0; u < unitCount(); ++u) {
        const std::vector<CellRef> cells = unitCells(u);
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const int d = digitAt(cells[i].col, cells[i].row);
                if (d && d == digitAt(cells[j].col, cells[j].row)) {
                    hint.kind = Hint::CONTRADICTION;
                    hint.unit = u;
                    hint.digit = d;
                    hint.cell = cells[i];
                    hint.cells = {cells[i], cells[j]};
                    return true;
                }
            }
    }
    return false;
}

bool anyOpen(const Cell& cell)
{
    for (int k = 1; k <= g_size; ++k)
        if (cell.mark[k] == MARK_OPEN)
            return true;
    return false;
}

// On the seeded marks: an empty cell with no candidate, or a digit with no
// place left in a unit that lacks it.
bool findDeadEnd(Hint& hint)
{
    const int n = g_size;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            if (isEmpty(g_board[col][row].code) && !anyOpen(g_board[col][row])) {
                hint.kind = Hint::CONTRADICTION;
                hint.cell = {col, row};
                hint.cells = {hint.cell};
                return true;
            }
    for (int u = 0; u < unitCount(); ++u) {
        const std::vector<CellRef> cells = unitCells(u);
        for (int d = 1; d <= n; ++d) {
            bool covered = false;
            for (const CellRef& c : cells)
                covered = covered || g_board[c.col][c.row].mark[d] == MARK_OPEN || digitAt(c.col, c.row) == d;
            if (!covered) {
                hint.kind = Hint::CONTRADICTION;
                hint.unit = u;
                hint.digit = d;
                hint.cells = cells;
                hint.cell = cells.front();
                return true;
            }
        }
    }
    return false;
}

bool endsHint(const SolveStep& s)
{
    return s.kind == SolveStep::NAKED_SINGLE || s.kind == SolveStep::HIDDEN_SINGLE || s.kind == SolveStep::NO_CANDIDATE;
}

// The step that ends the hint's part of a path, or null.
const SolveStep* firstEnd(const std::vector<SolveStep>& path)
{
    for (const SolveStep& s : path)
        if (endsHint(s))
            return &s;
    return nullptr;
}

// The box's cells, column by column, where d is still open: those of a
// box/line exclusion just made, which changes no mark inside the box.
std::vector<CellRef> openInUnit(int unit, int d)
{
    std::vector<CellRef> cells;
    for (const CellRef& c : unitCells(unit))
        if (g_board[c.col][c.row].mark[d] == MARK_OPEN)
            cells.push_back(c);
    return cells;
}

// The solver's sweeps on the seeded board, each pass as the driver runs it,
// with its path recorded, until a pass fills a cell or meets one without a
// candidate, or a sweep changes nothing. boxCells gets, for each box/line
// exclusion, the box's cells that hold its digit.
void followPath(SolveSteps& steps, std::vector<std::vector<CellRef>>& boxCells)
{
    for (;;) {
        g_progress = 0;
        ++steps.sweep;
        nakedSinglePass(&steps);
        if (firstEnd(steps.steps))
            break;
        hiddenSinglePass(&steps);
        if (firstEnd(steps.steps))
            break;
        nakedPairPass(&steps);
        const size_t before = steps.steps.size();
        boxLinePass(&steps);
        if (steps.steps.size() > before)
            boxCells.push_back(openInUnit(steps.steps.back().unit, steps.steps.back().digit));
        if (g_status == STATUS_CONFLICT || !g_progress || g_remaining == 0)
            break;
    }
}

// Whether an exclusion on the path took a candidate that the single at its
// end needed gone: one of the cell's own for a naked single, the digit in
// the single's unit for a hidden one.
bool preparesSingle(const SolveStep& exclusion, const SolveStep& single)
{
    if (single.kind == SolveStep::NAKED_SINGLE)
        return exclusion.col == single.col && exclusion.row == single.row;
    if (exclusion.digit != single.digit)
        return false;
    for (const CellRef& c : unitCells(single.unit))
        if (c.col == exclusion.col && c.row == exclusion.row)
            return true;
    return false;
}

// The eliminations of a path that lead to its single: each pair that
// excluded something (its exclusions follow it on the path), and each
// box/line exclusion, up to the last that prepared the single. A sweep's
// later eliminations have nothing to do with it.
std::vector<Elimination> eliminationsOf(const std::vector<SolveStep>& path,
                                        const std::vector<std::vector<CellRef>>& boxCells)
{
    std::vector<Elimination> out;
    size_t boxLines = 0, leading = 0;
    for (const SolveStep& s : path) {
        if (endsHint(s))
            break;
        const CellRef c{s.col, s.row};
        if (s.kind == SolveStep::NAKED_PAIR)
            out.push_back({s, {c, {s.col2, s.row2}}, {}});
        else if (s.kind == SolveStep::PAIR_EXCLUSION &&
                 (out.back().removed.empty() || !(out.back().removed.back() == c)))
            out.back().removed.push_back(c);  // a cell that loses both digits is named once
        else if (s.kind == SolveStep::BOX_LINE)
            out.push_back({s, boxCells[boxLines++], {c}});
        if ((s.kind == SolveStep::PAIR_EXCLUSION || s.kind == SolveStep::BOX_LINE) && preparesSingle(s, path.back()))
            leading = out.size();
    }
    out.resize(leading);
    std::erase_if(out, [](const Elimination& e) { return e.removed.empty(); });
    return out;
}

}  // namespace

std::vector<CellRef> unitCells(int unit)
{
    const int n = g_size, b = g_boxSize;
    std::vector<CellRef> cells;
    for (int k = 0; k < n; ++k) {
        if (unit < n)
            cells.push_back({k, unit});
        else if (unit < 2 * n)
            cells.push_back({unit - n, k});
        else if (unit < 3 * n)
            cells.push_back({(unit - 2 * n) / b * b + k / b, (unit - 2 * n) % b * b + k % b});
        else
            cells.push_back({k, unit == 3 * n ? k : n - 1 - k});
    }
    return cells;
}

Hint findHint()
{
    Hint hint;
    bool anyEmpty = false;
    for (int col = 0; col < g_size; ++col)
        for (int row = 0; row < g_size; ++row)
            anyEmpty = anyEmpty || isEmpty(g_board[col][row].code);

    // Nothing is built on a wrong answer.
    const AnswerCheck check = checkAnswers();
    if (!check.wrong.empty()) {
        hint.kind = Hint::WRONG_ANSWER;
        hint.cell = check.wrong.front();
        hint.cells = check.wrong;
        hint.wrongCount = static_cast<int>(check.wrong.size());
        return hint;
    }
    if (findRepeat(hint))
        return hint;
    if (!anyEmpty)
        return hint;  // SOLVED

    // The solver works on the program-wide board; the hint leaves it as the
    // player has it.
    const std::shared_ptr<SavedState> saved = saveState();
    g_status = STATUS_NONE;
    seedCandidates();
    SolveSteps steps;
    std::vector<std::vector<CellRef>> boxCells;
    if (!findDeadEnd(hint))
        followPath(steps, boxCells);
    hint.path = std::move(steps.steps);
    if (hint.kind == Hint::CONTRADICTION) {
    } else if (const SolveStep* end = firstEnd(hint.path)) {
        hint.path.resize(static_cast<size_t>(end - hint.path.data()) + 1);
        const SolveStep& s = hint.path.back();
        hint.cell = {s.col, s.row};
        if (s.kind == SolveStep::NO_CANDIDATE) {
            hint.kind = Hint::CONTRADICTION;
            hint.cells = {hint.cell};
        } else {
            hint.kind = s.kind == SolveStep::NAKED_SINGLE ? Hint::NAKED_SINGLE : Hint::HIDDEN_SINGLE;
            hint.digit = s.digit;
            hint.unit = s.unit;
            hint.steps = eliminationsOf(hint.path, boxCells);
        }
    } else {
        // The trial search's first assumption: column outer, row inner, the
        // lowest open digit.
        for (int col = 0; col < g_size && hint.kind == Hint::SOLVED; ++col)
            for (int row = 0; row < g_size && hint.kind == Hint::SOLVED; ++row)
                for (int k = 1; k <= g_size; ++k)
                    if (isEmpty(g_board[col][row].code) && g_board[col][row].mark[k] == MARK_OPEN) {
                        hint.kind = Hint::ASSUMPTION;
                        hint.cell = {col, row};
                        hint.digit = k;
                        break;
                    }
    }
    restoreState(*saved);
    return hint;
}

std::string hintSentence(const Hint& h, const texts::HintWords& words, const texts::Names& names)
{
    const int b = g_boxSize;
    std::string lead;
    if (!h.steps.empty()) {
        const SolveStep& e = h.steps.back().step;
        lead = fillIn(e.kind == SolveStep::NAKED_PAIR ? words.pairLead : words.boxLineLead, fillOf(e), names, b);
    }
    StepFill x;
    x.col = h.cell.col;
    x.row = h.cell.row;
    x.unit = h.unit;
    x.digit = h.digit;
    x.count = h.wrongCount;
    if (h.cells.size() == 2) {
        x.col = h.cells[0].col;
        x.row = h.cells[0].row;
        x.col2 = h.cells[1].col;
        x.row2 = h.cells[1].row;
    }
    switch (h.kind) {
    case Hint::SOLVED: return words.solved;
    case Hint::WRONG_ANSWER: return fillIn(words.wrong, x, names, b);
    case Hint::CONTRADICTION:
        if (h.cells.size() == 2)
            return fillIn(words.repeat, x, names, b);
        if (h.cells.size() == 1)
            return fillIn(words.deadCell, x, names, b);
        return fillIn(words.deadUnit, x, names, b);
    case Hint::NAKED_SINGLE: return lead + fillIn(words.naked, x, names, b) + words.end;
    case Hint::HIDDEN_SINGLE: return lead + fillIn(words.hidden, x, names, b) + words.end;
    case Hint::ASSUMPTION: return fillIn(words.assumption, x, names, b);
    }
    return {};
}

std::string hintSentenceEnglish(const Hint& h) { return hintSentence(h, texts::ENGLISH_HINT, texts::HINT_NAMES); }

bool hintHasStages(const Hint& h)
{
    return h.kind == Hint::NAKED_SINGLE || h.kind == Hint::HIDDEN_SINGLE || h.kind == Hint::ASSUMPTION;
}

int hintStageUnit(const Hint& h)
{
    if (!h.steps.empty())
        return h.steps.back().step.unit;
    if (h.kind == Hint::HIDDEN_SINGLE)
        return h.unit;
    if (h.kind == Hint::NAKED_SINGLE)
        return 2 * g_size + h.cell.col / g_boxSize * g_boxSize + h.cell.row / g_boxSize;
    return -1;
}

std::string hintSentence(const Hint& h, HintStage stage)
{
    if (stage == HintStage::WHOLE || !hintHasStages(h))
        return hintSentence(h);
    const texts::HintStageWords& w = texts::WINDOW_HINT_STAGES;
    const texts::Names& names = texts::WINDOW_NAMES;
    const int b = g_boxSize;
    StepFill x;
    x.col = h.cell.col;
    x.row = h.cell.row;
    x.unit = hintStageUnit(h);
    const bool pairLed = !h.steps.empty() && h.steps.back().step.kind == SolveStep::NAKED_PAIR;
    if (stage == HintStage::TECHNIQUE) {
        if (h.kind == Hint::ASSUMPTION)
            return w.assumption;
        if (!h.steps.empty())
            return fillIn(pairLed ? w.pairUnit : w.boxLineUnit, x, names, b);
        return fillIn(h.kind == Hint::NAKED_SINGLE ? w.nakedUnit : w.hiddenUnit, x, names, b);
    }
    if (h.kind == Hint::ASSUMPTION)
        return fillIn(w.assumptionCell, x, names, b);
    std::string lead;
    if (!h.steps.empty())
        lead = fillIn(pairLed ? w.pairLead : w.boxLineLead, fillOf(h.steps.back().step), names, b);
    x.unit = h.unit;
    return lead + fillIn(h.kind == Hint::NAKED_SINGLE ? w.nakedCell : w.hiddenCell, x, names, b);
}

namespace {

// withWitness: for several solutions, also find two cells that differ.
SolutionSurvey surveyGivens(const PuzzleLine& line, bool diagonal, bool withWitness, const std::atomic<bool>* stop)
{
    SolutionSurvey survey;
    const SolutionCount count = countGivens(line, diagonal, 2, stop);
    const int n = line.boxSize * line.boxSize;
    if (!count.complete && count.count < 2)
        return survey;
    if (count.count == 0) {
        survey.verdict = SolutionSurvey::NONE;
        return survey;
    }
    if (count.count == 1) {
        survey.verdict = SolutionSurvey::ONE;
        survey.solution.assign(static_cast<size_t>(n * n), 0);
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                survey.solution[static_cast<size_t>(row * n + col)] = count.solution.digit[col][row];
        return survey;
    }
    survey.verdict = SolutionSurvey::SEVERAL;
    if (!withWitness)
        return survey;
    // A second solution: the first empty cell, in reading order, that can
    // take another digit than in the first one, completed with that digit.
    const PuzzleLine& first = count.solution;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            if (line.digit[col][row])
                continue;
            for (int d = 1; d <= n; ++d) {
                if (d == first.digit[col][row])
                    continue;
                PuzzleLine trial = line;
                trial.digit[col][row] = static_cast<uint8_t>(d);
                const SolutionCount other = countGivens(trial, diagonal, 1, stop);
                if (stop && stop->load(std::memory_order_relaxed))
                    return SolutionSurvey{};
                if (other.count < 1)
                    continue;
                int found = 0;
                for (int r = 0; r < n && found < 2; ++r)
                    for (int c = 0; c < n && found < 2; ++c)
                        if (first.digit[c][r] != other.solution.digit[c][r]) {
                            survey.differ[found] = {c, r};
                            survey.first[found] = first.digit[c][r];
                            survey.second[found] = other.solution.digit[c][r];
                            ++found;
                        }
                return survey;
            }
        }
    return survey;
}

}  // namespace

PuzzleLine givensOfBoard()
{
    PuzzleLine line;
    line.boxSize = g_boxSize;
    for (int col = 0; col < g_size; ++col)
        for (int row = 0; row < g_size; ++row) {
            const uint8_t code = g_board[col][row].code;
            line.digit[col][row] = isGiven(code) ? static_cast<uint8_t>(digitOf(code)) : 0;
        }
    return line;
}

SolutionSurvey surveySolutions(const PuzzleLine& givens, bool diagonal, const std::atomic<bool>* stop)
{
    return surveyGivens(givens, diagonal, true, stop);
}

SolutionSurvey surveySolutions() { return surveySolutions(givensOfBoard(), g_diagonal == 1); }

DiagonalFit diagonalFit(const PuzzleLine& givens)
{
    const int n = givens.boxSize * givens.boxSize;
    for (const bool anti : {false, true}) {
        uint32_t seen = 0;  // bit d for digit d
        for (int i = 0; i < n; ++i) {
            const int d = givens.digit[i][anti ? n - 1 - i : i];
            if (d && (seen & (1u << d)))
                return DiagonalFit::CLASH;
            if (d)
                seen |= 1u << d;
        }
    }
    // Only whether a completion exists matters, so the counts stop at the
    // first; a paste waits for them on the window's thread, hence a node
    // limit of their own, a tenth of the aids'.
    CountOptions options;
    options.limit = 1;
    options.nodeLimit = PASTE_NODE_LIMIT;
    const SolutionCount under = countSolutions(givens, true, options);
    if (under.count > 0 || !under.complete)
        return DiagonalFit::FITS;
    const SolutionCount without = countSolutions(givens, false, options);
    return without.count > 0 ? DiagonalFit::NO_SOLUTION : DiagonalFit::FITS;
}

AnswerCheck checkAnswers()
{
    AnswerCheck check;
    const SolutionSurvey survey = surveyGivens(givensOfBoard(), g_diagonal == 1, false, nullptr);
    check.verdict = survey.verdict;
    if (survey.verdict != SolutionSurvey::ONE)
        return check;
    const int n = g_size;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const uint8_t code = g_board[col][row].code;
            if (isAnswer(code) && digitOf(code) != survey.solution[static_cast<size_t>(row * n + col)])
                check.wrong.push_back({col, row});
        }
    return check;
}

Repaint undoToBeforeFirstMistake(int* undone)
{
    int count = 0;
    const SolutionSurvey survey = surveyGivens(givensOfBoard(), g_diagonal == 1, false, nullptr);
    if (survey.verdict == SolutionSurvey::ONE) {
        const int n = g_size;
        auto anyWrong = [&] {
            for (int col = 0; col < n; ++col)
                for (int row = 0; row < n; ++row) {
                    const uint8_t code = g_board[col][row].code;
                    if (isAnswer(code) && digitOf(code) != survey.solution[static_cast<size_t>(row * n + col)])
                        return true;
                }
            return false;
        };
        // Only answer mode after a move has a history to take back.
        while (g_mode == MODE_ANSWERING && g_historyLen > 0 && anyWrong()) {
            undoLastMove();
            ++count;
        }
    }
    if (undone)
        *undone = count;
    if (count == 0)
        return {};
    return afterUpperButton();
}

std::vector<CellRef> contradictionCells()
{
    Hint hint;
    if (findRepeat(hint))
        return hint.cells;
    // The solver's naked single pass gives the verdict on the first empty
    // cell whose marks are all closed.
    const int n = g_size;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const Cell& cell = g_board[col][row];
            if (!isEmpty(cell.code))
                continue;
            bool open = false;
            for (int k = 1; k <= n; ++k)
                open = open || cell.mark[k] == MARK_OPEN;
            if (!open)
                return {{col, row}};
        }
    return {};
}

bool refusalCause(int col, int row, CellRef* holder)
{
    const int n = g_size, b = g_boxSize;
    if (col < 0 || row < 0 || col >= n || row >= n || !isEmpty(g_board[col][row].code))
        return false;
    const int units[] = {row, n + col, 2 * n + col / b * b + row / b};
    for (const int u : units)
        for (const CellRef& c : unitCells(u))
            if (!isEmpty(g_board[c.col][c.row].code) && digitOf(g_board[c.col][c.row].code) == g_digit) {
                if (holder)
                    *holder = c;
                return true;
            }
    return false;
}

}  // namespace play

namespace play {

Technique hardestTechnique(const PuzzleLine& puzzle, bool diagonal, const std::atomic<bool>* stop)
{
    const std::shared_ptr<SavedState> saved = saveState();
    enterPuzzleForAnswering(puzzle);
    g_diagonal = diagonal ? 1 : 0;
    SolveSteps steps;
    autoSolve({.steps = &steps, .stop = stop});
    restoreState(*saved);
    Technique hardest = Technique::NONE;
    for (const SolveStep& step : steps.steps) {
        Technique t = Technique::NONE;
        switch (step.kind) {
        case SolveStep::REPEAT: break;
        case SolveStep::NAKED_SINGLE:
        case SolveStep::NO_CANDIDATE: t = Technique::NAKED_SINGLE; break;
        case SolveStep::HIDDEN_SINGLE: t = Technique::HIDDEN_SINGLE; break;
        case SolveStep::NAKED_PAIR:
        case SolveStep::PAIR_EXCLUSION: t = Technique::NAKED_PAIR; break;
        case SolveStep::BOX_LINE: t = Technique::BOX_LINE; break;
        default: t = Technique::TRIAL_SEARCH; break;
        }
        hardest = std::max(hardest, t);
    }
    return hardest;
}

const char* techniqueName(Technique technique)
{
    static constexpr const char* NAMES[] = {"none",       "naked-single", "hidden-single",
                                            "naked-pair", "box-line",     "trial-search"};
    return NAMES[static_cast<int>(technique)];
}

}  // namespace play
