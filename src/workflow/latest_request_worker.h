#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace pagimar {

// Runs jobs off the owner's thread, one at a time, for a stream of requests where only the
// newest one matters: a request made while a job runs waits for it and replaces any request
// already waiting. Everything but the job's own work happens on the owner's thread: the owner
// calls in there, and `post` brings each job's end back there.
//
// A job gets the stop token of its thread and looks at it where it can stop; Stop, Shutdown
// and the destructor ask it to stop and wait for its thread. What a job hands back reaches
// the owner only when the job was not stopped, no newer job started since and the worker is
// still there.
class LatestRequestWorker {
public:
    // What a finished job hands back; runs on the owner's thread.
    using Delivery = std::function<void()>;
    // The work of one request, on the worker's thread. It must not throw; it returns what the
    // owner then gets (nothing when there is nothing to hand back).
    using Job = std::function<Delivery(std::stop_token)>;
    // A request, made into its job on the owner's thread when its turn comes, so that it reads
    // the owner's state of that moment; an empty job when there is nothing left to do.
    using Maker = std::function<Job()>;
    // Runs a task on the owner's thread later; called from the worker's thread.
    using Post = std::function<void(std::function<void()>)>;

    explicit LatestRequestWorker(Post post);
    // Stops the job going and waits for its thread.
    ~LatestRequestWorker();
    LatestRequestWorker(const LatestRequestWorker&) = delete;
    LatestRequestWorker& operator=(const LatestRequestWorker&) = delete;

    // Asks for work: made into a job and started at once when no job runs; otherwise it waits
    // until the running job's end is handled, in place of any request waiting before it.
    void Request(Maker maker);
    // Forgets the request waiting, if any; the job going ends as it would.
    void DropWaiting() { waiting_.reset(); }
    // Stops the job going, if any, and waits for its thread: nothing it does is left running
    // when this returns, and its end is never handed to the owner. Returns whether work was
    // left undone (a job stopped before its end, or a request waiting); that work is forgotten.
    bool Stop();
    // Asks the job going, if any, to stop and returns at once, without waiting for its thread:
    // its end is never handed to the owner, and a request made after starts once that end
    // comes. For a job that may take long to reach a place where it looks at its stop token.
    void AskStop();
    // Stop, and no request starts anything after.
    void Shutdown();

    // A job started and its end is not handled yet.
    bool Running() const { return running_; }
    bool Waiting() const { return waiting_.has_value(); }
    // Jobs started since the worker was made.
    int JobsStarted() const { return jobsStarted_; }

private:
    void Start(const Maker& maker);
    void Ended(std::uint64_t generation, Delivery delivery);

    Post post_;
    bool running_ = false;
    bool shutDown_ = false;
    int jobsStarted_ = 0;
    // Numbers the jobs: a posted end that is not the running job's own is void.
    std::uint64_t generation_ = 0;
    std::optional<Maker> waiting_;
    std::jthread thread_;
    // Whether the worker is still there when a posted end comes to be handled.
    std::shared_ptr<LatestRequestWorker*> self_;
};

} // namespace pagimar
