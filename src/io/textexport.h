// SPDX-License-Identifier: MIT
// The text export: the board drawn as a grid of box-drawing characters, in
// Shift_JIS (code page 932) with CR LF line ends, for reading and printing
// elsewhere. The program never reads it back.
#pragma once

#include <string>

// The bytes of the export of the current N x N board. Givens and answers look
// alike; mode, status, marks and the diagonal rule play no part.
std::string textExportBytes();

// The same picture in UTF-8 with LF line ends, for the clipboard.
std::string textExportUtf8();

// Writes the export to path with the same care as a save (a temporary file
// renamed over path once complete). Changes no state. On failure returns false
// with a reason in *error.
bool saveTextExportAt(const std::string& path, std::string* error = nullptr);
