#pragma once

// What the tests of the background workers share: a stand-in for the window's event loop and
// a gate that holds jobs.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>

namespace pagimar::test {

// Stands for the window's event loop: what a worker posts waits here until the test runs it,
// on the test's thread.
class PostedTasks {
public:
    void Post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();
    }
    // Waits for one posted task and runs it on the test's thread.
    bool RunOne(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); })) {
                return false;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }
    // Waits until a task is posted, without running it.
    bool AwaitPosted(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
    }
    // Tasks posted and not run yet.
    std::size_t Waiting() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

// Holds the jobs that pass it until the test opens it, or until their stop is asked.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // True when opened, false when stopped first.
    bool Pass(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        return changed_.wait(lock, stop, [this] { return open_; });
    }
    // Waits until `count` jobs have reached the gate in all.
    void AwaitArrivals(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
    int arrived_ = 0;
};

} // namespace pagimar::test
