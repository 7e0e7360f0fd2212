// SPDX-License-Identifier: MIT
// The journal's files: each record written whole over the last, one journal
// per running program under a lock, the newest ended one taken over, and a
// disk that fails costing nothing already written.
#include "io/journalfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <optional>
#include <string>

#include "io/iotest.h"

namespace {

using journalfile::JournalWriter;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool anyAccepted(const Bytes&) { return true; }

// The journals of a folder (no lock files, no temporary ones).
std::vector<std::string> journalNames(const ScratchDir& dir)
{
    std::vector<std::string> out;
    for (const std::string& n : dir.names())
        if (n.ends_with(".journal"))
            out.push_back(n);
    return out;
}

TEST(JournalFile, EachRecordReplacesTheLastWholeAndNoTemporaryFileStays)
{
    ScratchDir dir;
    const std::string folder = (dir / "state" / "dolkamine").string();
    JournalWriter writer(folder);
    EXPECT_EQ(writer.path(), "");  // nothing on the disk before the first record
    for (const std::string record : {"first record", "second, longer record", "3rd"}) {
        writer.submit(bytesOf(record));
        writer.flush();
        EXPECT_EQ(readText(writer.path()), record);
    }
    EXPECT_EQ(writer.writesDone(), 3);
    const std::string name = std::filesystem::path(writer.path()).filename().string();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{name, name + ".lock"}));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// The state folder removed while the program runs (by hand, or by a
// cleaner): the next record makes it again, with a journal of its own under
// a new lock, and nothing is said, as nothing was lost.
TEST(JournalFile, AStateFolderRemovedMeanwhileIsMadeAgain)
{
    ScratchDir dir;
    const std::string folder = (dir / "state" / "dolkamine").string();
    JournalWriter writer(folder);
    int told = 0;
    writer.setFailureListener([&told](const std::string&) { ++told; });
    writer.submit(bytesOf("before"));
    writer.flush();
    ASSERT_FALSE(writer.path().empty());
    std::filesystem::remove_all(dir / "state");
    writer.submit(bytesOf("after"));
    writer.flush();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(writer.writesFailed(), 0);
    EXPECT_EQ(readText(writer.path()), "after");
    EXPECT_TRUE(std::filesystem::exists(writer.path() + ".lock"));
}

TEST(JournalFile, RunningProgramsKeepTheirOwnAndTheNewestEndedOneIsTakenOver)
{
    ScratchDir dir;
    const std::string folder = dir.path().string();
    auto first = std::make_unique<JournalWriter>(folder);
    auto second = std::make_unique<JournalWriter>(folder);
    first->submit(bytesOf("first's game"));
    second->submit(bytesOf("second's game"));
    first->flush();
    second->flush();
    EXPECT_NE(first->path(), second->path());

    // Both programs run: neither journal is anyone else's to take.
    JournalWriter third(folder);
    EXPECT_FALSE(third.takeNewest(anyAccepted));
    third.submit(bytesOf("third's own game"));
    third.flush();
    const std::string thirdOwn = third.path();

    // Both end, the first one's journal the newer.
    const std::string firstPath = first->path(), secondPath = second->path();
    first.reset();
    second.reset();
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(secondPath, now - std::chrono::hours(2));
    std::filesystem::last_write_time(firstPath, now - std::chrono::hours(1));
    // Its own journal is never offered back to a program.
    std::filesystem::last_write_time(thirdOwn, now);

    // A journal the caller refuses (damaged, say) is passed over for the
    // next newest.
    const auto found = third.takeNewest([](const Bytes& b) { return b != bytesOf("first's game"); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, secondPath);
    EXPECT_EQ(found->bytes, bytesOf("second's game"));
    // Taken: a fourth program finds only the first one's.
    {
        JournalWriter fourth(folder);
        const auto other = fourth.takeNewest(anyAccepted);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->path, firstPath);
    }
    // Adopted: the next record goes there, and the former own one is let
    // go, its game whole, the newest for the next program to take.
    third.adopt(*found);
    third.submit(bytesOf("second's game, played on"));
    third.flush();
    EXPECT_EQ(third.path(), secondPath);
    EXPECT_EQ(readText(secondPath), "second's game, played on");
    EXPECT_EQ(readText(thirdOwn), "third's own game");
    JournalWriter fifth(folder);
    const auto letGo = fifth.takeNewest(anyAccepted);
    ASSERT_TRUE(letGo);
    EXPECT_EQ(letGo->path, thirdOwn);
    EXPECT_EQ(readText(firstPath), "first's game");
}

