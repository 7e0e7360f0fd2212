// SPDX-License-Identifier: MIT
// The aids while playing: the explained hint on a table of boards (each kind
// of single, pair- and box-line-led singles, the assumption case, at both
// sizes and with the diagonal rule), the answer check, the way back to before
// the first mistake, the solution survey and the contradiction's cells.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "board/puzzleline.h"
#include "gen/counter.h"
#include "play/aids.h"
#include "play/play.h"
#include "play/steptext.h"
#include "support/state.h"

namespace {

using play::CellRef;
using play::Hint;

enum Lead { NO_LEAD, PAIR_LED, BOX_LINE_LED };

// A unit as the player counts it (boxes row by row from the top-left).
struct UnitAt {
    enum Kind { NONE, ROW, COLUMN, BOX, MAIN_DIAGONAL, ANTI_DIAGONAL } kind;
    int index;
};

// The same unit in the passes' numbering.
int unitNumber(UnitAt u, int b)
{
    const int n = b * b;
    switch (u.kind) {
    case UnitAt::NONE: return -1;
    case UnitAt::ROW: return u.index;
    case UnitAt::COLUMN: return n + u.index;
    case UnitAt::BOX: return 2 * n + u.index % b * b + u.index / b;
    case UnitAt::MAIN_DIAGONAL: return 3 * n;
    case UnitAt::ANTI_DIAGONAL: return 3 * n + 1;
    }
    return -1;
}

class Aids : public StateTest {
protected:
    void load(const std::string& line, bool diagonal)
    {
        g_diagonal = diagonal ? 1 : 0;
        givens(line);
        g_mode = MODE_ANSWER;
        g_historyLen = 0;
    }

