// SPDX-License-Identifier: MIT
// The threads that share the work of a collection (batch, count) and the
// sharing itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Threads that share the work of a collection. They are started before the
// input is checked, so that they are up and running by the time the first
// puzzle is; between runs they wait.
class Crew {
public:
    explicit Crew(size_t helpers)
    {
        for (size_t t = 0; t < helpers; ++t) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones running share the work
            }
        }
    }

    ~Crew()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    size_t size() const { return threads_.size() + 1; }

    // Runs work(false) on every helper and work(true) on the calling thread,
    // and returns when all of them have returned.
    void run(const std::function<void(bool)>& work)
    {
        {
            const std::lock_guard lock(mutex_);
            work_ = &work;
            busy_ = threads_.size();
            ++round_;
        }
        wake_.notify_all();
        work(true);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

private:
    void serve()
    {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(bool)>* work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_)
                    return;
                seen = round_;
                work = work_;
            }
            (*work)(false);
            {
                const std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(bool)>* work_ = nullptr;
    uint64_t round_ = 0;
    size_t busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Runs each(i) for every i below count on the crew's threads, each thread
// taking the next small block until none is left; progress(done) runs on the
// calling thread as its blocks complete, and progress(count) at the end.
void shareOut(Crew& crew, size_t count, const std::function<void(size_t)>& each,
              const std::function<void(size_t)>& progress);
