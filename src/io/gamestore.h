// SPDX-License-Identifier: MIT
// What the program keeps of its own beside the data files, in the state
// folder: for each data file saved or opened, what its bytes cannot hold (the
// diagonal rule, notes, the redo list, the play time, the stars), and the
// record of finished games with its statistics. Standard C++ and POSIX only.
//
// Both files are text, written whole through writeFileSafely, so a reader sees
// the old file or the new one and never a part. Their last line holds the
// number of entries and a checksum of every line before it: a file that was
// cut short, edited or written by another version is dropped whole (read as
// empty), never half taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace store {

// $XDG_STATE_HOME/dolkamine, or ~/.local/state/dolkamine when it is unset or
// not an absolute path; empty when neither it nor HOME is known.
std::string stateFolder();
// Makes the folder and its missing parents (mode 0700, as the state folder
// asks). False with a reason when one cannot be made.
bool makeFolders(const std::string& path, std::string* error = nullptr);

// FNV-1a, 64 bits: the data file's bytes as the store knows them.
uint64_t hashBytes(std::span<const uint8_t> bytes);
// The hash of the ordinary file at path as loadDataFileAt reads it (at most
// one byte beyond the largest data file); nothing for anything else.
std::optional<uint64_t> hashFileAt(const std::string& path);

// One data file's extras, found again by the hash of its bytes and its path.
struct Move {
    uint8_t col = 0, row = 0, digit = 0;
    friend bool operator==(const Move&, const Move&) = default;
};
struct FileExtras {
    uint64_t hash = 0;
    std::string path;
    uint8_t diagonal = 0;
    // Bit d - 1 set: the player noted digit d in the cell.
    uint16_t notes[MAX_SIZE][MAX_SIZE] = {};
    std::vector<Move> redo;  // oldest first, as the board's redo list holds them
    int64_t clockMs = -1;    // the play time counted; -1 before the first answer
    int stars = 0;           // 1 to 5; 0 not known; -1 no rating (no single solution)
    friend bool operator==(const FileExtras&, const FileExtras&) = default;
};

// The store keeps the newest entries; the oldest go first.
constexpr size_t FILE_STORE_LIMIT = 300;
inline constexpr const char* FILE_STORE_NAME = "files";

std::string fileStoreBytes(const std::vector<FileExtras>& entries);
// False (and entries empty) for anything but a whole file of this version.
bool parseFileStore(std::string_view bytes, std::vector<FileExtras>& entries);
// The entries at storePath, oldest first; a missing or damaged store is empty.
std::vector<FileExtras> readFileStore(const std::string& storePath);
std::optional<FileExtras> findExtras(const std::string& storePath, uint64_t hash, const std::string& path);
// Files extras as the newest entry, in place of any with its hash and path,
// and drops the oldest beyond FILE_STORE_LIMIT.
bool keepExtras(const std::string& storePath, const FileExtras& extras, std::string* error = nullptr);

// One finished game: completed by the player, right.
struct GameResult {
    std::string date;  // YYYY-MM-DD, the local day it was finished
    int size = 9;      // 9 or 16
    bool diagonal = false;
    int stars = 0;  // 1 to 5, or 0 when not known
    int64_t ms = 0;
    bool aided = false;     // a hint or a check was used
    std::string dailyDate;  // the day's puzzle of that date, or empty
    friend bool operator==(const GameResult&, const GameResult&) = default;
};

constexpr size_t GAME_RECORD_LIMIT = 20000;
inline constexpr const char* GAME_RECORD_NAME = "games";

std::string gameRecordBytes(const std::vector<GameResult>& games);
bool parseGameRecord(std::string_view bytes, std::vector<GameResult>& games);
std::vector<GameResult> readGameRecord(const std::string& recordPath);
bool recordGame(const std::string& recordPath, const GameResult& game, std::string* error = nullptr);

// Days since 1970-01-01 for a YYYY-MM-DD date; nothing for another text.
std::optional<int64_t> dayNumber(std::string_view date);

// The statistics: one row per size, rule and stars, smallest first.
struct StatsRow {
    int size = 9;
    bool diagonal = false;
    int stars = 0;
    int finished = 0;
    int unaided = 0;
    int64_t bestMs = 0;
    int64_t medianMs = 0;  // the middle time, or the mean of the two middle ones
};
struct GameStats {
    std::vector<StatsRow> rows;
    int dailyStreak = 0;  // days in a row up to today (or yesterday) with the day's puzzle finished
    int longestDailyStreak = 0;
    int dailyFinished = 0;  // days whose puzzle was finished
};
GameStats gameStats(const std::vector<GameResult>& games, std::string_view today);

}  // namespace store