TEST(JournalFile, OnlyTheNewestFewEndedJournalsAreKept)
{
    ScratchDir dir;
    const std::string folder = dir.path().string();
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < journalfile::KEPT_JOURNALS + 3; ++i) {
        JournalWriter ended(folder);
        ended.submit(bytesOf("game " + std::to_string(i)));
        ended.flush();
        std::filesystem::last_write_time(ended.path(), now - std::chrono::minutes(100 - i));
    }
    JournalWriter running(folder);
    running.submit(bytesOf("running"));
    running.flush();
    EXPECT_EQ(journalNames(dir).size(), static_cast<size_t>(journalfile::KEPT_JOURNALS + 1));
    // The newest ended one is still there to take.
    const auto found = running.takeNewest(anyAccepted);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, bytesOf("game " + std::to_string(journalfile::KEPT_JOURNALS + 2)));
}

TEST(JournalFile, WritesCutShortByAnEndedProgramLeaveNothingBehind)
{
    ScratchDir dir;
    const std::string folder = dir.path().string();
    std::string ended;
    {
        JournalWriter writer(folder);
        writer.submit(bytesOf("an ended program's game"));
        writer.flush();
        ended = writer.path();
    }
    const std::string endedName = std::filesystem::path(ended).filename().string();
    // What kill -9 in the middle of a write leaves: a temporary file beside
    // the journal, or, before the first record, a lock and a temporary file.
    writeBytes(dir / ("." + endedName + ".Ab3dEf"), bytesOf("half a rec"));
    writeBytes(dir / "game-7-0000000000000007.journal.lock", {});
    writeBytes(dir / ".game-7-0000000000000007.journal.XyZ123", bytesOf("half"));
    // Someone else's file that only looks alike stays.
    writeBytes(dir / ".notes.txt", bytesOf("mine"));
    {
        JournalWriter other(folder);
        other.submit(bytesOf("another program's game"));
        other.flush();
        const std::string own = std::filesystem::path(other.path()).filename().string();
        std::vector<std::string> expected = {".notes.txt", endedName, endedName + ".lock", own, own + ".lock"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.names(), expected) << "after a program claimed its journal";
    }
    // A program that takes a journal over clears what its writes left too.
    writeBytes(dir / ("." + endedName + ".Qw12Er"), bytesOf("half a rec"));
    JournalWriter taker(folder);
    const auto found = taker.takeNewest([](const Bytes& b) { return b == bytesOf("an ended program's game"); });
    ASSERT_TRUE(found);
    taker.adopt(*found);
    EXPECT_FALSE(std::filesystem::exists(dir / ("." + endedName + ".Qw12Er")));
}

