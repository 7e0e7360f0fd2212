// SPDX-License-Identifier: MIT
#include "cli/exportutf8.h"

#include <cstdint>

namespace {

struct SjisChar {
    uint16_t code;  // lead byte * 256 + trail byte
    const char* utf8;
};

// Every two-byte character of the text export, with full-width figures.
constexpr SjisChar TABLE[] = {
    {0x8140, "　"}, {0x8AC8, "簡"}, {0x88D5, "易"}, {0x8368, "ド"}, {0x838B, "ル"}, {0x834A, "カ"}, {0x837E, "ミ"},
    {0x815B, "ー"}, {0x836C, "ネ"}, {0x824F, "０"}, {0x8250, "１"}, {0x8251, "２"}, {0x8252, "３"}, {0x8253, "４"},
    {0x8254, "５"}, {0x8255, "６"}, {0x8256, "７"}, {0x8257, "８"}, {0x8258, "９"}, {0x849F, "─"},  {0x84A0, "│"},
    {0x84A1, "┌"},  {0x84A2, "┐"},  {0x84A3, "┘"},  {0x84A4, "└"},  {0x84A5, "├"},  {0x84A6, "┬"},  {0x84A7, "┤"},
    {0x84A8, "┴"},  {0x84A9, "┼"},  {0x8161, "∥"},  {0x8181, "＝"},
};

// A lead byte of a two-byte Shift_JIS character.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::string exportToUtf8(std::string_view shiftJis)
{
    std::string out;
    out.reserve(shiftJis.size() * 3 / 2);
    for (size_t i = 0; i < shiftJis.size(); ++i) {
        const auto c = static_cast<unsigned char>(shiftJis[i]);
        if (!isLead(c)) {
            // ASCII; a lone byte above it (a half-width katakana) is unknown here.
            if (c < 0x80)
                out += static_cast<char>(c);
            else
                out += "\xEF\xBF\xBD";
            continue;
        }
        if (i + 1 == shiftJis.size()) {
            out += "\xEF\xBF\xBD";  // a lead byte without its trail byte
            break;
        }
        const uint16_t code = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(shiftJis[++i]));
        const char* utf8 = "\xEF\xBF\xBD";
        for (const SjisChar& s : TABLE)
            if (s.code == code)
                utf8 = s.utf8;
        out += utf8;
    }
    return out;
}
