// SPDX-License-Identifier: MIT
// The options of the subcommands, each declared once with its aliases, its
// kind and its range, and the command line split by them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CliOption {
    enum Kind {
        FLAG,    // given or not
        VALUE,   // a value the command checks itself
        WHOLE,   // a whole number from lo to hi
        CHOICE,  // one of the words of choices
    };
    std::string_view name;
    std::string_view alias = {};  // a second spelling ("-o" of "--output")
    Kind kind = FLAG;
    uint64_t lo = 0, hi = 0;
    // The range as the usage messages word it; empty: "LO to HI".
    std::string_view range = {};
    // How the help words the range or the choices, where it does not word
    // them as the messages do.
    std::string_view helpRange = {};
    std::string_view choices = {};  // words separated by '|'
};

// The options more than one subcommand takes.
namespace opt {
constexpr int MAX_JOBS = 256;
inline constexpr CliOption DIAGONAL{.name = "--diagonal"};
inline constexpr CliOption JSON{.name = "--json"};
inline constexpr CliOption JOBS{.name = "--jobs", .kind = CliOption::WHOLE, .lo = 1, .hi = MAX_JOBS};
inline constexpr CliOption SOLVE{.name = "--solve"};
inline constexpr CliOption OUTPUT{.name = "--output", .alias = "-o", .kind = CliOption::VALUE};
// Of the commands that work through a collection (batch, count).
inline constexpr CliOption QUIET{.name = "--quiet", .alias = "-q"};
inline constexpr CliOption ECHO_LINE{.name = "--echo"};
// Line numbers are long long: up to 10^18 leaves room for any input after it.
inline constexpr CliOption FIRST_LINE{
    .name = "--first-line", .kind = CliOption::WHOLE, .lo = 1, .hi = 1000000000000000000ULL, .range = "1 to 10^18"};
}  // namespace opt

using CliOptions = std::span<const CliOption* const>;

// A command line split into options and the rest. "-" is an argument (the
// standard stream), "--" ends the options. An option given twice, under
// either of its names, counts as last given.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<const CliOption*, std::string>> given;  // in the order given; flags without value
    bool has(const CliOption& option) const;
    const std::string* value(const CliOption& option) const;
    // A WHOLE option's number, or fallback when it is not given; a value
    // outside its range is a usage error.
    uint64_t whole(const CliOption& option, uint64_t fallback) const;
    // A CHOICE option's word, or null; another word is a usage error.
    const std::string* choice(const CliOption& option) const;
};

// Accepts only the options listed ("-o OUT" or "-o=OUT" for one with a
// value); anything else starting with '-' is a usage error. The other
// arguments are named by names (for the messages); the first minArgs of them
// are required.
ParsedArgs parseArgs(const std::vector<std::string>& args, CliOptions options,
                     const std::vector<std::string_view>& names, size_t minArgs);

// The range of a WHOLE option as its messages word it.
std::string rangeText(const CliOption& option);

// The threads asked for with --jobs N, by default one per processor this
// process may run on.
int jobCount(const ParsedArgs& a);
