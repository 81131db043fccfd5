#include "workflow/latest_request_worker.h"

#include <utility>

namespace pagimar {

LatestRequestWorker::LatestRequestWorker(Post post)
    : post_(std::move(post)), self_(std::make_shared<LatestRequestWorker*>(this)) {}

LatestRequestWorker::~LatestRequestWorker() {
    Shutdown();
    self_.reset();
}

void LatestRequestWorker::Request(Maker maker) {
    if (shutDown_ || !maker) {
        return;
    }
    if (running_) {
        waiting_ = std::move(maker);
        return;
    }
    // Anything still waiting is older than this.
    waiting_.reset();
    Start(maker);
}

bool LatestRequestWorker::Stop() {
    const bool undone = running_ || waiting_;
    waiting_.reset();
    if (running_) {
        thread_.request_stop();
        thread_.join();
        running_ = false;
        // The end the stopped job may have posted is no longer the running job's.
        ++generation_;
    }
    return undone;
}

void LatestRequestWorker::AskStop() {
    waiting_.reset();
    if (running_) {
        thread_.request_stop();
    }
}

void LatestRequestWorker::Shutdown() {
    shutDown_ = true;
    (void)Stop();
}

void LatestRequestWorker::Start(const Maker& maker) {
    Job job = maker();
    if (!job) {
        return;
    }
    // The last job's thread has ended by now (its end was handled, or it was stopped).
    if (thread_.joinable()) {
        thread_.join();
    }
    const std::uint64_t generation = ++generation_;
    // The thread owns copies of all it uses, so it never reaches into the worker.
    thread_ = std::jthread([job = std::move(job), post = post_,
                            self = std::weak_ptr<LatestRequestWorker*>(self_),
                            generation](std::stop_token stop) {
        Delivery delivery = job(stop);
        if (stop.stop_requested()) {
            delivery = nullptr; // stopped: whatever it made is not the owner's to see
        }
        post([self, generation, delivery = std::move(delivery)]() mutable {
            if (std::shared_ptr<LatestRequestWorker*> alive = self.lock()) {
                (*alive)->Ended(generation, std::move(delivery));
            }
        });
    });
    running_ = true;
    ++jobsStarted_;
}

void LatestRequestWorker::Ended(std::uint64_t generation, Delivery delivery) {
    if (generation != generation_ || !running_) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    running_ = false;
    // A job asked to stop after it had posted its end: what it made is void all the same.
    if (delivery && !thread_.get_stop_token().stop_requested()) {
        delivery();
    }
    // The delivery may have asked for work itself; that request is the newest.
    if (!running_ && waiting_) {
        Maker next = std::move(*waiting_);
        waiting_.reset();
        Start(next);
    }
}

} // namespace pagimar
