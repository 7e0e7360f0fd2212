// SPDX-License-Identifier: MIT
#include "cli/verdict.h"

#include <iterator>

#include "board/board.h"
#include "board/puzzleline.h"
#include "play/steptext.h"
#include "play/texts.h"

namespace {

// Turns the outcome of a solve into status text, a board grid and JSON. verdictLine, boardGrid and
// currentRating read the program-wide state, so they must be called after the solve and before
// that state changes. currentRating copies it into a PuzzleRating, and writeResultMembers works
// from that copy alone. Solver steps take their own path: stepLine and writeSteps look up each
// step's kind in STEP_NAMES, and writeSteps names units through writeUnit and unitName.
constexpr const char* VERDICT_NAMES[] = {"none",      "conflict", "unsolvable", "badfile",
                                         "analysing", "multiple", "solved"};

void appendInt(std::string& out, long v) { out += std::to_string(v); }

// The pass that took a step and what it did, by step kind.
struct StepName {
    const char* pass;
    const char* action;
};
// Indexed by SolveStep's kind, so the order must follow that numbering. Several kinds can share a
// pass name and differ only in the action.
constexpr StepName STEP_NAMES[] = {
    {"repeat-check", "repeat"},       {"naked-single", "place"},
    {"naked-single", "no-candidate"}, {"hidden-single", "place"},
    {"naked-pair", "pair"},           {"naked-pair", "exclude"},
    {"box-line", "exclude"},          {"trial-search", "contradiction"},
    {"trial-search", "refuted"},      {"trial-search", "two-solutions"},
    {"trial-search", "nothing"},
};
// Catches a kind added at the end without a name, but not two entries in the wrong order.
static_assert(std::size(STEP_NAMES) == SolveStep::TRIAL_NOTHING + 1);

// A unit of the passes' numbering as a kind and an index: rows, columns,
// boxes (box column outer there; counted row by row here), the diagonals.
struct UnitName {
    const char* kind;
    int index;  // -1 for the diagonals
};

// Expects a unit of 0 or more; writeUnit filters out negative ones first, which would otherwise
// come out as rows.
UnitName unitName(int unit, int boxSize)
{
    const int n = boxSize * boxSize;
    if (unit < n)
        return {"row", unit};
    if (unit < 2 * n)
        return {"column", unit - n};
    if (unit < 3 * n) {
        // The passes count boxes down each box column, so the position is split and recombined.
        // With boxSize 3, unit 19 is position 1: bc = 0, br = 1, which gives box 3, the first box
        // of the second band.
        const int bc = (unit - 2 * n) / boxSize, br = (unit - 2 * n) % boxSize;
        return {"box", br * boxSize + bc};
    }
    return {unit == 3 * n ? "main-diagonal" : "anti-diagonal", -1};
}

}  // namespace

std::string statusMessage(int status)
{
    if (status < 0 || status >= texts::STATUS_MESSAGE_COUNT)
        return "";
    // On screen the messages are padded to a fixed width with full-width
    // spaces (and the bad-file one with two ASCII spaces first); a terminal
    // line has no use for them.
    std::string message = texts::STATUS_MESSAGE[status];
    // This character takes three bytes in UTF-8, so it is cut off with resize, not pop_back.
    const std::string fullWidthSpace = "\u3000";
    // One padding character goes per turn, so mixed trailing spaces of both kinds are removed in
    // any order. A message of nothing but padding ends up empty and is returned.
    for (;;) {
        if (!message.empty() && message.back() == ' ')
            message.pop_back();
        else if (message.ends_with(fullWidthSpace))
            message.resize(message.size() - fullWidthSpace.size());
        else
            return message;
    }
}

const char* starString(int difficulty) { return texts::starsFor(difficulty); }

const char* verdictName(int status)
{
    // The names are indexed by status code, so the table must reach STATUS_SOLVED and keep the
    // order of the codes.
    return status >= 0 && status <= STATUS_SOLVED ? VERDICT_NAMES[status] : "unknown";
}

std::string verdictLine()
{
    std::string line = statusMessage(g_status);
    if (g_status == STATUS_SOLVED) {
        line += starString(g_difficulty);
    } else if (g_status == STATUS_MULTIPLE) {
        // The digit follows the message directly, as the stars do for a solved puzzle.
        appendInt(line, g_altDigit);
        line += "  (col " + std::to_string(g_altCol) + ", row " + std::to_string(g_altRow) + ")";
    }
    return line;
}

