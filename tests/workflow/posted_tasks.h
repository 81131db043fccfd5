#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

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

} // namespace pagimar::test
