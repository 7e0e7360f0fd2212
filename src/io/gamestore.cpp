// SPDX-License-Identifier: MIT
#include "io/gamestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "io/datafile.h"
#include "io/safewrite.h"

namespace store {

namespace {

// The most a store or a record file may be: beyond it the file is not ours.
constexpr size_t MAX_STORE_BYTES = 64u << 20;

// The first line of a store must equal this text exactly, its number included; entryLines refuses
// the file otherwise, so a changed line format needs a changed header here.
constexpr std::string_view FILES_HEADER = "dolkamine-files 1";
constexpr std::string_view GAMES_HEADER = "dolkamine-games 1";

// Views the characters as bytes without copying them, so a text and the same bytes read from a
// file get the same hash.
uint64_t hashText(std::string_view text)
{
    return hashBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Fills the buffer from the last digit back to the first, so the result is 16 digits with leading
// zeros: 31 ends in 1f after fourteen zeros. The readers depend on this fixed width and refuse a
// hash or checksum field of another length.
std::string hex64(uint64_t v)
{
    char buf[17];
    for (int i = 15; i >= 0; --i, v >>= 4)
        buf[i] = "0123456789abcdef"[v & 15];
    buf[16] = 0;
    return buf;
}

// A path may hold blanks and line ends: it is written as the hex of its bytes.
std::string hexBytes(std::string_view s)
{
    std::string out;
    // The element type must be unsigned: where plain char is signed, a byte above 0x7F would be
    // negative and index before the digit table.
    for (unsigned char c : s) {
        out += "0123456789abcdef"[c >> 4];
        out += "0123456789abcdef"[c & 15];
    }
    return out;
}

// Takes lowercase letters only, the form hexBytes writes; an uppercase digit gives -1 and makes
// the whole path field invalid.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes hexBytes: "2f61" becomes "/a". An empty text succeeds with an empty result, so a caller
// that needs a path must check for that itself. After a false return, out may hold the bytes
// decoded before the bad digit.
bool unhexBytes(std::string_view s, std::string& out)
{
    if (s.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Succeeds only when the whole text is one number that fits T: from_chars skips no blanks and
// takes no plus sign, and comparing its end pointer refuses leftovers such as the x in "12x". A
// failed call may still have changed out.
template <typename T>
bool number(std::string_view s, T& out, int base = 10)
{
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

// Keeps empty parts, so n separators give n + 1 parts and a doubled blank changes the field count,
// which the callers then refuse. The parts are views into s and are valid only as long as its
// characters are.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Splits a whole file into its entry lines: the header first, the closing
// line "end COUNT CHECKSUM" last, the checksum that of every byte before it.
bool entryLines(std::string_view bytes, std::string_view header, std::vector<std::string_view>& lines)
{
    lines.clear();
    if (bytes.size() > MAX_STORE_BYTES || bytes.empty() || bytes.back() != '\n')
        return false;
    // Starts the search before the final line end, to find the one in front of the closing line.
    // For a file that is a single line end the position wraps to npos, the search finds that same
    // line end, and the empty closing line fails the field check below.
    const size_t lastStart = bytes.rfind('\n', bytes.size() - 2);
    if (lastStart == std::string_view::npos)
        return false;
    const std::string_view body = bytes.substr(0, lastStart + 1);
    // The length leaves out the final line end: with 30 bytes and lastStart 10, the closing line
    // takes offsets 11 to 28, 18 characters.
    const std::vector<std::string_view> last = split(bytes.substr(lastStart + 1, bytes.size() - lastStart - 2), ' ');
    size_t count = 0;
    uint64_t sum = 0;
    if (last.size() != 3 || last[0] != "end" || !number(last[1], count) || last[2].size() != 16 ||
        !number(last[2], sum, 16) || sum != hashText(body))
        return false;
    // The body's last line end is cut off first, or split would add an empty line and the count
    // would be one too high. A store without entries leaves just the header, which matches a count
    // of 0.
    std::vector<std::string_view> all = split(body.substr(0, body.size() - 1), '\n');
    if (all.empty() || all[0] != header || all.size() - 1 != count)
        return false;
    // The lines point into the caller's bytes, which must stay alive and unchanged while they are
    // used.
    lines.assign(all.begin() + 1, all.end());
    return true;
}

// The body must already end with a line end, since the closing line has to start on its own line.
// The checksum is taken before that line is added, over the same bytes entryLines hashes again.
std::string closeFile(std::string body, size_t count)
{
    const uint64_t sum = hashText(body);
    body += "end " + std::to_string(count) + " " + hex64(sum) + "\n";
    return body;
}

std::optional<std::string> readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char buf[65536];
    // The last read usually falls short and sets the fail state although it delivered bytes;
    // testing gcount as well keeps that partial block. The next pass gets 0 bytes and ends the
    // loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<size_t>(in.gcount()));
        if (bytes.size() > MAX_STORE_BYTES)
            return std::nullopt;
    }
    return bytes;
}

bool writeWhole(const std::string& path, const std::string& bytes, std::string* error)
{
    // Makes the parent folders first. A name without a slash lies in the current folder and one
    // directly under the root needs no folder made, so both skip that step.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), error))
        return false;
    return writeFileSafely(path, bytes, error);
}

bool isDate(std::string_view s) { return dayNumber(s).has_value(); }

}  // namespace

// A relative XDG_STATE_HOME is ignored in favour of HOME. With neither usable the result is empty,
// which makeFolders refuses, so a caller should test for it.
std::string stateFolder()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/dolkamine";
    const char* home = std::getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/state/dolkamine";
    return {};
}

bool makeFolders(const std::string& path, std::string* error)
{
    if (path.empty())
        return false;
    // Makes each leading part in turn, parents before children: "/a/b" gives "/a" at 2 and "/a/b"
    // at 4. Starting at 1 keeps a leading slash from producing an empty part. Folders that exist
    // already are passed over, and new ones are open to their owner only.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    // mkdir reports EEXIST for an ordinary file of that name too, so only this test shows that the
    // path ends in a folder. stat follows links, so a link to a folder is accepted.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = "cannot make " + path + ": not a folder";
        return false;
    }
    return true;
}

// The 64-bit FNV-1a hash: each byte is mixed in before the multiplication, which wraps by design.
// Its values are stored as checksums and entry keys, so any change here makes existing stores
// unreadable.
uint64_t hashBytes(std::span<const uint8_t> bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::optional<uint64_t> hashFileAt(const std::string& path)
{
    // Non-blocking, so a FIFO put in the file's place is not waited for.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<uint64_t> result;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One byte of room beyond the largest data file keeps an overlong file from hashing like
        // its own first MAX_DATA_FILE_BYTES bytes. Bytes after that extra one do not enter the
        // hash.
        std::vector<uint8_t> bytes(MAX_DATA_FILE_BYTES + 1);
        size_t got = 0;
        for (;;) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
            if (got == bytes.size())
                break;
        }
        result = hashBytes({bytes.data(), got});
    }
    close(fd);
    return result;
}