    // The solver's own passes, sweep after sweep without trial search, on
    // the current board; the board keeps what they placed.
    static void sweepUntilStuck()
    {
        seedCandidates();
        for (;;) {
            g_progress = 0;
            nakedSinglePass();
            hiddenSinglePass();
            nakedPairPass();
            boxLinePass();
            if (g_status == STATUS_CONFLICT || !g_progress || g_remaining == 0)
                return;
        }
    }
};

struct HintCase {
    const char* line;
    bool diagonal;
    Hint::Kind kind;
    Lead lead;
    int col, row, digit;
    UnitAt unit;
};

// clang-format off
const HintCase HINT_CASES[] = {
        {".716289.4.....5..8..89..7......3149.439....81.......73...46.1.7.64...8.9......346", 0, Hint::NAKED_SINGLE, BOX_LINE_LED, 6, 1, 2, {UnitAt::NONE, 0}},  // In box 6, 6 lies only in column 7, so it leaves the rest of that line; then r2c7 can only take 2.
        {"..4..8.......4.1.....3..5.6.....9...4.8...9.3...6.4...9.7..2.....2.6.......4.....", 1, Hint::NAKED_SINGLE, NO_LEAD, 8, 0, 2, {UnitAt::NONE, 0}},  // r1c9 can only take 2.
        {"...E734...8.F...9D.3C.G.241F.E..C.1F.D.253A7G6.9..72.5F9.EC.D..3.F..8A....3B7.56.2.D...36C5.B9...B....5.1.F24..8...6...G...93.F..8.A6...3...9...7..53C.E.F....2...C4.2AB7...6.D.F6.B18....DE..4.B..G.EC.F62.A8..D.F82G6AE.4.1C.5..6.413D.8.A2.BF...1.B...DG5E...", 1, Hint::NAKED_SINGLE, NO_LEAD, 0, 0, 6, {UnitAt::NONE, 0}},  // r1c1 can only take 6.
        {"....5....3.4...9...5..8.......32..89..756..3..2...94.5..9.36...5.........76....92", 0, Hint::NAKED_SINGLE, NO_LEAD, 8, 4, 1, {UnitAt::NONE, 0}},  // r5c9 can only take 1.
        {".....5CA.F..4..2...C.F845...B9...1.AB3..6..75F.G.5.E2.7D.93...1.G9.157.83.A2..F..CA2.1..E68F73B5.....2.3.1...A.85.83.A...G.D.291.B..8.3.....F5.94.C...D.F........A.G7C12....8.E..7..AE....G3..2C.G...BA.D3.C1...C.5.3..1...G2.4...DF...72E1.9...E.1B..2.85F.....", 0, Hint::NAKED_SINGLE, NO_LEAD, 0, 5, 13, {UnitAt::NONE, 0}},  // r6c1 can only take 13.
        {"76...8..132.7.1.6.581...79.....7.6......4......3.16...15.....76.3....15.8..1...29", 1, Hint::NAKED_SINGLE, PAIR_LED, 2, 6, 2, {UnitAt::NONE, 0}},  // The pair r1c3, r2c3 in column 3 holds 4 and 9, which leave the rest of that unit; then r7c3 can only take 2.
        {"..9.463.261.2..784..2..89.6.5.9.7........2.39............6..4......2....7365.42..", 0, Hint::NAKED_SINGLE, PAIR_LED, 7, 8, 9, {UnitAt::NONE, 0}},  // The pair r1c8, r3c8 in column 8 holds 1 and 5, which leave the rest of that unit; then r9c8 can only take 9.
        {"...4G8.2A.FD.E.C8AE3614...BC.2...G.D..F.5E84.1.6..F7...E6..GA48..F..5.1D..E.4.......F.342.......4.AG.......F..C.31C..E.....92F.7F8594.....C..732.3..D.......8A.....A...8F6.........E.F..8B.A..1..4B52.8.1...7...D738..9F.A..5.G...6..G....57.8.AA.G.B457D.68C...", 0, Hint::NAKED_SINGLE, PAIR_LED, 7, 1, 5, {UnitAt::NONE, 0}},  // The pair r2c9, r2c10 in row 2 holds 7 and 9, which leave the rest of that unit; then r2c8 can only take 5.
        {".937...6.6.......7..75.........7...6.68...17.97.61.........76..2.....7.974....81.", 1, Hint::HIDDEN_SINGLE, BOX_LINE_LED, 4, 4, 9, {UnitAt::MAIN_DIAGONAL, 0}},  // In box 6, 9 lies only in row 4, so it leaves the rest of that line; then 9 has only one place in the main diagonal: r5c5.
        {"..97864.34763..8.93.8.49657.9..74.82.4.9...752.7...9469.4..726.7.....594...49.73.", 0, Hint::HIDDEN_SINGLE, BOX_LINE_LED, 1, 8, 6, {UnitAt::ROW, 8}},  // In box 4, 6 lies only in column 1, so it leaves the rest of that line; then 6 has only one place in row 9: r9c2.
        {"..6...B8...2E.9.E.7294...B....5G.A.G..216....F...3....FG.4....2B.63E719C8G..2DF..CD.....29F137GE9G27......C.....1...G2.3....9..46.GA....C..4F..1.....G......5A.23.C1F8A7.....94..2F....4.A7.C.3.79....4.15....A...8....69D..7.B.G5....7...BF.2.C.4.DA...E3.7.5.9", 0, Hint::HIDDEN_SINGLE, BOX_LINE_LED, 9, 10, 2, {UnitAt::COLUMN, 9}},  // In box 10, 2 lies only in row 9, so it leaves the rest of that line; then 2 has only one place in column 10: r11c10.
        {".4...51....6.......1...6...6..4.2.....4...9.....3.9..5...1...8.......3....79...1.", 1, Hint::HIDDEN_SINGLE, NO_LEAD, 4, 4, 1, {UnitAt::MAIN_DIAGONAL, 0}},  // 1 has only one place in the main diagonal: r5c5.
        {"..4..8..2....4.1....93..546.....9...4.8.1.9.3...6.4...9.7..2.....2.6.......4.....", 1, Hint::HIDDEN_SINGLE, NO_LEAD, 1, 7, 4, {UnitAt::ANTI_DIAGONAL, 0}},  // 4 has only one place in the anti-diagonal: r8c2.
        {"....5....3.4...9...5..8.......32..89..756.231.2...94.5..9.36...5.........76....92", 0, Hint::HIDDEN_SINGLE, NO_LEAD, 2, 5, 3, {UnitAt::ROW, 5}},  // 3 has only one place in row 6: r6c3.
        {"....5....3.4...95..5..8......532..89..756.231.23..94.5..9.365..53........76..5392", 0, Hint::HIDDEN_SINGLE, NO_LEAD, 4, 7, 9, {UnitAt::COLUMN, 4}},  // 9 has only one place in column 5: r8c5.
        {".91....3...4..3.1.6.3.418..1..9..24335.1.4..84..83.1..83..1..95.15......946.....1", 0, Hint::HIDDEN_SINGLE, NO_LEAD, 7, 5, 5, {UnitAt::BOX, 5}},  // 5 has only one place in box 6: r6c8.
        {".....5CA.F..4..2...C.F845...B9...1.AB...6..7.F.G...E2..D.93...1.G9..57....A2..F..C.2....E68F7.B......2.3.1...A.85.83.....G.D.29..B..8.3.....F5.94.C...D.F........A.G7C12....8.E..7..AE....G3..2C.G...BA.D..C1...C.5.3..1...G2.4...DF...72E1.9...E.1B..2.85F.....", 0, Hint::HIDDEN_SINGLE, NO_LEAD, 5, 2, 3, {UnitAt::COLUMN, 5}},  // 3 has only one place in column 6: r3c6.
        {"23.768.9.4.7293..8689.....33.45..8.9..8.7..3..9.386...843...9....2.4.38.9.683...5", 0, Hint::HIDDEN_SINGLE, PAIR_LED, 1, 4, 2, {UnitAt::COLUMN, 1}},  // The pair r4c5, r4c6 in row 4 holds 1 and 2, which leave the rest of that unit; then 2 has only one place in column 2: r5c2.
        {"..4..8..2....461....93..546.....94..4.8.1.9.3.9.6.4...9.7..2..4.42.6.......4.....", 1, Hint::ASSUMPTION, NO_LEAD, 0, 0, 3, {UnitAt::NONE, 0}},  // No deduction applies; an assumption is needed, first 3 at r1c1.
        {"....5....3.4...95..5..8......532..89..756.231.23..94.5..9.365..53..9.....76.45392", 0, Hint::ASSUMPTION, NO_LEAD, 0, 0, 1, {UnitAt::NONE, 0}},  // No deduction applies; an assumption is needed, first 1 at r1c1.
        {".....5CA.F..4..2...C.F845...B9...1.AB3..6..75F.G.5.E2.7D.93...1.G9.157.83.A2..F.DCA2.1..E68F73B5....D2.3.1...A.85.83.A...G.D.291.B..8.3.....F5.94.C...D.F........A.G7C12....8.E..7..AE....G3..2C.G...BA.D3.C1...C.5.3..1...G2.4.A.DF...72E1.9...E.1B..2.85F.....", 0, Hint::ASSUMPTION, NO_LEAD, 0, 0, 3, {UnitAt::NONE, 0}},  // No deduction applies; an assumption is needed, first 3 at r1c1.
        {".5.24...3.6.....2.8.......94..812.....5........83.5.....6...1..3...792.5...1..7..", 0, Hint::HIDDEN_SINGLE, BOX_LINE_LED, 3, 1, 9, {UnitAt::COLUMN, 3}},  // In box 2, 9 lies only in column 4, so it leaves the rest of that line; then 9 has only one place in column 4: r2c4. (The pair r5c5, r6c5 before it prepares the same single in box 2, but the sweep's box/line exclusion comes first.)
};
// clang-format on

TEST_F(Aids, HintTable)
{
    for (const HintCase& c : HINT_CASES) {
        SCOPED_TRACE(std::string(c.diagonal ? "diagonal " : "") + c.line);
        resetProgramState();
        load(c.line, c.diagonal);
        const std::string before = formatBoardLine();
        const Hint h = play::findHint();
        EXPECT_EQ(formatBoardLine(), before) << "the hint changes nothing";
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.cell, (CellRef{c.col, c.row}));
        EXPECT_EQ(h.digit, c.digit);
        EXPECT_EQ(h.unit, unitNumber(c.unit, g_boxSize));
        const Lead lead = h.steps.empty()                                     ? NO_LEAD
                          : h.steps.back().step.kind == SolveStep::NAKED_PAIR ? PAIR_LED
                                                                              : BOX_LINE_LED;
        EXPECT_EQ(lead, c.lead);
        EXPECT_FALSE(play::hintSentence(h).empty());
        if (c.kind == Hint::HIDDEN_SINGLE) {
            // The unit really has one cell left for the digit ...
            bool inUnit = false;
            for (const CellRef& cell : play::unitCells(h.unit))
                inUnit = inUnit || cell == h.cell;
            EXPECT_TRUE(inUnit);
        }
        // ... and the solver's passes, without trial search, agree: they
        // place the same digit there, or, for an assumption, stall with that
        // cell first in the trial search's order.
        sweepUntilStuck();
        const Cell& cell = g_board[c.col][c.row];
        if (c.kind == Hint::ASSUMPTION) {
            EXPECT_NE(g_status, STATUS_CONFLICT);
            EXPECT_GT(g_remaining, 0);
            EXPECT_TRUE(isEmpty(cell.code));
            for (int col = 0; col < g_size; ++col)
                for (int row = 0; row < g_size; ++row) {
                    if (col * g_size + row < c.col * g_size + c.row) {
                        EXPECT_FALSE(isEmpty(g_board[col][row].code)) << col << "," << row;
                    }
                }
            for (int d = 1; d < c.digit; ++d)
                EXPECT_NE(cell.mark[d], MARK_OPEN) << d;
            EXPECT_EQ(cell.mark[c.digit], MARK_OPEN);
        } else {
            EXPECT_EQ(digitOf(cell.code), c.digit);
        }
    }
}

