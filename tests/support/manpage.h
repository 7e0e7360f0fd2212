// SPDX-License-Identifier: MIT
// Reading a manual page's source for the tests that keep it true: the
// sections, and the words set in bold on the item lines of a .TP list (where
// a page names its options and keys).
#pragma once

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace manpage {

inline std::string readPage(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines after the heading line (".SH KEYS", ".SS solve") up to the next
// heading of the same or a higher level; empty when there is no such heading.
inline std::string section(const std::string& page, const std::string& heading)
{
    std::string out;
    bool inside = false;
    const bool sub = heading.rfind(".SS", 0) == 0;
    for (const std::string& line : lines(page)) {
        if (inside && (line.rfind(".SH", 0) == 0 || (sub && line.rfind(".SS", 0) == 0)))
            break;
        if (inside)
            out += line + "\n";
        inside = inside || line == heading;
    }
    return out;
}

// The names of the .SS headings of a text.
inline std::set<std::string> subheadings(const std::string& text)
{
    std::set<std::string> names;
    for (const std::string& line : lines(text))
        if (line.rfind(".SS ", 0) == 0)
            names.insert(line.substr(4));
    return names;
}

// A macro line's arguments, double quotes grouping.
inline std::vector<std::string> arguments(const std::string& line)
{
    std::vector<std::string> args;
    size_t p = line.find(' ');
    while (p != std::string::npos && p < line.size()) {
        while (p < line.size() && line[p] == ' ')
            ++p;
        if (p >= line.size())
            break;
        std::string arg;
        if (line[p] == '"') {
            const size_t end = line.find('"', p + 1);
            arg = line.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
            p = end == std::string::npos ? end : end + 1;
        } else {
            const size_t end = line.find(' ', p);
            arg = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
            p = end;
        }
        args.push_back(arg);
    }
    return args;
}

// Adds the bold words of text, set in bold or not to begin with, to words.
// Words are split at blanks, commas, brackets and bars; \- is a hyphen and \&
// nothing.
inline void addBold(const std::string& text, bool bold, std::set<std::string>& words)
{
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.insert(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            if (e == 'f' && i + 1 < text.size()) {
                flush();
                bold = text[++i] == 'B';
            } else if (e == '-' && bold) {
                word += '-';
            } else if (e == '(') {
                flush();
                i += 2;
            } else if (e != '&') {
                flush();
            }
        } else if (c == ' ' || c == ',' || c == '[' || c == ']' || c == '|' || c == '(' || c == ')') {
            flush();
        } else if (bold) {
            word += c;
        } else {
            flush();
        }
    }
    flush();
}

// The bold words of the item lines (the line after each .TP) of a text.
inline std::set<std::string> boldItems(const std::string& text)
{
    std::set<std::string> words;
    const std::vector<std::string> all = lines(text);
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i] != ".TP")
            continue;
        const std::string& item = all[i + 1];
        const std::string macro = item.substr(0, item.find(' '));
        const std::vector<std::string> args = arguments(item);
        for (size_t a = 0; a < args.size(); ++a) {
            bool bold = false;
            if (macro == ".B")
                bold = true;
            else if (macro == ".BR" || macro == ".BI")
                bold = a % 2 == 0;
            else if (macro == ".RB" || macro == ".IB")
                bold = a % 2 == 1;
            addBold(args[a], bold, words);
        }
        if (item[0] != '.')
            addBold(item, false, words);
    }
    return words;
}

}  // namespace manpage