// f HASH DIAGONAL CLOCK STARS REDO NOTES PATH
//   REDO:  "-" or col.row.digit,... (decimal, oldest first)
//   NOTES: "-" or col.row.mask,...  (mask in hex, only cells with notes)
//   PATH:  the hex of the path's bytes
namespace {

// Writes exactly the eight blank-separated fields parseExtras expects. Empty lists become "-" so
// that no field is empty, and the hex path cannot contain a blank or line end that would break the
// line. Two redo moves read like "0.1.5,2.3.9".
std::string entryLine(const FileExtras& e)
{
    std::string body;
    body += "f " + hex64(e.hash) + " " + std::to_string(e.diagonal) + " " + std::to_string(e.clockMs) + " " +
            std::to_string(e.stars) + " ";
    std::string redo;
    for (const Move& m : e.redo)
        redo += (redo.empty() ? "" : ",") + std::to_string(m.col) + "." + std::to_string(m.row) + "." +
                std::to_string(m.digit);
    body += redo.empty() ? "-" : redo;
    std::string notes;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            if (e.notes[c][r]) {
                char mask[8];
                // to_chars writes no terminating zero, so the string is built from the end pointer
                // it returns.
                const auto end = std::to_chars(mask, mask + sizeof mask, e.notes[c][r], 16).ptr;
                notes += (notes.empty() ? "" : ",") + std::to_string(c) + "." + std::to_string(r) + "." +
                         std::string(mask, end);
            }
    body += " " + (notes.empty() ? std::string("-") : notes) + " " + hexBytes(e.path) + "\n";
    return body;
}

}  // namespace