// The hint's step is the first step of the solver's own path on the same
// board: the driver's first placement (or cell without a candidate), with
// the same steps before it, by either engine; or, for an assumption, the
// driver's path up to its first trial search, which the hint's cell begins.
TEST_F(Aids, HintIsTheSolversFirstStep)
{
    for (const HintCase& c : HINT_CASES)
        for (const SolverEngine engine : {SolverEngine::Fast, SolverEngine::Reference}) {
            SCOPED_TRACE(std::string(engine == SolverEngine::Fast ? "fast " : "reference ") +
                         (c.diagonal ? "diagonal " : "") + c.line);
            resetProgramState();
            load(c.line, c.diagonal);
            const Hint h = play::findHint();

            SolveSteps driver;
            g_status = STATUS_NONE;
            // Only the path up to the first trial search counts here: the
            // search stops at its first assumption.
            const std::atomic<bool> stop{true};
            solvePuzzle({.engine = engine, .steps = &driver, .stop = &stop});

            size_t end = 0;
            while (end < driver.steps.size() && driver.steps[end].kind != SolveStep::NAKED_SINGLE &&
                   driver.steps[end].kind != SolveStep::HIDDEN_SINGLE &&
                   driver.steps[end].kind != SolveStep::NO_CANDIDATE &&
                   driver.steps[end].kind < SolveStep::TRIAL_CONTRADICTION)
                ++end;
            ASSERT_LT(end, driver.steps.size());
            const SolveStep& first = driver.steps[end];
            if (h.kind == Hint::ASSUMPTION) {
                EXPECT_GE(first.kind, SolveStep::TRIAL_CONTRADICTION);
                EXPECT_EQ(h.path, std::vector<SolveStep>(driver.steps.begin(), driver.steps.begin() + end));
                continue;
            }
            ASSERT_TRUE(h.kind == Hint::NAKED_SINGLE || h.kind == Hint::HIDDEN_SINGLE) << h.kind;
            EXPECT_EQ(first.kind, h.kind == Hint::NAKED_SINGLE ? SolveStep::NAKED_SINGLE : SolveStep::HIDDEN_SINGLE);
            EXPECT_EQ(h.cell, (CellRef{first.col, first.row}));
            EXPECT_EQ(h.digit, first.digit);
            EXPECT_EQ(h.unit, first.unit);
            EXPECT_EQ(h.path, std::vector<SolveStep>(driver.steps.begin(), driver.steps.begin() + end + 1));
        }
}

