// SPDX-License-Identifier: MIT
#include "cli/json.h"

#include <cstdio>

JsonWriter& JsonWriter::string(std::string_view text)
{
    separate();
    out_ += '"';
    // Quotes and backslashes escaped, control bytes as \u00XX; every other
    // byte (UTF-8 included) as it is.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b != '"' && b != '\\')
            continue;
        out_.append(text, plain, i - plain);
        plain = i + 1;
        if (b < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", b);
            out_ += esc;
        } else {
            out_ += '\\';
            out_ += static_cast<char>(b);
        }
    }
    out_.append(text, plain, text.size() - plain);
    out_ += '"';
    return *this;
}
