// SPDX-License-Identifier: MIT
// The data file (.dlk): the whole interaction state in a few kilobytes.
//
// Every field is one byte holding its value plus 0x30 ('0'), cut to 8 bits;
// the remaining-cell count alone takes two such bytes (hundreds, then the rest).
//
//   box size, mode, paint phase, digit, history count H,
//   remaining / 100, remaining % 100, status,
//   the N x N cells, column by column, each as code and mark[1] .. mark[N],
//   H + 1 history triples (column, row, digit): the moves and the slot after them,
//   CR LF CR LF.
//
// A 9 x 9 file is 825 + 3H bytes, a 16 x 16 file 4367 + 3H. There is no
// signature: the sizes follow from the first byte.
//
// Reading and writing work on byte buffers; the path functions are thin
// wrappers for the window's commands and the command-line program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The largest data file: a 16 x 16 board with 199 moves and its line ends.
// Anything longer is refused before it is read further (a device or a huge
// file must not fill the memory).
constexpr size_t MAX_DATA_FILE_BYTES = 4367 + 3 * 199;

// Why a file was refused: the 0-based offset of the first faulty byte (or of
// the end, for a file that is too short) and a sentence saying what is wrong.
struct DataFileFault {
    size_t offset = 0;
    std::string what;
};

// The bytes a save writes for the current state. Reads the state only.
std::vector<uint8_t> dataFileBytes();

// Loads a data file from its bytes. The whole file is checked before anything
// is stored, so the state is either replaced as one piece or not touched:
//
// - Good file: box size, board size, mode, digit, history count, remaining
//   count, status, the N x N cells with their marks and history entries
//   0 .. H are taken from it. The paint phase becomes 1 (repaint the
//   background) unless the stored status is the bad-file status, in which case
//   the stored paint phase stays. Returns true.
// - Bad file (empty, too short to hold its last history triple, or a value the
//   program cannot hold: box size other than 3 or 4, mode above 3, digit outside
//   1 .. N, status above 6, history count above 199, a cell code other than 0,
//   31 .. 30+N, 61 .. 60+N, a mark above 2, an undoable history entry that is
//   neither a placement inside the board nor a removal inside the board with a
//   digit 1 .. N, or one whose cell holds a given, which undo would empty or
//   overwrite; or more than MAX_DATA_FILE_BYTES bytes): g_status becomes
//   STATUS_BADFILE and nothing else changes. Returns false and describes the
//   first fault in *fault.
//
// In both cases g_resizePending becomes 1, so the next paint fits the window.
// Bytes after the last history triple (normally CR LF CR LF) are ignored, up
// to the largest size.
bool loadDataFile(std::span<const uint8_t> bytes, DataFileFault* fault = nullptr);

// Reads the file at path and loads it as above. A file that cannot be read, or
// that is not an ordinary file (a folder, a FIFO, a device), is a bad file at
// once, without waiting for a writer or reading a device's endless bytes (the
// fault's offset is 0 and its text gives the reason). At most one byte more
// than the largest data file is read.
bool loadDataFileAt(const std::string& path, DataFileFault* fault = nullptr);

// Saves the current state to path through a temporary file that replaces it
// only once every byte is written (see writeFileSafely): a failed save leaves
// the old file whole. Changes no state. On failure returns false with a reason.
bool saveDataFileAt(const std::string& path, std::string* error = nullptr);
