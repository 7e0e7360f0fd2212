// SPDX-License-Identifier: MIT
// The text export for a UTF-8 terminal: the same grid, the same CR LF line
// ends, its Shift_JIS characters written in UTF-8.
#pragma once

#include <string>
#include <string_view>

// Converts the bytes of a text export. ASCII stays as it is; the two-byte
// Shift_JIS characters the export writes (the heading, the full-width space,
// the box-drawing and rule characters, full-width figures) become their
// UTF-8 forms. Any other lead byte and its trail byte become U+FFFD, so a
// byte the table does not know shows rather than breaking the line.
std::string exportToUtf8(std::string_view shiftJis);