// A full disk, through the writer's write call on a real file: the writes
// from the second on fail with ENOSPC until the disk has room again.
TEST(JournalFile, AFullDiskIsToldOnceAndTheJournalKeepsTheRecordWrittenLast)
{
    ScratchDir dir;
    std::atomic<bool> full{false};
    JournalWriter writer(dir.path().string(), [&full](int fd, const void* data, size_t size) -> long {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    std::vector<std::string> told;
    std::mutex toldMutex;
    writer.setFailureListener([&](const std::string& reason) {
        std::lock_guard lock(toldMutex);
        told.push_back(reason);
    });
    writer.submit(bytesOf("the game before the disk filled"));
    writer.flush();
    const std::string path = writer.path();
    full = true;
    for (const char* record : {"a move", "another move", "a third"}) {
        writer.submit(bytesOf(record));
        writer.flush();
        EXPECT_EQ(readText(path), "the game before the disk filled");
        EXPECT_EQ(journalNames(dir).size(), 1u);
        EXPECT_EQ(dir.names().size(), 2u);  // no temporary file left behind
    }
    EXPECT_EQ(writer.writesFailed(), 3);
    {
        std::lock_guard lock(toldMutex);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(std::strerror(ENOSPC)), std::string::npos) << told[0];
    }
    // Room again: the newest record goes down; a later failure is told anew.
    full = false;
    writer.submit(bytesOf("the game once there was room"));
    writer.flush();
    EXPECT_EQ(readText(path), "the game once there was room");
    full = true;
    writer.submit(bytesOf("lost"));
    writer.flush();
    std::lock_guard lock(toldMutex);
    EXPECT_EQ(told.size(), 2u);
}

// A disk that is really full: a tmpfs of 64 KiB, mounted where the state
// folder lives (run as root, as the test command runs; skipped where no
// mount is allowed), filled up by another file. The record that no longer
// fits is told once, the journal keeps the one before it, and no temporary
// file stays to eat the room that is left.
TEST(JournalFile, ARealFullDiskIsToldOnceAndTheLastRecordStays)
{
    ScratchDir dir;
    const std::filesystem::path disk = dir / "disk";
    std::filesystem::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (root is needed): " << std::strerror(errno);
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    JournalWriter writer((disk / "dolkamine").string());
    int told = 0;
    std::string reason;
    std::mutex toldMutex;
    writer.setFailureListener([&](const std::string& r) {
        std::lock_guard lock(toldMutex);
        ++told;
        reason = r;
    });
    writer.submit(bytesOf("the game before the disk filled"));
    writer.flush();
    ASSERT_EQ(writer.writesDone(), 1);
    // Everything but a few hundred bytes taken by another file.
    {
        const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(512, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
    }
    const std::string big(16 * 1024, 'm');
    for (int i = 0; i < 3; ++i) {
        writer.submit(bytesOf(big));
        writer.flush();
    }
    EXPECT_EQ(writer.writesFailed(), 3);
    EXPECT_EQ(readText(writer.path()), "the game before the disk filled");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(disk / "dolkamine"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "the journal and its lock, nothing else";
    std::lock_guard lock(toldMutex);
    EXPECT_EQ(told, 1);
    EXPECT_NE(reason.find(std::strerror(ENOSPC)), std::string::npos) << reason;
}

// A state folder on a file system mounted read-only (which root cannot
// write either): every record fails, the failure is told once.
TEST(JournalFile, AReadOnlyStateFolderIsToldOnce)
{
    ScratchDir dir;
    const std::filesystem::path disk = dir / "disk";
    std::filesystem::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (root is needed): " << std::strerror(errno);
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    JournalWriter writer((disk / "dolkamine").string());
    std::atomic<int> told{0};
    writer.setFailureListener([&told](const std::string&) { ++told; });
    for (const char* record : {"a move", "another move"}) {
        writer.submit(bytesOf(record));
        writer.flush();
    }
    EXPECT_EQ(writer.writesFailed(), 2);
    EXPECT_EQ(writer.writesDone(), 0);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(std::filesystem::exists(disk / "dolkamine"));
}

TEST(JournalFile, AFolderThatCannotBeMadeFailsEachWriteAndIsToldOnce)
{
    ScratchDir dir;
    writeBytes(dir / "a-file", bytesOf("not a folder"));
    JournalWriter writer((dir / "a-file" / "dolkamine").string());
    std::atomic<int> told{0};
    writer.setFailureListener([&told](const std::string&) { ++told; });
    for (int i = 0; i < 3; ++i) {
        writer.submit(bytesOf("a move"));
        writer.flush();
    }
    EXPECT_EQ(writer.writesFailed(), 3);
    EXPECT_EQ(writer.writesDone(), 0);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(writer.takeNewest(anyAccepted));
    EXPECT_EQ(readText(dir / "a-file"), "not a folder");
}

TEST(JournalFile, TheStateFolderFollowsXdgStateHomeOrFallsBackToTheHomeFolder)
{
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::optional<std::string> state = savedState ? std::optional<std::string>(savedState) : std::nullopt;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* state;  // null: unset
        std::string folder;
    };
    const Case cases[] = {
        {"/var/tmp/st", "/var/tmp/st/dolkamine"},
        {nullptr, home + "/.local/state/dolkamine"},
        {"", home + "/.local/state/dolkamine"},
        {"relative/st", home + "/.local/state/dolkamine"},
    };
    for (const Case& c : cases) {
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(journalfile::stateFolder(), c.folder) << (c.state ? c.state : "(unset)");
    }
    if (state)
        ::setenv("XDG_STATE_HOME", state->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
