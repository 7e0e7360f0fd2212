// SPDX-License-Identifier: MIT
#include "io/journalfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journalfile {

namespace {

// A journal's lock is named by adding to the journal's full name, as in x.journal and
// x.journal.lock, so a lock never ends in SUFFIX itself and journals() passes over it.
constexpr const char* SUFFIX = ".journal";
constexpr const char* LOCK_SUFFIX = ".lock";

std::string systemReason(int err) { return std::strerror(err); }

// Makes the folder and its parents (private to the user, as state is).
bool makeFolder(const std::string& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    return true;
}

// The lock of a journal, taken without waiting: its descriptor, or -1 when
// another program holds it (or it cannot be opened).
int tryLock(const std::string& journal)
{
    // The lock is a file of its own because every write renames a new file over the journal; a
    // lock on the journal itself would stay with the replaced file.
    const std::string lock = journal + LOCK_SUFFIX;
    // O_CLOEXEC keeps the descriptor out of programs started from this one, which would otherwise
    // keep the lock held after this program ends.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor, and the lock lasts until it is closed.
    return fd;
}

// The temporary files that writes of journal left behind when its program
// ended in the middle of one (mkstemp's six characters after the name).
void removeLeftTemporaries(const std::string& journal)
{
    const std::filesystem::path path(journal);
    // Must match the template in writeAttempt: for x.journal the prefix is ".x.journal." and a
    // leftover is that plus exactly six characters.
    const std::string prefix = "." + path.filename().string() + ".";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            std::filesystem::remove(e.path(), ec);
    }
}

// Removes a journal with its lock; the lock's descriptor is held meanwhile,
// so no one takes the journal while it goes.
void removeJournal(const std::string& journal, int lockFd)
{
    ::unlink(journal.c_str());
    removeLeftTemporaries(journal);
    ::unlink((journal + LOCK_SUFFIX).c_str());
    if (lockFd >= 0)
        ::close(lockFd);
}

// False when the file cannot be opened or a read fails, and out may then hold a part of it; an
// empty file is read as true with no bytes.
bool readWhole(const std::string& path, std::vector<uint8_t>& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buf, buf + n);
        // Tested after each piece is added, so out can pass 64 MiB by at most one buffer of 65536
        // bytes.
        if (out.size() > (64u << 20))  // no journal of ours is this large
            break;
    }
    ::close(fd);
    return true;
}

// The time is read once for each file, so the sort compares values that cannot change under it.
struct Listed {
    std::string path;
    std::filesystem::file_time_type time;
};

// The journals in the folder, newest first.
std::vector<Listed> journals(const std::string& folder)
{
    std::vector<Listed> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // The length test comes first so that the subtraction below cannot wrap; the leading dot
        // marks the temporary files of writes.
        if (name.size() <= std::strlen(SUFFIX) || name[0] == '.' ||
            name.compare(name.size() - std::strlen(SUFFIX), std::string::npos, SUFFIX) != 0)
            continue;
        // A code of its own for each file: one that vanishes between the listing and this call is
        // left out, and the loop goes on.
        std::error_code tec;
        const auto t = std::filesystem::last_write_time(e.path(), tec);
        if (!tec && e.is_regular_file(tec))
            out.push_back({e.path().string(), t});
    }
    // Both callers rely on this order: takeNewest returns the first journal accepted, and pruneOld
    // keeps the first ones it can lock.
    std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.time > b.time; });
    return out;
}

}  // namespace

std::string stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.local/state";
    }
    return base + "/dolkamine";
}

// thread_ is the last member declared, so everything run() uses is already built when the thread
// starts. An empty write is replaced here, so write_ can be called without a test.
JournalWriter::JournalWriter(std::string folder, WriteCall write)
        : folder_(std::move(folder)), write_(write ? std::move(write) : WriteCall([](int fd, const void* d, size_t n) {
              return static_cast<long>(::write(fd, d, n));
          })),
          thread_([this] { run(); })
{
}

// The descriptors are closed only after the join, since the thread may still claim a journal for
// the last record. The journal file itself stays, unlocked, for a later program to take.
JournalWriter::~JournalWriter()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (lockFd_ >= 0)
        ::close(lockFd_);
    if (takenLockFd_ >= 0)
        ::close(takenLockFd_);
}

