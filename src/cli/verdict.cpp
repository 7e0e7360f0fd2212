#include "verdict.h"

#include "board/board.h"
#include "board/puzzleline.h"

namespace {

// The status line texts of the window, less the full-width spaces that pad
// them to a fixed width on screen.
constexpr const char* STATUS_MESSAGES[] = {
    "",                                      // STATUS_NONE
    "同列または同枠内に同じ数字があります",  // STATUS_CONFLICT
    "このプログラムでは解けません",          // STATUS_UNSOLVABLE
    "問題が正常に読み込めません",            // STATUS_BADFILE
    "自動解析中！　しばらくお待ちください",  // STATUS_ANALYSING
    "この問題には別解があります．○＝",      // STATUS_MULTIPLE, then the other digit
    "解けました．　難易度＝",                // STATUS_SOLVED, then the stars
};

constexpr const char* STAR_STRINGS[] = {"★☆☆☆☆", "★★☆☆☆", "★★★☆☆", "★★★★☆", "★★★★★"};

constexpr const char* VERDICT_NAMES[] = {"none",      "conflict", "unsolvable", "badfile",
                                         "analysing", "multiple", "solved"};

void appendInt(std::string& out, long v) { out += std::to_string(v); }

}  // namespace

const char* statusMessage(int status)
{
    return status >= 0 && status <= STATUS_SOLVED ? STATUS_MESSAGES[status] : "";
}

int starCount(int difficulty)
{
    if (difficulty < 4)
        return 1;
    if (difficulty < 8)
        return 2;
    if (difficulty < 12)
        return 3;
    if (difficulty < 16)
        return 4;
    return 5;
}

const char* starString(int difficulty) { return STAR_STRINGS[starCount(difficulty) - 1]; }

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

void appendResultJson(std::string& out)
{
    out += "\"status\":\"";
    out += verdictName(g_status);
    out += "\",\"code\":";
    appendInt(out, g_status);
    out += ",\"difficulty\":";
    appendInt(out, g_difficulty);
    out += ",\"stars\":";
    if (g_status == STATUS_SOLVED)
        appendInt(out, starCount(g_difficulty));
    else
        out += "null";
    out += ",\"alt\":";
    if (g_status == STATUS_MULTIPLE) {
        out += "{\"col\":";
        appendInt(out, g_altCol);
        out += ",\"row\":";
        appendInt(out, g_altRow);
        out += ",\"digit\":";
        appendInt(out, g_altDigit);
        out += '}';
    } else {
        out += "null";
    }
    out += ",\"remaining\":";
    appendInt(out, g_remaining);
    out += ",\"board\":\"";
    out += formatBoardLine();
    out += '"';
}