// A hint told in stages: the first names the unit it works in and no cell,
// the second the cell as well, and neither tells the digit; the third is the
// whole sentence. The unit is that of the elimination leading to the single,
// else the hidden single's own, else the box of the naked single's cell.
TEST_F(Aids, StagedHintNamesTheUnitThenTheCellThenTellsAll)
{
    using play::HintStage;
    for (const HintCase& c : HINT_CASES) {
        SCOPED_TRACE(std::string(c.diagonal ? "diagonal " : "") + c.line);
        resetProgramState();
        load(c.line, c.diagonal);
        const Hint h = play::findHint();
        ASSERT_TRUE(play::hintHasStages(h));
        const int b = g_boxSize;
        int unit = -1;
        if (c.lead != NO_LEAD)
            unit = h.steps.back().step.unit;
        else if (c.kind == Hint::HIDDEN_SINGLE)
            unit = unitNumber(c.unit, b);
        else if (c.kind == Hint::NAKED_SINGLE)
            unit = unitNumber({UnitAt::BOX, c.row / b * b + c.col / b}, b);
        EXPECT_EQ(play::hintStageUnit(h), unit);

        const std::string first = play::hintSentence(h, HintStage::TECHNIQUE);
        const std::string second = play::hintSentence(h, HintStage::CELL);
        const std::string whole = play::hintSentence(h, HintStage::WHOLE);
        EXPECT_EQ(whole, play::hintSentence(h));
        if (unit >= 0) {
            EXPECT_NE(first.find(play::unitName(unit, b, texts::WINDOW_NAMES)), std::string::npos) << first;
        }
        const std::string cell = play::cellName(c.col, c.row, texts::WINDOW_NAMES);
        EXPECT_EQ(first.find(cell), std::string::npos) << first;
        EXPECT_NE(second.find(cell), std::string::npos) << second;
        EXPECT_NE(second, first);
        EXPECT_NE(second, whole);
        // Neither tells the digit: another digit gives the same words.
        Hint other = h;
        other.digit = h.digit % g_size + 1;
        EXPECT_EQ(play::hintSentence(other, HintStage::TECHNIQUE), first);
        EXPECT_EQ(play::hintSentence(other, HintStage::CELL), second);
    }
}