std::string fileStoreBytes(const std::vector<FileExtras>& entries)
{
    std::string body = std::string(FILES_HEADER) + "\n";
    for (const FileExtras& e : entries)
        body += entryLine(e);
    return closeFile(std::move(body), entries.size());
}

namespace {

// Hands each col.row.value item to take, which may refuse it. The base applies to the third number
// only: in base 16, "3.4.1f" gives 3, 4 and 31. Items before a refused one have already been
// taken, so on false the caller must discard what it collected.
bool parseTriples(std::string_view s, int base, const auto& take)
{
    if (s == "-")
        return true;
    for (std::string_view item : split(s, ',')) {
        const std::vector<std::string_view> v = split(item, '.');
        unsigned a = 0, b = 0, c = 0;
        if (v.size() != 3 || !number(v[0], a) || !number(v[1], b) || !number(v[2], c, base) || a >= MAX_SIZE ||
            b >= MAX_SIZE || !take(a, b, c))
            return false;
    }
    return true;
}

// Expects a freshly made e: redo moves are appended to it, and a note mask already present counts
// as a duplicate cell. On false, e may be partly filled and must not be used.
bool parseExtras(std::string_view line, FileExtras& e)
{
    const std::vector<std::string_view> f = split(line, ' ');
    unsigned diagonal = 0;
    if (f.size() != 8 || f[0] != "f" || f[1].size() != 16 || !number(f[1], e.hash, 16) || !number(f[2], diagonal) ||
        diagonal > 1 || !number(f[3], e.clockMs) || e.clockMs < -1 || !number(f[4], e.stars) || e.stars < -1 ||
        e.stars > 5 || !unhexBytes(f[7], e.path) || e.path.empty())
        return false;
    e.diagonal = static_cast<uint8_t>(diagonal);
    const bool redoOk = parseTriples(f[5], 10, [&](unsigned c, unsigned r, unsigned d) {
        if (d < 1 || d > MAX_SIZE || e.redo.size() >= HISTORY_CAPACITY)
            return false;
        e.redo.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(r), static_cast<uint8_t>(d)});
        return true;
    });
    const bool notesOk = parseTriples(f[6], 16, [&](unsigned c, unsigned r, unsigned mask) {
        // entryLine writes only cells with notes, each once, so a zero mask or a second mask for
        // the same cell marks the line as bad.
        if (mask == 0 || mask > 0xffff || e.notes[c][r])
            return false;
        e.notes[c][r] = static_cast<uint16_t>(mask);
        return true;
    });
    return redoOk && notesOk;
}

}  // namespace

