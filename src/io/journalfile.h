// SPDX-License-Identifier: MIT
// The journal's files: one per running program, each beside a lock that the
// program holds while it runs (an advisory lock, which the system lets go of
// when the program ends in any way, kill -9 included). A journal whose lock
// no one holds belongs to a program that has ended: it can be taken over.
// Writing runs on a thread of its own that writes only the newest record it
// was given, each time whole: into a temporary file, flushed to the disk,
// then renamed over the journal, so a journal is always one whole record.
// Standard C++ and POSIX only.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace journalfile {

// $XDG_STATE_HOME/dolkamine, or ~/.local/state/dolkamine when it is unset
// or not an absolute path.
std::string stateFolder();

// The write call the writer uses (::write unless a test puts another, to
// fail as a full disk does).
using WriteCall = std::function<long(int fd, const void* data, size_t size)>;

// The journal of a running program, taken from a program that ended, whole.
struct Found {
    std::string path;
    std::vector<uint8_t> bytes;
};

class JournalWriter {
public:
    explicit JournalWriter(std::string folder, WriteCall write = {});
    ~JournalWriter();  // writes what it was last given, then ends
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Hands the newest record over and returns at once; an older one not yet
    // written is dropped. The first one claims this program's journal.
    void submit(std::vector<uint8_t> bytes);
    // Waits until the last record given has been written or has failed.
    void flush();
    // The journal of this program ("" until the first record or a take).
    std::string path() const;
    // Called on the writer's thread after the first write that failed since
    // the last one that went through (so a full disk is told once, not at
    // every move); its text names the file and the system's reason.
    void setFailureListener(std::function<void(const std::string&)> listener);
    int writesDone() const;
    int writesFailed() const;

    // The newest journal (by its file's time) whose program has ended and
    // whose bytes accept says are good; its lock is taken. This program's
    // own journal is left out. Journals that accept refuses are left as
    // they are.
    std::optional<Found> takeNewest(const std::function<bool(const std::vector<uint8_t>&)>& accept);
    // Makes the journal last taken this program's own: the next record goes
    // there, and the program's former journal, if any, is let go as an
    // ended program's (its game can be taken back in turn).
    void adopt(const Found& found);

private:
    void run();
    bool claim();
    bool writeOnce(const std::vector<uint8_t>& bytes, std::string& error);
    bool writeAttempt(const std::vector<uint8_t>& bytes, std::string& error);
    void pruneOld();

    std::string folder_;
    WriteCall write_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::vector<uint8_t>> pending_;
    bool busy_ = false;
    bool stop_ = false;
    bool failing_ = false;
    int done_ = 0, failed_ = 0;
    std::function<void(const std::string&)> failureListener_;
    std::string path_;
    int lockFd_ = -1;
    // A journal taken by takeNewest, its lock held, until adopted.
    std::string takenPath_;
    int takenLockFd_ = -1;
    std::thread thread_;
};

// How many ended programs' journals are kept beside the running ones; older
// ones are removed when a program claims its own.
constexpr int KEPT_JOURNALS = 8;

}  // namespace journalfile
