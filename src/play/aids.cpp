#include "play/aids.h"

#include <bit>
#include <cstdint>

#include "gen/counter.h"
#include "play/texts.h"

namespace play {

namespace {

// The counter stops after this many guesses, so that no aid can keep the
// window waiting on a board of 256 nearly empty cells; a stopped count is
// reported as not known.
constexpr uint64_t COUNT_NODE_LIMIT = 2'000'000;

// The board's digits with a candidate set per cell (bit d for digit d), as
// the solver's marks stand after its seeding: a digit is a candidate of an
// empty cell unless a peer holds it.
struct Work {
    int n = 9, b = 3;
    bool diagonal = false;
    int digit[MAX_SIZE][MAX_SIZE]{};
    uint32_t cand[MAX_SIZE][MAX_SIZE]{};
};

// The units in the order the solver's passes visit them: rows, columns,
// boxes (box column outer, box row inner), then the two diagonals.
std::vector<UnitRef> unitsInOrder(int b, bool diagonal)
{
    const int n = b * b;
    std::vector<UnitRef> units;
    for (int i = 0; i < n; ++i)
        units.push_back({UnitRef::ROW, i});
    for (int i = 0; i < n; ++i)
        units.push_back({UnitRef::COLUMN, i});
    for (int bc = 0; bc < b; ++bc)
        for (int br = 0; br < b; ++br)
            units.push_back({UnitRef::BOX, br * b + bc});
    if (diagonal) {
        units.push_back({UnitRef::MAIN_DIAGONAL, 0});
        units.push_back({UnitRef::ANTI_DIAGONAL, 0});
    }
    return units;
}

// A box's cells go column by column, as the passes visit them.
std::vector<CellRef> cellsOf(const UnitRef& unit, int b)
{
    const int n = b * b;
    std::vector<CellRef> cells;
    switch (unit.kind) {
    case UnitRef::ROW:
        for (int k = 0; k < n; ++k)
            cells.push_back({k, unit.index});
        break;
    case UnitRef::COLUMN:
        for (int k = 0; k < n; ++k)
            cells.push_back({unit.index, k});
        break;
    case UnitRef::BOX: {
        const int c0 = unit.index % b * b, r0 = unit.index / b * b;
        for (int i = c0; i < c0 + b; ++i)
            for (int j = r0; j < r0 + b; ++j)
                cells.push_back({i, j});
        break;
    }
    case UnitRef::MAIN_DIAGONAL:
        for (int k = 0; k < n; ++k)
            cells.push_back({k, k});
        break;
    case UnitRef::ANTI_DIAGONAL:
        for (int k = 0; k < n; ++k)
            cells.push_back({k, n - 1 - k});
        break;
    case UnitRef::NONE:
        break;
    }
    return cells;
}

Work readBoard()
{
    Work w;
    w.b = g_boxSize;
    w.n = g_size;
    w.diagonal = g_diagonal == 1;
    for (int col = 0; col < w.n; ++col)
        for (int row = 0; row < w.n; ++row) {
            const int code = g_board[col][row].code;
            w.digit[col][row] = isEmpty(code) ? 0 : digitOf(static_cast<uint8_t>(code));
        }
    const uint32_t all = ((1u << (w.n + 1)) - 2);
    for (int col = 0; col < w.n; ++col)
        for (int row = 0; row < w.n; ++row)
            w.cand[col][row] = w.digit[col][row] ? 0 : all;
    for (const UnitRef& u : unitsInOrder(w.b, w.diagonal)) {
        const std::vector<CellRef> cells = cellsOf(u, w.b);
        uint32_t used = 0;
        for (const CellRef& c : cells)
            used |= w.digit[c.col][c.row] ? 1u << w.digit[c.col][c.row] : 0;
        for (const CellRef& c : cells)
            w.cand[c.col][c.row] &= ~used;
    }
    return w;
}

int lowestDigit(uint32_t set) { return std::countr_zero(set); }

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
bool findRepeat(const Work& w, Hint& hint)
{
    for (const UnitRef& u : unitsInOrder(w.b, w.diagonal)) {
        const std::vector<CellRef> cells = cellsOf(u, w.b);
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const int d = w.digit[cells[i].col][cells[i].row];
                if (d && d == w.digit[cells[j].col][cells[j].row]) {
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

// An empty cell with no candidate, or a digit with no place left in a unit
// that lacks it.
bool findDeadEnd(const Work& w, Hint& hint)
{
    for (int row = 0; row < w.n; ++row)
        for (int col = 0; col < w.n; ++col)
            if (!w.digit[col][row] && !w.cand[col][row]) {
                hint.kind = Hint::CONTRADICTION;
                hint.cell = {col, row};
                hint.cells = {hint.cell};
                return true;
            }
    for (const UnitRef& u : unitsInOrder(w.b, w.diagonal)) {
        const std::vector<CellRef> cells = cellsOf(u, w.b);
        uint32_t covered = 0;
        for (const CellRef& c : cells)
            covered |= w.cand[c.col][c.row] | (w.digit[c.col][c.row] ? 1u << w.digit[c.col][c.row] : 0);
        for (int d = 1; d <= w.n; ++d)
            if (!(covered >> d & 1)) {
                hint.kind = Hint::CONTRADICTION;
                hint.unit = u;
                hint.digit = d;
                hint.cells = cells;
                hint.cell = cells.front();
                return true;
            }
    }
    return false;
}

// The naked single pass's order: row outer, column inner.
bool findNakedSingle(const Work& w, Hint& hint)
{
    for (int row = 0; row < w.n; ++row)
        for (int col = 0; col < w.n; ++col)
            if (!w.digit[col][row] && std::popcount(w.cand[col][row]) == 1) {
                hint.kind = Hint::NAKED_SINGLE;
                hint.cell = {col, row};
                hint.digit = lowestDigit(w.cand[col][row]);
                return true;
            }
    return false;
}

// The hidden single pass's order: digit outer, unit inner.
bool findHiddenSingle(const Work& w, Hint& hint)
{
    const std::vector<UnitRef> units = unitsInOrder(w.b, w.diagonal);
    for (int d = 1; d <= w.n; ++d)
        for (const UnitRef& u : units) {
            int count = 0;
            CellRef at;
            for (const CellRef& c : cellsOf(u, w.b))
                if (w.cand[c.col][c.row] >> d & 1) {
                    ++count;
                    at = c;
                }
            if (count == 1) {
                hint.kind = Hint::HIDDEN_SINGLE;
                hint.cell = at;
                hint.digit = d;
                hint.unit = u;
                return true;
            }
        }
    return false;
}

// The pair pass stops at the first two cells of a unit with the same two
// candidates, whether or not that removes anything; only a removal is a step.
bool applyPair(Work& w, Elimination& step)
{
    for (const UnitRef& u : unitsInOrder(w.b, w.diagonal)) {
        const std::vector<CellRef> cells = cellsOf(u, w.b);
        std::vector<CellRef> twos;
        for (const CellRef& c : cells)
            if (!w.digit[c.col][c.row] && std::popcount(w.cand[c.col][c.row]) == 2)
                twos.push_back(c);
        for (size_t a = 0; a + 1 < twos.size(); ++a)
            for (size_t b = a + 1; b < twos.size(); ++b) {
                const uint32_t pair = w.cand[twos[a].col][twos[a].row];
                if (pair != w.cand[twos[b].col][twos[b].row])
                    continue;
                step = {};
                step.kind = Elimination::PAIR;
                step.unit = u;
                step.cells = {twos[a], twos[b]};
                step.digits[0] = lowestDigit(pair);
                step.digits[1] = 31 - std::countl_zero(pair);
                for (const CellRef& c : cells) {
                    if (c == twos[a] || c == twos[b] || !(w.cand[c.col][c.row] & pair))
                        continue;
                    w.cand[c.col][c.row] &= ~pair;
                    step.removed.push_back(c);
                }
                return !step.removed.empty();
            }
    }
    return false;
}

// The box-line pass: a digit confined to one column (then one row) of a box
// leaves the rest of that line; it stops at its first removal.
bool applyBoxLine(Work& w, Elimination& step)
{
    const int b = w.b, n = w.n;
    for (int bc = 0; bc < b; ++bc)
        for (int br = 0; br < b; ++br)
            for (int d = 1; d <= n; ++d) {
                const uint32_t bit = 1u << d;
                for (int test = 0; test < 2; ++test) {
                    // test 0: columns of the box; test 1: its rows.
                    int lines = 0, last = 0;
                    std::vector<CellRef> holders;
                    for (int k = 0; k < b; ++k) {
                        bool any = false;
                        for (int m = 0; m < b; ++m) {
                            const int col = test == 0 ? bc * b + k : bc * b + m;
                            const int row = test == 0 ? br * b + m : br * b + k;
                            if (w.cand[col][row] & bit) {
                                any = true;
                                holders.push_back({col, row});
                            }
                        }
                        if (any) {
                            ++lines;
                            last = (test == 0 ? bc : br) * b + k;
                        }
                    }
                    if (lines != 1)
                        continue;
                    for (int k = 0; k < n; ++k) {
                        const int col = test == 0 ? last : k;
                        const int row = test == 0 ? k : last;
                        if ((test == 0 ? row / b == br : col / b == bc) || !(w.cand[col][row] & bit))
                            continue;
                        w.cand[col][row] &= ~bit;
                        step = {};
                        step.kind = Elimination::BOX_LINE;
                        step.unit = {UnitRef::BOX, br * b + bc};
                        step.line = {test == 0 ? UnitRef::COLUMN : UnitRef::ROW, last};
                        step.cells = holders;
                        step.digits[0] = d;
                        step.removed = {{col, row}};
                        return true;
                    }
                }
            }
    return false;
}

std::string cellName(const CellRef& c)
{
    return std::to_string(c.row + 1) + texts::HINT_ROW + std::to_string(c.col + 1) + texts::HINT_COL;
}

std::string unitName(const UnitRef& u)
{
    switch (u.kind) {
    case UnitRef::ROW:
        return std::to_string(u.index + 1) + texts::HINT_ROW_UNIT;
    case UnitRef::COLUMN:
        return std::to_string(u.index + 1) + texts::HINT_COL_UNIT;
    case UnitRef::BOX:
        return texts::HINT_BOX_BEFORE + std::to_string(u.index + 1) + texts::HINT_BOX_AFTER;
    case UnitRef::MAIN_DIAGONAL:
        return texts::HINT_MAIN_DIAGONAL;
    case UnitRef::ANTI_DIAGONAL:
        return texts::HINT_ANTI_DIAGONAL;
    case UnitRef::NONE:
        break;
    }
    return {};
}

// Fills a sentence pattern: %c and %e cells, %u and %v units, %d and %f
// digits, %n a count.
struct Fill {
    CellRef c, e;
    UnitRef u, v;
    int d = 0, f = 0, n = 0;
};

std::string fillIn(const char* pattern, const Fill& x)
{
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'c': out += cellName(x.c); break;
        case 'e': out += cellName(x.e); break;
        case 'u': out += unitName(x.u); break;
        case 'v': out += unitName(x.v); break;
        case 'd': out += std::to_string(x.d); break;
        case 'f': out += std::to_string(x.f); break;
        case 'n': out += std::to_string(x.n); break;
        default: out += '%'; out += *p; break;
        }
    }
    return out;
}

std::string cellNameEn(const CellRef& c)
{
    return "r" + std::to_string(c.row + 1) + "c" + std::to_string(c.col + 1);
}

std::string unitNameEn(const UnitRef& u)
{
    switch (u.kind) {
    case UnitRef::ROW:
        return "row " + std::to_string(u.index + 1);
    case UnitRef::COLUMN:
        return "column " + std::to_string(u.index + 1);
    case UnitRef::BOX:
        return "box " + std::to_string(u.index + 1);
    case UnitRef::MAIN_DIAGONAL:
        return "the main diagonal";
    case UnitRef::ANTI_DIAGONAL:
        return "the anti-diagonal";
    case UnitRef::NONE:
        break;
    }
    return {};
}

}  // namespace

std::vector<CellRef> unitCells(const UnitRef& unit) { return cellsOf(unit, g_boxSize); }

Hint findHint()
{
    Hint hint;
    Work w = readBoard();
    bool anyEmpty = false;
    for (int col = 0; col < w.n; ++col)
        for (int row = 0; row < w.n; ++row)
            anyEmpty = anyEmpty || !w.digit[col][row];

    // Nothing is built on a wrong answer.
    const AnswerCheck check = checkAnswers();
    if (!check.wrong.empty()) {
        hint.kind = Hint::WRONG_ANSWER;
        hint.cell = check.wrong.front();
        hint.cells = check.wrong;
        hint.wrongCount = static_cast<int>(check.wrong.size());
        return hint;
    }
    if (findRepeat(w, hint))
        return hint;
    if (!anyEmpty)
        return hint;  // SOLVED

    // Each elimination removes a candidate, so this ends.
    for (;;) {
        if (findDeadEnd(w, hint) || findNakedSingle(w, hint) || findHiddenSingle(w, hint))
            return hint;
        Elimination step;
        if (applyPair(w, step) || applyBoxLine(w, step)) {
            hint.steps.push_back(std::move(step));
            continue;
        }
        break;
    }

    // The trial search's first assumption: column outer, row inner, the
    // lowest open digit.
    hint.steps.clear();
    for (int col = 0; col < w.n; ++col)
        for (int row = 0; row < w.n; ++row)
            if (!w.digit[col][row] && w.cand[col][row]) {
                hint.kind = Hint::ASSUMPTION;
                hint.cell = {col, row};
                hint.digit = lowestDigit(w.cand[col][row]);
                return hint;
            }
    return hint;
}

std::string hintSentence(const Hint& h)
{
    std::string lead;
    if (!h.steps.empty()) {
        const Elimination& e = h.steps.back();
        Fill y;
        y.u = e.unit;
        y.v = e.line;
        y.d = e.digits[0];
        y.f = e.digits[1];
        if (!e.cells.empty()) {
            y.c = e.cells.front();
            y.e = e.cells.back();
        }
        lead = fillIn(e.kind == Elimination::PAIR ? texts::HINT_PAIR_LEAD : texts::HINT_BOX_LINE_LEAD, y);
    }
    Fill x;
    x.c = h.cell;
    x.u = h.unit;
    x.d = h.digit;
    x.n = h.wrongCount;
    if (h.cells.size() == 2) {
        x.c = h.cells[0];
        x.e = h.cells[1];
    }
    switch (h.kind) {
    case Hint::SOLVED:
        return texts::HINT_SOLVED;
    case Hint::WRONG_ANSWER:
        return fillIn(texts::HINT_WRONG, x);
    case Hint::CONTRADICTION:
        if (h.cells.size() == 2)
            return fillIn(texts::HINT_REPEAT, x);
        if (h.cells.size() == 1)
            return fillIn(texts::HINT_DEAD_CELL, x);
        return fillIn(texts::HINT_DEAD_UNIT, x);
    case Hint::NAKED_SINGLE:
        return lead + fillIn(texts::HINT_NAKED, x) + texts::HINT_END;
    case Hint::HIDDEN_SINGLE:
        return lead + fillIn(texts::HINT_HIDDEN, x) + texts::HINT_END;
    case Hint::ASSUMPTION:
        return fillIn(texts::HINT_ASSUMPTION, x);
    }
    return {};
}

std::string hintSentenceEnglish(const Hint& h)
{
    const std::string d = std::to_string(h.digit);
    std::string lead;
    if (!h.steps.empty() && (h.kind == Hint::NAKED_SINGLE || h.kind == Hint::HIDDEN_SINGLE)) {
        const Elimination& e = h.steps.back();
        if (e.kind == Elimination::PAIR)
            lead = "The pair " + cellNameEn(e.cells[0]) + ", " + cellNameEn(e.cells[1]) + " in " + unitNameEn(e.unit) +
                   " holds " + std::to_string(e.digits[0]) + " and " + std::to_string(e.digits[1]) +
                   ", which leave the rest of that unit; then ";
        else
            lead = "In " + unitNameEn(e.unit) + ", " + std::to_string(e.digits[0]) + " lies only in " +
                   unitNameEn(e.line) + ", so it leaves the rest of that line; then ";
    }
    switch (h.kind) {
    case Hint::SOLVED:
        return "The board is complete.";
    case Hint::WRONG_ANSWER:
        return "The answer at " + cellNameEn(h.cell) + " differs from the solution (" + std::to_string(h.wrongCount) +
               " wrong in all).";
    case Hint::CONTRADICTION:
        if (h.cells.size() == 2)
            return cellNameEn(h.cells[0]) + " and " + cellNameEn(h.cells[1]) + " both hold " + d + " in " +
                   unitNameEn(h.unit) + ".";
        if (h.cells.size() == 1)
            return "No digit is left for " + cellNameEn(h.cell) + ".";
        return "No cell is left for " + d + " in " + unitNameEn(h.unit) + ".";
    case Hint::NAKED_SINGLE:
        return lead + cellNameEn(h.cell) + " can only take " + d + ".";
    case Hint::HIDDEN_SINGLE:
        return lead + d + " has only one place in " + unitNameEn(h.unit) + ": " + cellNameEn(h.cell) + ".";
    case Hint::ASSUMPTION:
        return "No deduction applies; an assumption is needed, first " + d + " at " + cellNameEn(h.cell) + ".";
    }
    return {};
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
    const Work w = readBoard();
    Hint hint;
    if (findRepeat(w, hint))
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
    const UnitRef units[] = {{UnitRef::ROW, row}, {UnitRef::COLUMN, col}, {UnitRef::BOX, row / b * b + col / b}};
    for (const UnitRef& u : units)
        for (const CellRef& c : cellsOf(u, b))
            if (!isEmpty(g_board[c.col][c.row].code) && digitOf(g_board[c.col][c.row].code) == g_digit) {
                if (holder)
                    *holder = c;
                return true;
            }
    return false;
}

}  // namespace play
