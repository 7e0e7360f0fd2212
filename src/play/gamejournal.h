// SPDX-License-Identifier: MIT
// The journal's record: the whole game at one moment (the board's state, the
// notes, the redo list, the newest steps of the step journal) with what the
// window keeps of it (the clock, the stars, the display scale, the data
// file's name), as one self-checking record of bytes. Standard C++ only;
// reading works on a buffer, so tests and the fuzzer need no file.
//
// A record, all numbers in this machine's byte order:
//   header, 32 bytes: "DLKJRNL" and a 0; version (4 bytes); the number
//   0x01020304 (another byte order reads it otherwise); the image size
//   (game::imageSize); the payload's length; the payload's CRC-32; the CRC-32
//   of the header's first 28 bytes.
//   payload: sequence (8), wall clock ms (8); clock ms (8), clock started
//   (1), display scale percent (4), stars (4), the data file's name (4-byte
//   length, bytes); the undo and redo step counts (4 each); the image of now;
//   then each undo step from the newest to the oldest and each redo step
//   likewise, each as the change from the image before it (now for the
//   first): pairs of a count of bytes kept and a count of bytes given, each a
//   little-endian base-128 number, the given bytes after them, until the
//   image is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/game.h"

namespace gamejournal {

constexpr uint32_t VERSION = 1;
// The steps of each side that the journal keeps (the window's step journal
// may hold more; the oldest beyond these are not brought back).
constexpr int KEPT_STEPS = 100;

// What the window keeps of the game beside the core's state.
struct WindowPart {
    int64_t clockMs = 0;
    bool clockStarted = false;
    int32_t scale = 100;
    int32_t stars = 0;
    std::string dataPath;
    friend bool operator==(const WindowPart&, const WindowPart&) = default;
};

struct Record {
    uint64_t sequence = 0;  // counts the records one program wrote
    int64_t wallMs = 0;     // when it was written (for the newest of several)
    WindowPart window;
    game::Images images;
};

std::vector<uint8_t> encode(const Record& record);
// The CRC-32 (the one of zip and PNG) that the header and payload carry.
uint32_t checksum(const uint8_t* data, size_t size);

enum class ReadError : uint8_t { NONE, TRUNCATED, NOT_A_JOURNAL, FOREIGN, DAMAGED };
struct ReadResult {
    ReadError error = ReadError::NONE;
    std::optional<Record> record;  // set exactly when error is NONE
};
// Reads a whole record and checks it: its sums, its lengths and every image
// (game::imageValid). Whatever the bytes, returns a result.
ReadResult decode(const uint8_t* bytes, size_t size);

// True when the record's game has play in it: anything but an empty board
// in setup mode with nothing to take back.
bool hasPlay(const Record& record);

}  // namespace gamejournal
