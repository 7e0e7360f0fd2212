// SPDX-License-Identifier: MIT
// The one writer of the command line's JSON: compact, members in the order
// written, appended to a string (batch writes one object a puzzle, so no
// tree is built).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }

    // A member's name: ours, plain ASCII, written as it is.
    JsonWriter& key(std::string_view name)
    {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        afterKey_ = true;
        return *this;
    }

    template <std::integral T>
    JsonWriter& number(T v)
    {
        separate();
        out_ += std::to_string(v);
        return *this;
    }
    JsonWriter& string(std::string_view text);  // escaped
    JsonWriter& null()
    {
        separate();
        out_ += "null";
        return *this;
    }
    // A value already written as JSON.
    JsonWriter& raw(std::string_view json)
    {
        separate();
        out_ += json;
        return *this;
    }

private:
    static constexpr int MAX_DEPTH = 16;

    // The comma before a value, unless it is the first of its object or
    // array or follows its name.
    void separate()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (depth_ > 0) {
            if (!first_[depth_ - 1])
                out_ += ',';
            first_[depth_ - 1] = false;
        }
    }
    JsonWriter& open(char bracket)
    {
        separate();
        out_ += bracket;
        first_[depth_++] = true;
        return *this;
    }
    JsonWriter& close(char bracket)
    {
        out_ += bracket;
        --depth_;
        return *this;
    }

    std::string& out_;
    bool first_[MAX_DEPTH] = {};
    int depth_ = 0;
    bool afterKey_ = false;
};
