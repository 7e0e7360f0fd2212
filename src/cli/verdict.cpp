#include "verdict.h"

#include "board/board.h"
#include "board/puzzleline.h"
#include "play/texts.h"

namespace {

constexpr const char* VERDICT_NAMES[] = {"none",      "conflict", "unsolvable", "badfile",
                                         "analysing", "multiple", "solved"};

void appendInt(std::string& out, long v) { out += std::to_string(v); }

}  // namespace

std::string statusMessage(int status)
{
    if (status < 0 || status >= texts::STATUS_MESSAGE_COUNT)
        return "";
    // On screen the messages are padded to a fixed width with full-width
    // spaces (and the bad-file one with two ASCII spaces first); a terminal
    // line has no use for them.
    std::string message = texts::STATUS_MESSAGE[status];
    const std::string fullWidthSpace = "\u3000";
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
    return status >= 0 && status <= STATUS_SOLVED ? VERDICT_NAMES[status] : "unknown";
}

std::string verdictLine()
{
    std::string line = statusMessage(g_status);
    if (g_status == STATUS_SOLVED) {
        line += starString(g_difficulty);
    } else if (g_status == STATUS_MULTIPLE) {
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
    if (g_status == STATUS_MULTIPLE) {
        rating.altCol = g_altCol;
        rating.altRow = g_altRow;
        rating.altDigit = g_altDigit;
    }
    rating.board = boardDigits();
    return rating;
}

void appendResultJson(std::string& out, const PuzzleRating& rating)
{
    out += "\"status\":\"";
    out += verdictName(rating.status);
    out += "\",\"code\":";
    appendInt(out, rating.status);
    out += ",\"difficulty\":";
    appendInt(out, rating.difficulty);
    out += ",\"stars\":";
    if (rating.status == STATUS_SOLVED)
        appendInt(out, starCount(rating.difficulty));
    else
        out += "null";
    out += ",\"alt\":";
    if (rating.status == STATUS_MULTIPLE) {
        out += "{\"col\":";
        appendInt(out, rating.altCol);
        out += ",\"row\":";
        appendInt(out, rating.altRow);
        out += ",\"digit\":";
        appendInt(out, rating.altDigit);
        out += '}';
    } else {
        out += "null";
    }
    out += ",\"remaining\":";
    appendInt(out, rating.remaining);
    out += ",\"board\":\"";
    out += formatPuzzleLine(rating.board);
    out += '"';
}