std::string boardGrid()
{
    const int b = g_boxSize;
    const int n = g_size;
    const std::string line = formatBoardLine();
    std::string rule;
    // Each box is b digits with b - 1 spaces between them, so 2b - 1 dashes. For b = 3 the rule is
    // 3 * 5 + 2 * 3 = 21 characters, the same as a row.
    for (int box = 0; box < b; ++box) {
        if (box > 0)
            rule += "-+-";
        rule += std::string(static_cast<size_t>(2 * b - 1), '-');
    }
    std::string out;
    for (int row = 0; row < n; ++row) {
        if (row > 0 && row % b == 0)
            out += rule + "\n";
        for (int col = 0; col < n; ++col) {
            if (col > 0)
                out += col % b == 0 ? " | " : " ";
            // The board line runs row by row: on a 9x9 board, row 2, column 4 is character 22.
            out += line[static_cast<size_t>(row * n + col)];
        }
        out += '\n';
    }
    return out;
}

PuzzleRating currentRating()
{
    PuzzleRating rating;
    rating.status = g_status;
    rating.difficulty = g_difficulty;
    rating.remaining = g_remaining;
    // The alternative is copied only when there is one; otherwise those fields keep the defaults
    // of PuzzleRating.
    if (g_status == STATUS_MULTIPLE) {
        rating.altCol = g_altCol;
        rating.altRow = g_altRow;
        rating.altDigit = g_altDigit;
    }
    rating.board = boardDigits();
    return rating;
}

void writeResultMembers(JsonWriter& w, const PuzzleRating& rating)
{
    w.key("status").string(verdictName(rating.status));
    w.key("code").number(rating.status);
    w.key("difficulty").number(rating.difficulty);
    w.key("stars");
    // Stars are given only for a solved puzzle, although the difficulty number is written for
    // every status.
    if (rating.status == STATUS_SOLVED)
        w.number(starCount(rating.difficulty));
    else
        w.null();
    w.key("alt");
    if (rating.status == STATUS_MULTIPLE)
        w.beginObject()
            .key("col")
            .number(rating.altCol)
            .key("row")
            .number(rating.altRow)
            .key("digit")
            .number(rating.altDigit)
            .endObject();
    else
        w.null();
    w.key("remaining").number(rating.remaining);
    w.key("board").string(formatPuzzleLine(rating.board));
}

std::string stepLine(const SolveStep& s, int boxSize)
{
    std::string pass = STEP_NAMES[s.kind].pass;
    // The longest pass name, "hidden-single", has 13 characters, so 15 lines up the text and
    // leaves at least two spaces.
    pass.resize(15, ' ');
    return "sweep " + std::to_string(s.sweep) + "  " + pass + play::pathText(s, boxSize);
}

void writeCell(JsonWriter& w, int col, int row)
{
    if (col < 0) {
        w.null();
        return;
    }
    w.beginObject().key("col").number(col).key("row").number(row).endObject();
}

void writeUnit(JsonWriter& w, int unit, int boxSize, bool diagonalIndexZero)
{
    if (unit < 0) {
        w.null();
        return;
    }
    const UnitName name = unitName(unit, boxSize);
    w.beginObject().key("kind").string(name.kind).key("index");
    // Only the diagonals carry a negative index, and the kind already tells the two apart.
    if (name.index >= 0)
        w.number(name.index);
    else if (diagonalIndexZero)
        w.number(0);
    else
        w.null();
    w.endObject();
}

void writeSteps(JsonWriter& w, const std::vector<SolveStep>& steps, int boxSize)
{
    // Digits start at 1, so 0 marks an unused digit and becomes null. Each step object thus has
    // the same keys, whatever its kind.
    auto digit = [&w](int d) {
        if (d)
            w.number(d);
        else
            w.null();
    };
    w.beginArray();
    for (const SolveStep& s : steps) {
        w.beginObject();
        w.key("sweep").number(s.sweep);
        w.key("pass").string(STEP_NAMES[s.kind].pass);
        w.key("action").string(STEP_NAMES[s.kind].action);
        w.key("cell");
        writeCell(w, s.col, s.row);
        w.key("digit");
        digit(s.digit);
        w.key("cell2");
        writeCell(w, s.col2, s.row2);
        w.key("digit2");
        digit(s.digit2);
        w.key("unit");
        writeUnit(w, s.unit, boxSize);
        w.key("line");
        writeUnit(w, s.line, boxSize);
        w.endObject();
    }
    w.endArray();
}