// All or nothing: one bad line empties entries again, so callers never see part of a store.
bool parseFileStore(std::string_view bytes, std::vector<FileExtras>& entries)
{
    entries.clear();
    std::vector<std::string_view> lines;
    if (!entryLines(bytes, FILES_HEADER, lines) || lines.size() > FILE_STORE_LIMIT)
        return false;
    for (std::string_view line : lines) {
        FileExtras e;
        if (!parseExtras(line, e)) {
            entries.clear();
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}

// A missing, oversized or damaged store gives an empty list, the same as a store without entries.
std::vector<FileExtras> readFileStore(const std::string& storePath)
{
    std::vector<FileExtras> entries;
    if (const std::optional<std::string> bytes = readSmallFile(storePath))
        parseFileStore(*bytes, entries);
    return entries;
}

namespace {

// The entry lines of a whole store, unread: a save or a load reads the one
// entry it needs, and a checksum that holds vouches for the others.
bool storeLines(const std::string& storePath, std::string& bytes, std::vector<std::string_view>& lines)
{
    std::optional<std::string> read = readSmallFile(storePath);
    if (!read)
        return false;
    // The text moves into the caller's string before it is split, because the lines are views into
    // it; the caller must keep bytes unchanged as long as it uses lines.
    bytes = std::move(*read);
    return entryLines(bytes, FILES_HEADER, lines) && lines.size() <= FILE_STORE_LIMIT;
}

// Whether the entry line is the one of hash and path (its second and last
// fields).
bool sameKey(std::string_view line, uint64_t hash, const std::string& path)
{
    // Decodes only the two key fields, so a line with a matching key may still fail parseExtras.
    const std::vector<std::string_view> f = split(line, ' ');
    uint64_t h = 0;
    std::string p;
    return f.size() == 8 && f[1].size() == 16 && number(f[1], h, 16) && h == hash && unhexBytes(f[7], p) && p == path;
}

}  // namespace

std::optional<FileExtras> findExtras(const std::string& storePath, uint64_t hash, const std::string& path)
{
    std::string bytes;
    std::vector<std::string_view> lines;
    if (!storeLines(storePath, bytes, lines))
        return std::nullopt;
    // Searches from the end, where keepExtras puts the newest entry. If the matching line does not
    // parse, the search stops there instead of falling back to an older one.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!sameKey(*it, hash, path))
            continue;
        FileExtras e;
        if (!parseExtras(*it, e))
            return std::nullopt;
        return e;
    }
    return std::nullopt;
}

// Rewrites the store with this entry last, replacing one of the same hash and path. The other
// lines are copied as text without being parsed, which leaves them byte for byte as they were.
bool keepExtras(const std::string& storePath, const FileExtras& extras, std::string* error)
{
    std::string bytes;
    std::vector<std::string_view> lines;
    if (!storeLines(storePath, bytes, lines))
        lines.clear();  // a damaged store is dropped whole
    std::erase_if(lines, [&](std::string_view line) { return sameKey(line, extras.hash, extras.path); });
    // Leaves room for the new entry and drops the oldest lines, which come first. If the limit
    // were 3 and 3 lines remained, kept would be 2 and the loop would start at index 1.
    const size_t kept = std::min(lines.size(), FILE_STORE_LIMIT - 1);
    std::string body = std::string(FILES_HEADER) + "\n";
    for (size_t i = lines.size() - kept; i < lines.size(); ++i) {
        body += lines[i];
        body += '\n';
    }
    body += entryLine(extras);
    return writeWhole(storePath, closeFile(std::move(body), kept + 1), error);
}

// g DATE SIZE DIAGONAL STARS MS AIDED DAILY   (DAILY: a date or "-")
std::string gameRecordBytes(const std::vector<GameResult>& games)
{
    std::string body = std::string(GAMES_HEADER) + "\n";
    // An empty daily date must be written as "-", since the parser accepts only that or a valid
    // date in the last field.
    for (const GameResult& g : games)
        body += "g " + g.date + " " + std::to_string(g.size) + " " + (g.diagonal ? "1 " : "0 ") +
                std::to_string(g.stars) + " " + std::to_string(g.ms) + " " + (g.aided ? "1 " : "0 ") +
                (g.dailyDate.empty() ? std::string("-") : g.dailyDate) + "\n";
    return closeFile(std::move(body), games.size());
}

// Refuses the whole record if any line is bad, leaving games empty, and checks every range here so
// that gameStats can work on the values as they are.
bool parseGameRecord(std::string_view bytes, std::vector<GameResult>& games)
{
    games.clear();
    std::vector<std::string_view> lines;
    if (!entryLines(bytes, GAMES_HEADER, lines) || lines.size() > GAME_RECORD_LIMIT)
        return false;
    for (std::string_view line : lines) {
        const std::vector<std::string_view> f = split(line, ' ');
        GameResult g;
        unsigned diagonal = 0, aided = 0;
        if (f.size() != 8 || f[0] != "g" || !isDate(f[1]) || !number(f[2], g.size) || (g.size != 9 && g.size != 16) ||
            !number(f[3], diagonal) || diagonal > 1 || !number(f[4], g.stars) || g.stars < 0 || g.stars > 5 ||
            !number(f[5], g.ms) || g.ms < 0 || !number(f[6], aided) || aided > 1 || (f[7] != "-" && !isDate(f[7]))) {
            games.clear();
            return false;
        }
        g.date = std::string(f[1]);
        g.diagonal = diagonal == 1;
        g.aided = aided == 1;
        if (f[7] != "-")
            g.dailyDate = std::string(f[7]);
        games.push_back(std::move(g));
    }
    return true;
}

std::vector<GameResult> readGameRecord(const std::string& recordPath)
{
    std::vector<GameResult> games;
    if (const std::optional<std::string> bytes = readSmallFile(recordPath))
        parseGameRecord(*bytes, games);
    return games;
}

// Reads, appends and rewrites the whole record. One that is missing or damaged reads as empty, so
// the new record then holds this game alone.
bool recordGame(const std::string& recordPath, const GameResult& game, std::string* error)
{
    std::vector<GameResult> games = readGameRecord(recordPath);
    games.push_back(game);
    // Games are kept oldest first, so trimming from the front keeps the latest ones.
    if (games.size() > GAME_RECORD_LIMIT)
        games.erase(games.begin(), games.end() - GAME_RECORD_LIMIT);
    return writeWhole(recordPath, gameRecordBytes(games), error);
}

// Accepts only the ten-character form with two-digit month and day, and only days that exist.
// Consecutive dates give consecutive numbers across month and year ends, which the streaks in
// gameStats rely on.
std::optional<int64_t> dayNumber(std::string_view date)
{
    int y = 0, m = 0, d = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !number(date.substr(0, 4), y) ||
        !number(date.substr(5, 2), m) || !number(date.substr(8, 2), d) || y < 1 || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > DAYS[m - 1] + (m == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Days from the civil calendar (the proleptic Gregorian one), with the
    // year taken to begin in March so that the leap day comes last.
    const int64_t yy = m <= 2 ? y - 1 : y;
    // The year is at least 1, so yy is never negative and plain division rounds down as the
    // formula needs.
    const int64_t era = yy / 400;
    const int64_t yoe = yy - era * 400;
    // Counts days from 1 March: that day gives 0, 1 January 306 and 29 February 365. The division
    // by 5 spreads the 30 and 31 day months without a table.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Runs from 0 to 146096 within a 400-year era. The leap day owed to the 400th year is the
    // era's very last day, so it needs no term of its own.
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 to the start of 1970.
    return era * 146097 + doe - 719468;
}

GameStats gameStats(const std::vector<GameResult>& games, std::string_view today)
{
    GameStats stats;
    std::map<std::tuple<int, bool, int>, std::vector<const GameResult*>> groups;
    std::set<int64_t> dailyDays;
    for (const GameResult& g : games) {
        // Stores pointers instead of copies; they stay valid because games is not changed while
        // the groups are in use.
        groups[{g.size, g.diagonal, g.stars}].push_back(&g);
        // An empty date has no day number, so games that are not daily ones drop out here. The set
        // counts a day once even if its puzzle was finished several times, and keeps the days in
        // ascending order for the streak loop.
        if (const std::optional<int64_t> day = dayNumber(g.dailyDate))
            dailyDays.insert(*day);
    }
    // The map's key order fixes the order of the rows: by size, then without diagonals before
    // with, then by stars.
    for (const auto& [key, list] : groups) {
        StatsRow row;
        std::tie(row.size, row.diagonal, row.stars) = key;
        std::vector<int64_t> times;
        for (const GameResult* g : list) {
            times.push_back(g->ms);
            row.unaided += g->aided ? 0 : 1;
        }
        std::sort(times.begin(), times.end());
        row.finished = static_cast<int>(times.size());
        // A group exists only because a game was added to it, so times is never empty here.
        row.bestMs = times.front();
        const size_t mid = times.size() / 2;
        // An even count takes the mean of the two middle times, rounded down: 40, 50, 70, 90 has
        // mid 2 and gives 60.
        row.medianMs = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
        stats.rows.push_back(row);
    }
    stats.dailyFinished = static_cast<int>(dailyDays.size());
    int run = 0;
    int64_t previous = 0;
    for (int64_t day : dailyDays) {
        // Run is 0 only at the first day, which keeps the starting value of previous from passing
        // for a real day. Days 5, 6, 8 give runs 1, 2, 1 and a longest streak of 2.
        run = run && day == previous + 1 ? run + 1 : 1;
        previous = day;
        stats.longestDailyStreak = std::max(stats.longestDailyStreak, run);
    }
    // The streak goes on while today's puzzle may still be played: it counts
    // up to today, or up to yesterday when today's is not finished yet.
    if (const std::optional<int64_t> now = dayNumber(today)) {
        // With days 10, 11 and 12 finished and today 13, counting starts at 12 and gives 3; if
        // today is 14 it starts at 13, which is missing, and the streak is 0. It also stays 0 when
        // today is not a valid date.
        int64_t day = dailyDays.count(*now) ? *now : *now - 1;
        while (dailyDays.count(day)) {
            ++stats.dailyStreak;
            --day;
        }
    }
    return stats;
}

}  // namespace store