// A puzzle with one solution and that solution, for the answer tests.
const char* const PUZZLE = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
const char* const SOLUTION = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

int solutionDigit(int col, int row) { return SOLUTION[row * 9 + col] - '0'; }

// Enters digit d at (col, row) as a recorded answer, the way a press does.
void answer(int col, int row, int d)
{
    play::selectDigit(d);
    ASSERT_NE(play::enterDigit(col, row).kind, play::Repaint::NONE) << col << "," << row << " " << d;
}

TEST_F(Aids, WrongAnswerComesFirst)
{
    load(PUZZLE, false);
    answer(2, 0, solutionDigit(2, 0));
    answer(3, 0, 2);  // the solution has 6; 2 breaks no rule
    answer(1, 1, 2);  // the solution has 7
    const Hint h = play::findHint();
    EXPECT_EQ(h.kind, Hint::WRONG_ANSWER);
    EXPECT_EQ(h.cell, (CellRef{3, 0}));
    EXPECT_EQ(h.wrongCount, 2);
    EXPECT_NE(play::hintSentence(h).find("1行4列"), std::string::npos) << play::hintSentence(h);
}

TEST_F(Aids, CheckAndBackToBeforeTheFirstMistake)
{
    load(PUZZLE, false);
    answer(2, 0, solutionDigit(2, 0));
    answer(3, 0, 2);  // wrong
    answer(5, 0, solutionDigit(5, 0));
    answer(1, 1, 2);        // wrong
    play::clearCell(5, 0);  // a removal is a move as well
    answer(6, 0, solutionDigit(6, 0));

    const play::AnswerCheck check = play::checkAnswers();
    EXPECT_EQ(check.verdict, play::SolutionSurvey::ONE);
    EXPECT_EQ(check.wrong, (std::vector<CellRef>{{3, 0}, {1, 1}}));

    int undone = -1;
    play::undoToBeforeFirstMistake(&undone);
    EXPECT_EQ(undone, 5);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_board[2][0].code, ANSWER_BASE + solutionDigit(2, 0));
    EXPECT_TRUE(isEmpty(g_board[3][0].code));
    EXPECT_TRUE(play::checkAnswers().wrong.empty());

    // Nothing wrong: nothing is undone.
    play::undoToBeforeFirstMistake(&undone);
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(g_historyLen, 1);
}

TEST_F(Aids, BackToBeforeTheFirstMistakeEmptiesTheHistoryWhenTheFirstMoveIsWrong)
{
    load(PUZZLE, false);
    answer(3, 0, 2);
    answer(2, 0, solutionDigit(2, 0));
    int undone = -1;
    EXPECT_EQ(play::undoToBeforeFirstMistake(&undone).kind, play::Repaint::ALL);
    EXPECT_EQ(undone, 2);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
}

