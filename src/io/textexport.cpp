// SPDX-License-Identifier: MIT
#include "io/textexport.h"

#include "board/board.h"
#include "io/safewrite.h"

namespace {

// The fragments in Shift_JIS. Every cell takes four display columns: its
// content (a full-width character or two ASCII figures) and its right edge.
constexpr char HEADING[] =  // "　　簡易ドルカミーネ３２"
    "\x81\x40\x81\x40\x8A\xC8\x88\xD5\x83\x68\x83\x8B\x83\x4A\x83\x7E\x81\x5B\x83\x6C\x82\x52\x82\x51";
constexpr char TOP_LEFT[] = "\x84\xA1";             // ┌
constexpr char TOP_CELL[] = "\x84\x9F\x84\xA6";     // ─┬
constexpr char TOP_END[] = "\x84\x9F\x84\xA2";      // ─┐
constexpr char THIN_EDGE[] = "\x84\xA0";            // │
constexpr char THICK_EDGE[] = "\x81\x61";           // ∥
constexpr char EMPTY_CELL[] = "\x81\x40";           // full-width space
constexpr char RULE_LEFT[] = "\x84\xA5";            // ├
constexpr char RULE_CELL[] = "\x84\x9F\x84\xA9";    // ─┼
constexpr char BAND_CELL[] = "\x81\x81\x84\xA9";    // ＝┼
constexpr char RULE_END[] = "\x84\x9F\x84\xA7";     // ─┤
constexpr char BAND_END[] = "\x81\x81\x84\xA7";     // ＝┤
constexpr char BOTTOM_LEFT[] = "\x84\xA4";          // └
constexpr char BOTTOM_CELL[] = "\x84\x9F\x84\xA8";  // ─┴
constexpr char BOTTOM_END[] = "\x84\x9F\x84\xA3";   // ─┘
constexpr char CRLF[] = "\r\n";

// "%2d": a space and the figure for 1 to 9, both figures for 10 to 16.
void appendDigit(std::string& out, int d)
{
    out += d >= 10 ? static_cast<char>('0' + d / 10) : ' ';
    out += static_cast<char>('0' + d % 10);
}

}  // namespace

std::string textExportBytes()
{
    const int b = g_boxSize;
    const int n = g_size;
    std::string out;
    out.reserve(static_cast<size_t>(2 * n + 6) * (2 + 4 * n + 2));

    out += HEADING;
    out += CRLF;
    out += CRLF;

    // The top border has no marks at the box boundaries.
    out += TOP_LEFT;
    for (int col = 0; col < n - 1; ++col)
        out += TOP_CELL;
    out += TOP_END;
    out += CRLF;

    for (int row = 0; row < n; ++row) {
        out += THIN_EDGE;
        for (int col = 0; col < n; ++col) {
            const int code = g_board[col][row].code;
            if (code > GIVEN_BASE)
                appendDigit(out, digitOf(code));
            else
                out += EMPTY_CELL;
            // A thick edge after every box but the last: the line always
            // closes with a thin one.
            out += ((col + 1) % b == 0 && col + 1 < n) ? THICK_EDGE : THIN_EDGE;
        }
        out += CRLF;

        if (row < n - 1) {
            const bool band = (row + 1) % b == 0;
            out += RULE_LEFT;
            for (int col = 0; col < n - 1; ++col)
                out += band ? BAND_CELL : RULE_CELL;
            out += band ? BAND_END : RULE_END;
        } else {
            out += BOTTOM_LEFT;
            for (int col = 0; col < n - 1; ++col)
                out += BOTTOM_CELL;
            out += BOTTOM_END;
        }
        out += CRLF;
    }
    out += CRLF;
    return out;
}

// The export's characters outside ASCII, in Shift_JIS and in UTF-8: the
// picture is drawn once, in Shift_JIS, and translated.
namespace {

struct Glyph {
    char sjis[3];
    const char* utf8;
};
constexpr Glyph GLYPHS[] = {
    {"\x81\x40", "\u3000"}, {"\x8A\xC8", "簡"}, {"\x88\xD5", "易"}, {"\x83\x68", "ド"}, {"\x83\x8B", "ル"},
    {"\x83\x4A", "カ"},     {"\x83\x7E", "ミ"}, {"\x81\x5B", "ー"}, {"\x83\x6C", "ネ"}, {"\x82\x52", "３"},
    {"\x82\x51", "２"},     {"\x84\xA1", "┌"},  {"\x84\x9F", "─"},  {"\x84\xA6", "┬"},  {"\x84\xA2", "┐"},
    {"\x84\xA0", "│"},      {"\x81\x61", "∥"},  {"\x84\xA5", "├"},  {"\x84\xA9", "┼"},  {"\x81\x81", "＝"},
    {"\x84\xA7", "┤"},      {"\x84\xA4", "└"},  {"\x84\xA8", "┴"},  {"\x84\xA3", "┘"},
};

}  // namespace

std::string textExportUtf8()
{
    const std::string sjis = textExportBytes();
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (size_t i = 0; i < sjis.size(); ++i) {
        const char c = sjis[i];
        if (c == '\r')
            continue;
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            continue;
        }
        // Every byte at 0x80 or above leads a pair of the table.
        const char* utf8 = "?";
        for (const Glyph& g : GLYPHS)
            if (i + 1 < sjis.size() && g.sjis[0] == c && g.sjis[1] == sjis[i + 1])
                utf8 = g.utf8;
        out += utf8;
        ++i;
    }
    return out;
}

bool saveTextExportAt(const std::string& path, std::string* error)
{
    return writeFileSafely(path, textExportBytes(), error);
}