void JournalWriter::submit(std::vector<uint8_t> bytes)
{
    {
        std::lock_guard lock(mutex_);
        // Replaces a record still waiting: of three handed over during one slow write, only the
        // third is written next.
        pending_ = std::move(bytes);
    }
    wake_.notify_one();
}

void JournalWriter::flush()
{
    std::unique_lock lock(mutex_);
    // Both tests are needed, because run() empties pending_ before it starts to write and only
    // busy_ tells of the record under way.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::string JournalWriter::path() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void JournalWriter::setFailureListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(mutex_);
    failureListener_ = std::move(listener);
}

int JournalWriter::writesDone() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

int JournalWriter::writesFailed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

void JournalWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        // Tests pending_ and not stop_, so a record handed over just before the end is still
        // written on this pass.
        if (!pending_)
            return;  // stopping with nothing left to write
        std::vector<uint8_t> bytes = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // The write runs without the mutex, so submit() never waits for the disk; writeOnce and
        // claim() also take the mutex themselves and would deadlock if it were held here.
        lock.unlock();
        std::string error;
        const bool ok = writeOnce(bytes, error);
        lock.lock();
        busy_ = false;
        if (ok) {
            ++done_;
            failing_ = false;
        } else {
            ++failed_;
            // Of the results fail, fail, success, fail, the listener hears of the first and the
            // last.
            if (!failing_ && failureListener_) {
                failing_ = true;
                // Called as a copy with the mutex released, so the listener may call submit() or
                // path(), and setFailureListener may replace it meanwhile.
                const auto listener = failureListener_;
                lock.unlock();
                listener(error);
                lock.lock();
            }
            failing_ = true;
        }
        // A record that came in during the write keeps flush() waiting; the next pass writes it
        // and then wakes the waiters.
        if (!pending_)
            idle_.notify_all();
    }
}

// This program's own journal: a new name no one else uses, locked. Called on
// the writer's thread, the path set under the mutex.
bool JournalWriter::claim()
{
    std::string error;
    if (!makeFolder(folder_, error))
        return false;
    std::random_device device;
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[64];
        // Process 4242 gets game-4242- followed by 16 hexadecimal digits, then SUFFIX.
        std::snprintf(name, sizeof name, "/game-%d-%016llx", static_cast<int>(::getpid()),
                      static_cast<unsigned long long>(random()));
        const std::string path = folder_ + name + SUFFIX;
        // A lock file that exists but is held by no one would still be locked by tryLock, and this
        // program would then write over an ended program's journal.
        if (std::filesystem::exists(path + LOCK_SUFFIX))
            continue;
        const int fd = tryLock(path);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            path_ = path;
            lockFd_ = fd;
        }
        // Comes after path_ is set, as pruneOld uses it to leave this program's own journal out.
        pruneOld();
        return true;
    }
    return false;
}

void JournalWriter::pruneOld()
{
    // Ended programs' leftovers: temporary files of a write cut short, and
    // the locks of programs that ended before their first record.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string lock = e.path().string();
        if (!lock.ends_with(std::string(SUFFIX) + LOCK_SUFFIX))
            continue;
        const std::string journal = lock.substr(0, lock.size() - std::strlen(LOCK_SUFFIX));
        if (journal == path_ || journal == takenPath_)
            continue;
        const int fd = tryLock(journal);
        if (fd < 0)
            continue;
        // The descriptor proves that the owner has ended. Where a journal exists only the
        // temporaries go, and the loop below decides whether the journal stays.
        if (std::filesystem::exists(journal)) {
            removeLeftTemporaries(journal);
            ::close(fd);
        } else {
            removeJournal(journal, fd);
        }
    }
    int kept = 0;
    for (const Listed& j : journals(folder_)) {
        if (j.path == path_ || j.path == takenPath_)
            continue;
        const int fd = tryLock(j.path);
        if (fd < 0)
            continue;  // its program runs
        // Only ended programs' journals count: with ten of them and a limit of 8, the newest eight
        // stay and the other two are removed with their locks.
        if (++kept <= KEPT_JOURNALS) {
            ::close(fd);
            continue;
        }
        removeJournal(j.path, fd);
    }
}

