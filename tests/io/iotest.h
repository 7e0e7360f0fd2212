// SPDX-License-Identifier: MIT
// Helpers of the file-format tests: fixtures, byte buffers and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Reads the file to its end without changing line ends. If it cannot be opened, the running test
// is marked as failed but goes on with an empty result, so callers that index into the bytes
// should assert the size first.
inline Bytes readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes through readBytes, so it fails in the same way, and carriage returns stay in the text.
inline std::string readText(const std::filesystem::path& path)
{
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

// Replaces whatever the file held before. Binary mode keeps each byte as given, line ends
// included.
inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(DOLKAMINE_TEST_DATA) / name;
}

// A fresh, empty folder for one test, removed with it.
class ScratchDir {
public:
    // Must run inside a test, because current_test_info is null outside one.
    ScratchDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test and process id together keep tests that run at the same time apart. Two of
        // these objects in one test would share a folder, and the second would empty the first.
        path_ = std::filesystem::temp_directory_path() / ("dolkamine-" + std::string(info->test_suite_name()) + "-" +
                                                          info->name() + "-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left behind, so the
        // folder really starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    // Only joins the path. Nothing is created, so it also serves to name files that should be
    // missing.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            v.push_back(e.path().filename().string());
        // A directory iterator gives entries in no particular order, so they are sorted to make
        // comparisons with a fixed list reliable.
        std::sort(v.begin(), v.end());
        return v;
    }

private:
    std::filesystem::path path_;
};