TEST_F(Aids, SurveyAndCheckByCount)
{
    struct Case {
        const char* line;
        bool diagonal;
        play::SolutionSurvey::Verdict verdict;
    };
    const Case cases[] = {
        {PUZZLE, false, play::SolutionSurvey::ONE},
        {".................................................................................", false,
         play::SolutionSurvey::SEVERAL},
        {".................................................................................", true,
         play::SolutionSurvey::SEVERAL},
        // 872 solutions (qqwing counts them).
        {"8.........95.......76.........426798...571243...893165......916....3.487....1.532", false,
         play::SolutionSurvey::SEVERAL},
        // Row 1 holds 1 .. 8 and r4c1 holds 9: r1c1 has no digit left.
        {".12345678..................9.....................................................", false,
         play::SolutionSurvey::NONE},
        // Legal as rows, columns and boxes, but 5 twice on the main diagonal.
        {"5...............................................................................5", true,
         play::SolutionSurvey::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        resetProgramState();
        load(c.line, c.diagonal);
        const play::SolutionSurvey s = play::surveySolutions();
        EXPECT_EQ(s.verdict, c.verdict);
        EXPECT_EQ(play::checkAnswers().verdict, c.verdict);
        if (s.verdict != play::SolutionSurvey::SEVERAL)
            continue;
        // Two different cells, empty among the givens, whose digits differ
        // between two solutions; each solution's pair of digits fits the givens.
        EXPECT_NE(s.differ[0], s.differ[1]);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(isEmpty(g_board[s.differ[i].col][s.differ[i].row].code));
            EXPECT_NE(s.first[i], s.second[i]);
        }
        for (const int* digits : {s.first, s.second}) {
            PuzzleLine p = boardDigits();
            for (int i = 0; i < 2; ++i)
                p.digit[s.differ[i].col][s.differ[i].row] = static_cast<uint8_t>(digits[i]);
            EXPECT_GE(countSolutions(p, c.diagonal, {1}).count, 1);
        }
    }
}

// The survey of a puzzle handed over (what the window runs on a thread of its
// own) is the survey of the same board, and a stop asked for ends it early as
// not known. The 16 x 16 board with the diagonal rule has several solutions,
// found with some tens of thousands of guesses.
TEST_F(Aids, SurveyOfAPuzzleMatchesTheBoardsAndStopsWhenAsked)
{
    struct Case {
        std::string line;
        bool diagonal;
    };
    const Case cases[] = {
        {PUZZLE, false},
        {"8.........95.......76.........426798...571243...893165......916....3.487....1.532", false},
        {".9FB.C.E...G...3A7...G....D...E..G1.........D4F.42....6.F..C.....3....5...6...GB.1..A..7...B..C..E..1....C."
         "46.7F....8.G.A.7D.5........C8....1..DF.......C9..A6....CA...9......37...8......3A4E....2....B...7...5.....1."
         "..6.2....G..F.8.......7...C....2G3B......",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        resetProgramState();
        load(c.line, c.diagonal);
        PuzzleLine givens;
        ASSERT_TRUE(parsePuzzleLine(c.line, givens));
        EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(givens));
        const play::SolutionSurvey board = play::surveySolutions();
        const play::SolutionSurvey handed = play::surveySolutions(givens, c.diagonal);
        ASSERT_NE(board.verdict, play::SolutionSurvey::UNKNOWN);
        EXPECT_EQ(handed.verdict, board.verdict);
        EXPECT_EQ(handed.solution, board.solution);
        EXPECT_EQ(handed.differ[0], board.differ[0]);
        EXPECT_EQ(handed.differ[1], board.differ[1]);
        const std::atomic<bool> stop{true};
        if (c.diagonal) {  // the only one with more than a thousand guesses
            EXPECT_EQ(play::surveySolutions(givens, c.diagonal, &stop).verdict, play::SolutionSurvey::UNKNOWN);
        }
    }
}

TEST_F(Aids, ContradictionCellsAfterTheSolve)
{
    struct Case {
        const char* line;
        bool diagonal;
        std::vector<CellRef> cells;
    };
    const Case cases[] = {
        {".12345678..................9.....................................................", false, {{0, 0}}},
        {"5...............................................................................5", true, {{0, 0}, {8, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        resetProgramState();
        load(c.line, c.diagonal);
        play::autoSolve();
        ASSERT_EQ(g_status, STATUS_CONFLICT);
        EXPECT_EQ(play::contradictionCells(), c.cells);
        resetProgramState();
        load(c.line, c.diagonal);
        const Hint h = play::findHint();
        EXPECT_EQ(h.kind, Hint::CONTRADICTION);
        EXPECT_EQ(h.cells, c.cells);
    }
}

}  // namespace