bool JournalWriter::writeOnce(const std::vector<uint8_t>& bytes, std::string& error)
{
    if (writeAttempt(bytes, error))
        return true;
    // The state folder went away under the running program (removed by hand,
    // or by a cleaner), the journal's lock with it: a new journal is made in
    // a new folder, once, rather than every later record failing.
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = path_;
    }
    std::error_code ec;
    // With the lock file still there the failure has another cause, such as a full disk, and the
    // first error stands. An empty path means that claim() itself failed, so a second attempt is
    // not made.
    if (path.empty() || std::filesystem::exists(path + LOCK_SUFFIX, ec))
        return false;
    {
        std::lock_guard lock(mutex_);
        if (lockFd_ >= 0)
            ::close(lockFd_);
        lockFd_ = -1;
        // The empty path is what makes the next writeAttempt claim a new journal.
        path_.clear();
    }
    return writeAttempt(bytes, error);
}

bool JournalWriter::writeAttempt(const std::vector<uint8_t>& bytes, std::string& error)
{
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = path_;
    }
    if (path.empty()) {
        if (!claim()) {
            error = "cannot make a journal in " + folder_ + ": " + systemReason(errno);
            return false;
        }
        std::lock_guard lock(mutex_);
        path = path_;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // In the journal's own folder, because rename replaces a file in one step only within one file
    // system. mkstemp fills in the six X characters.
    std::string temp = folder + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + systemReason(errno);
        return false;
    }
    // Takes the error number as an argument because close and unlink may change errno before the
    // message is made.
    const auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + systemReason(err);
        return false;
    };
    size_t at = 0;
    // One call may write less than asked: of 100000 bytes, a first call that takes 65536 leaves
    // 34464 for the next.
    while (at < bytes.size()) {
        const long n = write_(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        // A call that writes nothing counts as a full disk, so the loop cannot go round forever.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        at += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the journal's name on
    // an incomplete file.
    if (::fsync(fd) != 0)
        return fail(errno);
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + systemReason(err);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + systemReason(err);
        return false;
    }
    // The rename itself reaches the disk with the folder's own flush.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed does not fail the write, as the new record is
    // already in place under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<Found> JournalWriter::takeNewest(const std::function<bool(const std::vector<uint8_t>&)>& accept)
{
    // Lets a waiting first record claim its journal, so that own is known before the search.
    flush();
    const std::string own = path();
    for (const Listed& j : journals(folder_)) {
        if (j.path == own || j.path == takenPath_)
            continue;
        const int fd = tryLock(j.path);
        if (fd < 0)
            continue;  // another running program's game
        Found found;
        found.path = j.path;
        // accept runs with the lock held, so no other program can take the journal while it is
        // judged.
        if (!readWhole(j.path, found.bytes) || !accept(found.bytes)) {
            ::close(fd);
            continue;
        }
        // One taken journal is held at a time; an earlier one not adopted is let go and can be
        // found again.
        if (takenLockFd_ >= 0)
            ::close(takenLockFd_);
        takenPath_ = j.path;
        takenLockFd_ = fd;
        return found;
    }
    return std::nullopt;
}

void JournalWriter::adopt(const Found& found)
{
    // Before the mutex, which flush() takes itself. Records already handed over thus go to the
    // former journal and not to the adopted one.
    flush();
    std::lock_guard lock(mutex_);
    // Ignores a Found that a later takeNewest has replaced, or one already adopted.
    if (found.path != takenPath_ || takenLockFd_ < 0)
        return;
    // The game this program had stays, as an ended program's: a later
    // 前回の続き can bring it back.
    if (lockFd_ >= 0)
        ::close(lockFd_);
    removeLeftTemporaries(takenPath_);
    path_ = takenPath_;
    lockFd_ = takenLockFd_;
    takenPath_.clear();
    // The descriptor now belongs to lockFd_; without this the destructor would close it twice.
    takenLockFd_ = -1;
}

}  // namespace journalfile
