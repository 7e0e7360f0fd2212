// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>

#include "cli/clitools.h"
#include "solver/processors.h"

namespace {

// Splits a command line into positional arguments and given options, then answers lookups on the
// result. An option is identified by the address of its CliOption, so a command must look up the
// same objects it listed for parseArgs. Parsing checks only names and that a value is present;
// ranges and choices are checked when whole or choice is called. Errors go through failUsage, and
// the code after those calls relies on it not returning.
bool named(const CliOption& option, std::string_view name)
{
    return name == option.name || (!option.alias.empty() && name == option.alias);
}

}  // namespace

bool ParsedArgs::has(const CliOption& option) const
{
    return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == &option; });
}

// Keeps going after a match so that the last one given wins. The pointer leads into given and is
// good only while that vector is alive and unchanged.
const std::string* ParsedArgs::value(const CliOption& option) const
{
    const std::string* found = nullptr;
    for (const auto& [o, v] : given)
        if (o == &option)
            found = &v;
    return found;
}

std::string rangeText(const CliOption& option)
{
    if (!option.range.empty())
        return std::string(option.range);
    return std::to_string(option.lo) + " to " + std::to_string(option.hi);
}

// The fallback is returned as it is, without a range check; an empty value is refused.
uint64_t ParsedArgs::whole(const CliOption& option, uint64_t fallback) const
{
    const std::string* text = value(option);
    if (!text)
        return fallback;
    // Digits only, checked against the top before each step so that no
    // length of input can overflow.
    bool ok = !text->empty();
    uint64_t v = 0;
    for (const char ch : *text) {
        const auto d = static_cast<uint64_t>(ch - '0');
        // With hi 256, "256" passes: 25 is not above 25, and 256 - 250 leaves room for 6. "257"
        // fails on its last digit, "300" because 30 is above 25. Testing v first keeps the
        // subtraction from wrapping.
        if (ch < '0' || ch > '9' || v > option.hi / 10 || option.hi - v * 10 < d) {
            ok = false;
            break;
        }
        v = v * 10 + d;
    }
    if (!ok || v < option.lo)
        failUsage(std::string(option.name) + " takes a whole number from " + rangeText(option) + ", not '" + *text +
                  "'");
    return v;
}

const std::string* ParsedArgs::choice(const CliOption& option) const
{
    const std::string* text = value(option);
    if (!text)
        return nullptr;
    std::string words;  // "a, b, c or d"
    std::string_view rest = option.choices;
    for (bool first = true; !rest.empty(); first = false) {
        const size_t bar = std::min(rest.find('|'), rest.size());
        const std::string_view word = rest.substr(0, bar);
        if (*text == word)
            return text;
        // The last word has no bar after it, hence the clamp. This comes before the joining below,
        // where an empty rest marks the last word: "1|2|4|6" reads "1, 2, 4 or 6".
        rest.remove_prefix(std::min(bar + 1, rest.size()));
        words += first ? "" : rest.empty() ? " or " : ", ";
        words += word;
    }
    failUsage(std::string(option.name) + " takes " + words + ", not '" + *text + "'");
}

ParsedArgs parseArgs(const std::vector<std::string>& args, CliOptions options,
                     const std::vector<std::string_view>& names, size_t minArgs)
{
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        // A flag must match the whole argument, so "--json=1" is unknown; the others match on the
        // part before the first '='.
        const auto found = std::find_if(options.begin(), options.end(), [&](const CliOption* o) {
            return o->kind == CliOption::FLAG ? named(*o, a) : named(*o, name);
        });
        if (found == options.end())
            failUsage("unknown option '" + a + "'");
        // Without '=' the next argument is taken whatever it looks like, so "-o -" works and "-o
        // --json" takes "--json" as the value.
        if ((*found)->kind == CliOption::FLAG)
            parsed.given.emplace_back(*found, std::string());
        else if (eq != std::string::npos)
            parsed.given.emplace_back(*found, a.substr(eq + 1));
        else if (i + 1 < args.size())
            parsed.given.emplace_back(*found, args[++i]);
        else
            failUsage("option " + name + " needs a value");
    }
    // The count of arguments present is also the index of the first missing name, so minArgs must
    // not exceed the number of names.
    if (parsed.positional.size() < minArgs)
        failUsage("missing " + std::string(names[parsed.positional.size()]));
    if (parsed.positional.size() > names.size())
        failUsage("unexpected argument '" + parsed.positional[names.size()] + "'");
    return parsed;
}

int jobCount(const ParsedArgs& a)
{
    // The default is capped here because whole does not check its fallback: 512 processors give
    // 256 jobs.
    return static_cast<int>(a.whole(opt::JOBS, static_cast<uint64_t>(std::min(availableProcessors(), opt::MAX_JOBS))));
}
