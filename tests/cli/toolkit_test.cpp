// SPDX-License-Identifier: MIT
// The command line's own toolkit: the options as declared against the help
// texts, the checking of their values, the JSON writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/clitools.h"
#include "cli/json.h"
#include "cli/options.h"
#include "gen/daily.h"
#include "io/iotest.h"

namespace {

// Holds the declared options, the help texts, the argument checks and the bash completion against
// each other, so a change to one without the rest fails a test. COMMANDS drives the checks made
// command by command: helpEntries cuts a help text into entries to compare with the declarations,
// and completions asks the completion function, in a real bash, what it offers. failureOf turns a
// thrown failure into a value, so one table can hold good and bad input. The JSON writer is tested
// apart, by its exact output. A command left out of COMMANDS has its help unchecked here, and its
// name counts as surplus once the completion offers it.
const CliCommand* const COMMANDS[] = {
    &SOLVE_COMMAND,    &BATCH_COMMAND,   &COUNT_COMMAND, &HINT_COMMAND,   &GENERATE_COMMAND, &CHECK_COMMAND,
    &MINIMIZE_COMMAND, &CONVERT_COMMAND, &TEXT_COMMAND,  &RENDER_COMMAND, &PRINT_COMMAND,    &STATS_COMMAND,
};

// An entry of a help's option list: its names ("  -o, --output OUT") and
// its text up to the next entry.
struct HelpEntry {
    // Kept with their dashes, as typed: "  -o, --output OUT" gives "-o" and "--output", without
    // the placeholder.
    std::vector<std::string> names;
    std::string text;
};

// Reads from the line after "Options:" to the first empty line or the end of the text. A help
// without that heading gives an empty list, so the caller then sees each declared option as
// unlisted.
std::vector<HelpEntry> helpEntries(const std::string& help)
{
    std::vector<HelpEntry> entries;
    size_t at = help.find("\nOptions:\n");
    if (at == std::string::npos)
        return entries;
    // Steps over the ten characters of the heading, both line breaks included.
    at += 10;
    while (at < help.size()) {
        // The last line may lack its line break; find then gives npos, and the minimum turns that
        // into the end of the text.
        const size_t end = std::min(help.find('\n', at), help.size());
        const std::string line = help.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            break;
        // Exactly two spaces and a dash open an entry. Lines indented further count as
        // continuations of the entry above.
        if (line.rfind("  -", 0) == 0) {
            HelpEntry e;
            size_t p = 2;
            for (;;) {
                // In "  -o, --output OUT" the first name runs from 2 to 4, and the ", " found
                // there moves p to 6. The second runs from 6 to 14, where a space without a comma
                // ends the list.
                const size_t stop = std::min(line.find_first_of(" ,", p), line.size());
                e.names.push_back(line.substr(p, stop - p));
                if (line.compare(stop, 2, ", ") != 0)
                    break;
                p = stop + 2;
            }
            entries.push_back(e);
        }
        // The opening line goes into the text too, so a range or choice written beside the names
        // is found as well. Lines ahead of the first entry are dropped.
        if (!entries.empty())
            entries.back().text += line + "\n";
    }
    return entries;
}

TEST(CliOptions, EveryHelpListsTheOptionsDeclaredAndNoOther)
{
    for (const CliCommand* c : COMMANDS) {
        SCOPED_TRACE(c->name);
        ASSERT_NE(c->help, nullptr);
        const std::string help = c->help;
        // Everything before the first empty line, so a usage that wraps over several lines is
        // searched whole.
        const std::string usage = help.substr(0, help.find("\n\n"));
        std::set<std::string> listed;
        // The help option is left out on this side because the commands' option tables do not
        // declare it; otherwise the two sets could not be equal.
        for (const HelpEntry& e : helpEntries(help))
            for (const std::string& n : e.names)
                if (n != "-h" && n != "--help")
                    listed.insert(n);
        std::set<std::string> declared;
        for (const CliOption* o : c->options) {
            declared.insert(std::string(o->name));
            if (!o->alias.empty())
                declared.insert(std::string(o->alias));
            // One of the two names is enough here, while the option list further down must show
            // both.
            EXPECT_TRUE(usage.find(o->name) != std::string::npos ||
                        (!o->alias.empty() && usage.find(o->alias) != std::string::npos))
                << o->name << " is not in the usage line";
            // The entry that names the option says what it takes.
            std::string text;
            // Without a matching entry the text stays empty, and each word looked for below fails
            // with the option's name.
            for (const HelpEntry& e : helpEntries(help))
                if (std::find(e.names.begin(), e.names.end(), o->name) != e.names.end())
                    text = e.text;
            std::vector<std::string> words;
            // A helpRange replaces both the numeric range and the choices: when it is set, it is
            // the one wording the help must contain.
            if (!o->helpRange.empty())
                words.emplace_back(o->helpRange);
            else if (o->kind == CliOption::WHOLE)
                words.push_back(rangeText(*o));
            for (std::string_view rest = o->choices; o->helpRange.empty() && !rest.empty();) {
                const size_t bar = std::min(rest.find('|'), rest.size());
                words.emplace_back(rest.substr(0, bar));
                // The last choice has no bar after it, so bar + 1 would pass the end;
                // remove_prefix must not be given more than is left.
                rest.remove_prefix(std::min(bar + 1, rest.size()));
            }
            for (const std::string& w : words)
                EXPECT_NE(text.find(w), std::string::npos) << o->name << " does not say '" << w << "':\n" << text;
        }
        // Equal sets catch both directions: an option declared but not described, and one
        // described but no longer declared.
        EXPECT_EQ(listed, declared);
    }
}

// Parses the arguments and then reads option o according to its kind, since a refusal may come
// from either step. Input that is taken gives EXIT_OK and an empty message. Any kind other than
// WHOLE is read as a choice.
CliFailure failureOf(const std::vector<std::string>& args, CliOptions options, const CliOption& o)
{
    try {
        const ParsedArgs a = parseArgs(args, options, {"INPUT"}, 0);
        if (o.kind == CliOption::WHOLE)
            a.whole(o, 0);
        else
            a.choice(o);
    } catch (const CliFailure& f) {
        return f;
    }
    return {EXIT_OK, ""};
}

TEST(CliOptions, ValuesAreCheckedAgainstTheirDeclaration)
{
    constexpr CliOption SMALL{.name = "--n", .kind = CliOption::WHOLE, .lo = 2, .hi = 300};
    // The upper bound lies 6 below the largest 64-bit number, so the cases can go past it both
    // with and without overflowing. The range text stands in for the two numbers in the message.
    constexpr CliOption TOP{
        .name = "--top", .kind = CliOption::WHOLE, .lo = 0, .hi = 18446744073709551609ULL, .range = "0 to the top"};
    constexpr CliOption PICK{.name = "--pick", .kind = CliOption::CHOICE, .choices = "a|bb|c"};
    const CliOption* const options[] = {&SMALL, &TOP, &PICK, &opt::OUTPUT};
    struct Case {
        std::vector<std::string> args;
        const CliOption* option;
        std::string failure;  // empty: taken
    };
    // The long values probe overflow. 18446744073709551610 still fits in 64 bits but is one above
    // the bound of --top. 184467440737095516090 is ten times that bound and would wrap to
    // 18446744073709551546, which is below it, so a check made after the multiplication would
    // wrongly take it. The 27 digits that amount to 300 must pass, so counting digits is no
    // substitute.
    const Case cases[] = {
        {{"--n", "2"}, &SMALL, ""},
        {{"--n=300"}, &SMALL, ""},
        {{"--n", "000000000000000000000000300"}, &SMALL, ""},
        {{"--n", "1"}, &SMALL, "--n takes a whole number from 2 to 300, not '1'"},
        {{"--n", "301"}, &SMALL, "--n takes a whole number from 2 to 300, not '301'"},
        {{"--n="}, &SMALL, "not ''"},
        {{"--n", "+5"}, &SMALL, "not '+5'"},
        {{"--n", "3 "}, &SMALL, "not '3 '"},
        {{"--n", "99999999999999999999999"}, &SMALL, "not '99999999999999999999999'"},
        {{"--top", "18446744073709551609"}, &TOP, ""},
        {{"--top", "18446744073709551610"}, &TOP, "--top takes a whole number from 0 to the top, not"},
        {{"--top", "184467440737095516090"}, &TOP, "not '184467440737095516090'"},
        {{"--pick", "bb"}, &PICK, ""},
        {{"--pick", "b"}, &PICK, "--pick takes a, bb or c, not 'b'"},
        {{"--n"}, &SMALL, "option --n needs a value"},
        {{"-o"}, &SMALL, "option -o needs a value"},
        {{"--output=x", "--pick"}, &PICK, "option --pick needs a value"},
        {{"--pick=a=b"}, &PICK, "not 'a=b'"},
        {{"--n3"}, &SMALL, "unknown option '--n3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliFailure f = failureOf(c.args, options, *c.option);
        if (c.failure.empty()) {
            EXPECT_EQ(f.code, EXIT_OK) << f.message;
        } else {
            EXPECT_EQ(f.code, EXIT_USAGE);
            // The expected text need only be part of the message, which lets most cases name just
            // the rejected value.
            EXPECT_NE(f.message.find(c.failure), std::string::npos) << f.message;
        }
    }
    const ParsedArgs a = parseArgs({"--n", "7", "-o", "a", "x", "--output=b", "--n=9"}, options, {"INPUT"}, 1);
    EXPECT_EQ(a.whole(SMALL, 0), 9u);       // the last one given
    EXPECT_EQ(*a.value(opt::OUTPUT), "b");  // either name
    // An option that was not given yields the caller's fallback.
    EXPECT_EQ(a.whole(TOP, 42), 42u);
    EXPECT_EQ(a.positional, std::vector<std::string>{"x"});
}

TEST(JsonWriter, SeparatesMembersAndEscapesStrings)
{
    std::string out;
    JsonWriter w(out);
    w.beginObject().key("a").number(-3).key("b").beginArray();
    w.number(1).null().beginObject().endObject().beginArray().endArray().string("");
    w.endArray().key("s").string(std::string("q\"b\\s/\x01\n\t\x1f\xe2\x98\x85 end\0z", 19)).key("r").raw("[true]");
    // The largest unsigned value shows that the number keeps all its digits and does not turn into
    // -1.
    w.key("u").number(uint64_t{18446744073709551615ULL}).endObject();
    EXPECT_EQ(out, "{\"a\":-3,\"b\":[1,null,{},[],\"\"],\"s\":\"q\\\"b\\\\s/\\u0001\\u000a\\u0009\\u001f\xe2\x98\x85 "
                   "end\\u0000z\","
                   "\"r\":[true],\"u\":18446744073709551615}");
    // Values at the top stand apart: a line of objects has no commas.
    std::string lines;
    JsonWriter(lines).beginObject().endObject().beginObject().key("k").string("v").endObject();
    EXPECT_EQ(lines, "{}{\"k\":\"v\"}");
}

// What the bash completion offers for a command line whose last word is
// being typed, run by a real bash in folder dir.
std::set<std::string> completions(const std::vector<std::string>& words, const std::string& dir = ".")
{
    // The change of folder comes first because file names are completed relative to it. The
    // script's path must therefore still hold from dir.
    std::string script = "cd '" + dir + "' && source '" DOLKAMINE_COMPLETION_SCRIPT "' && COMP_WORDS=(";
    for (const std::string& w : words)
        script += "'" + w + "' ";
    // For {"dolkamine-cli", ""} the index is 1 and points at the empty word. The && chain makes a
    // failing completion function show in the exit status checked below.
    script +=
        "); COMP_CWORD=" + std::to_string(words.size() - 1) + "; _dolkamine_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::string command = "bash --norc --noprofile -c '";
    // The script passes through the shell started by popen, inside single quotes. Each quote
    // within it closes the string, adds an escaped quote and opens it again.
    for (const char ch : script)
        command += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    command += "'";
    std::set<std::string> offered;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the null pipe is handled by
    // hand.
    if (!pipe)
        return offered;
    std::string line;
    for (int ch; (ch = std::fgetc(pipe)) != EOF;) {
        if (ch != '\n') {
            // With nothing to offer, printf still prints one empty line. Skipping it makes the
            // result an empty set, as the --jobs case expects.
            line += static_cast<char>(ch);
        } else if (!line.empty()) {
            offered.insert(line);
            line.clear();
        }
    }
    EXPECT_EQ(pclose(pipe), 0) << script;
    return offered;
}

// Splits at bars and spaces alike and drops empty pieces, so "a| b" gives a and b.
std::set<std::string> words(std::string_view list)
{
    std::set<std::string> set;
    while (!list.empty()) {
        const size_t bar = std::min(list.find_first_of("| "), list.size());
        if (bar > 0)
            set.emplace(list.substr(0, bar));
        list.remove_prefix(std::min(bar + 1, list.size()));
    }
    return set;
}

TEST(BashCompletion, OffersTheCommandsAndEachOnesDeclaredOptions)
{
    std::set<std::string> names;
    for (const CliCommand* c : COMMANDS)
        names.insert(c->name);
    std::set<std::string> top = names;
    // These three are offered as the first word but not after "help", which is why names is kept
    // without them.
    top.insert({"help", "--help", "--version"});
    EXPECT_EQ(completions({"dolkamine-cli", ""}), top);
    EXPECT_EQ(completions({"dolkamine-cli", "help", ""}), names);
    EXPECT_EQ(completions({"dolkamine-cli", "ba"}), std::set<std::string>{"batch"});

    for (const CliCommand* c : COMMANDS) {
        SCOPED_TRACE(c->name);
        // The completion offers the long --help but not -h, though for declared options both name
        // and alias are expected.
        std::set<std::string> declared{"--help"};
        for (const CliOption* o : c->options) {
            declared.emplace(o->name);
            if (!o->alias.empty())
                declared.emplace(o->alias);
            // The words a choice takes, after its option.
            if (o->kind == CliOption::CHOICE) {
                EXPECT_EQ(completions({"dolkamine-cli", c->name, std::string(o->name), ""}), words(o->choices))
                    << o->name;
            }
        }
        EXPECT_EQ(completions({"dolkamine-cli", c->name, "-"}), declared);
    }
}

TEST(BashCompletion, OffersValuesAndFilesByWhatTheyAre)
{
    ScratchDir dir;
    // One file of each kind the commands tell apart, plus notes.md, which no case expects. B.DLK
    // checks that the extension matches in either case.
    for (const char* name : {"a.dlk", "B.DLK", "set.txt", "page.pdf", "board.png", "notes.md"})
        std::ofstream(dir / name) << "x";
    std::filesystem::create_directory(dir / "more");
    std::filesystem::create_directory(dir / "only");
    std::ofstream(dir / "only" / "raw") << "x";
    const std::string in = dir.path().string();
    struct Case {
        std::vector<std::string> words;  // after the program's name
        std::set<std::string> offered;
    };
    // What follows -o depends on the command: generate gets puzzle files, render the image, print
    // the PDF. Folders appear wherever files do, since the path may go on inside them.
    const Case cases[] = {
        {{"generate", "--size", ""}, {"9", "16"}},
        {{"generate", "--stars", ""}, {"1", "2", "3", "4", "5", "any"}},
        {{"generate", "--diagonal", "--symmetry", "rot"}, {"rot180", "rot90"}},
        {{"print", "--per-page", ""}, {"1", "2", "4", "6"}},
        {{"batch", "--jobs", ""}, {}},
        {{"generate", "-o", ""}, {"a.dlk", "B.DLK", "more", "only"}},
        {{"solve", "--output", ""}, {"a.dlk", "B.DLK", "more", "only"}},
        {{"solve", ""}, {"a.dlk", "B.DLK", "set.txt", "more", "only"}},
        {{"batch", "--json", ""}, {"set.txt", "more", "only"}},
        {{"count", "s"}, {"set.txt"}},
        {{"text", ""}, {"a.dlk", "B.DLK", "more", "only"}},
        {{"text", "a.dlk", "-o", ""}, {"set.txt", "more", "only"}},
        {{"render", "a.dlk", "-o", ""}, {"board.png", "more", "only"}},
        {{"print", "a.dlk", "-o", ""}, {"page.pdf", "more", "only"}},
        {{"convert", "a.dlk", ""}, {"a.dlk", "B.DLK", "set.txt", "more", "only"}},
        // Inside a folder without a file of the kind: every file.
        {{"batch", "only/"}, {"only/raw"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> line{"dolkamine-cli"};
        line.insert(line.end(), c.words.begin(), c.words.end());
        // Names the command, the word before the last and the word being typed, so each case needs
        // at least two words.
        SCOPED_TRACE(c.words[0] + " " + c.words[c.words.size() - 2] + " '" + c.words.back() + "'");
        EXPECT_EQ(completions(line, in), c.offered);
    }
}

// After --daily: today's date, by the local clock as the program reads it,
// or the options once a '-' is typed.
TEST(BashCompletion, OffersTodayAfterDaily)
{
    const CalendarDate before = todayLocal();
    const std::set<std::string> offered = completions({"dolkamine-cli", "generate", "--daily", ""});
    // If midnight passed between the two readings, bash may have seen either date, and a mismatch
    // would prove nothing.
    if (!(todayLocal() == before))
        GTEST_SKIP() << "the date changed while the test ran";
    EXPECT_EQ(offered, std::set<std::string>{formatCalendarDate(before)});
    EXPECT_EQ(completions({"dolkamine-cli", "generate", "--daily", "--j"}),
              (std::set<std::string>{"--jobs", "--json"}));
}

TEST(BashCompletion, IsRegisteredForTheProgram)
{
    // Here the bash script stands in double quotes, so the single quotes around the path need no
    // escaping.
    FILE* pipe = popen(
        "bash --norc --noprofile -c \"source '" DOLKAMINE_COMPLETION_SCRIPT "' && complete -p dolkamine-cli\"", "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    // complete -p prints the registration as a command; comparing it whole also fails on an added
    // option or another function name.
    EXPECT_EQ(std::string(buffer, n), "complete -F _dolkamine_cli dolkamine-cli\n");
}

}  // namespace
