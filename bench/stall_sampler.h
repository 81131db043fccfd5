#pragma once

// Where the window's thread is while its event loop is held. The thread that makes the sampler
// must call Beat() from a short timer; a watcher thread sees when no beat came for longer than
// the threshold and then interrupts that thread every couple of milliseconds with a signal whose
// handler keeps the thread's stack. Report() names, for the stalls at least `reportMs` long,
// the functions the thread was in and how often, and the stack seen most in the longest one.
//
// A profile of the held moments only: the samples of a thread that runs freely are not taken.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace pagimar::bench {

class StallSampler {
public:
    explicit StallSampler(int thresholdMs = 16, int everyMs = 2);
    ~StallSampler();
    StallSampler(const StallSampler&) = delete;
    StallSampler& operator=(const StallSampler&) = delete;

    // From the watched thread, on every tick of its timer.
    void Beat();
    // Samples only between Start and Stop (the beats say nothing while the timer is off).
    void Start();
    void Stop();

    // Prints the profile of the stalls at least `reportMs` long to `out`.
    void Report(std::FILE* out, int reportMs) const;

private:
    void Watch();

    pthread_t watched_;
    int thresholdNs_;
    int everyMs_;
    std::atomic<bool> on_{false};
    std::atomic<bool> quit_{false};
    std::atomic<std::int64_t> lastBeat_{0};
    std::thread watcher_;
};

} // namespace pagimar::bench
