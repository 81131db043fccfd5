/*
 * Finds out what a thread was doing while it failed to report in. The watched thread calls Beat();
 * a second thread polls the time since the last beat and, once that passes the threshold, sends
 * SIGPROF to the watched thread each round, so that the handler stores its stack as raw addresses.
 * Names are looked up only in Report(), away from the handler. Samples and stalls sit in file-wide
 * tables, since a signal handler gets no object; their counts only grow, so samplers in one
 * process share them.
 */
#include "stall_sampler.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fstream>
#include <link.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace pagimar::bench {

namespace {

// Frames are stored innermost first, so a deeper stack loses its outermost callers.
constexpr int kDepth = 64;
constexpr int kMaxSamples = 20000;
constexpr int kMaxStalls = 4096;

// `stall` is an index into g_stalls, `depth` the number of frames filled in.
struct Sample {
    int stall;
    int depth;
    void* frames[kDepth];
};

// What the scheduler says of the watched thread: on a processor, waiting for one, in all.
struct Schedule {
    std::int64_t cpuNs = 0;
    std::int64_t waitNs = 0;
};

// Times are nanoseconds of the steady clock. lengthNs stays 0 until the stall is closed, so
// Report() leaves an open one out for any reportMs above 0.
struct Stall {
    std::int64_t beatBefore = 0; // the last beat before it
    std::int64_t lengthNs = 0;   // to the first beat after it
    Schedule atStart;            // when the watcher saw it
    Schedule atEnd;              // when the watcher saw the beats back
    // seenNs and overNs go with the two scheduler readings: they bound the part of the stall that
    // those readings cover, which starts only after the threshold has passed.
    std::int64_t seenNs = 0;
    std::int64_t overNs = 0;
};

// The handler reaches only these: preallocated, written once a sample.
Sample g_samples[kMaxSamples];
std::atomic<int> g_sampleCount{0};
// The stall that samples are charged to; -1 while none is open, which makes the handler drop a
// signal that arrives late.
std::atomic<int> g_sampleStall{-1};
Stall g_stalls[kMaxStalls];
std::atomic<int> g_stallCount{0};
pid_t g_watchedTid = 0;

// Runs on the watched thread, in the middle of whatever it was doing, perhaps inside malloc or
// holding a lock. So it takes no lock and builds no strings.
void TakeSample(int) {
    const int stall = g_sampleStall.load();
    if (stall < 0) {
        return;
    }
    // The count goes on rising when the table is full, so it can exceed kMaxSamples; Report() cuts
    // it back before using it as a bound.
    const int slot = g_sampleCount.fetch_add(1);
    if (slot >= kMaxSamples) {
        return;
    }
    Sample& sample = g_samples[slot];
    sample.stall = stall;
    sample.depth = backtrace(sample.frames, kDepth);
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first two numbers of schedstat are the time on a processor and the time waiting for one,
// both in nanoseconds since the thread began, so only differences between two readings mean
// anything. If the file can't be read, both stay 0.
Schedule ReadSchedule() {
    Schedule schedule;
    std::ifstream in("/proc/self/task/" + std::to_string(g_watchedTid) + "/schedstat");
    in >> schedule.cpuNs >> schedule.waitNs;
    return schedule;
}

// __cxa_demangle returns memory from malloc, hence the deleter. A name that isn't a mangled C++
// one, such as a C function's, comes back unchanged.
std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// "QWidget::event(QEvent*)" becomes "QWidget::event", and "Less::operator()(int, int) const"
// becomes "Less::operator()". A name that begins with a bracket isn't cut there, as nothing would
// be left.
std::string Shorter(std::string name) {
    // Argument lists make the table unreadable; the name says enough ("operator()" keeps its
    // own brackets).
    std::size_t open = name.find('(');
    if (open != std::string::npos && name.compare(open, 2, "()") == 0 && open >= 8 &&
        name.compare(open - 8, 8, "operator") == 0) {
        open = name.find('(', open + 2);
    }
    if (open != std::string::npos && open > 0) {
        name.erase(open);
    }
    return name.size() > 90 ? name.substr(0, 87) + "..." : name;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is kept.
std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Names for code addresses: the exported symbol where there is one, else what addr2line finds
// in the module's own symbol table, else the module.
class Names {
public:
    // Either settles the name at once or queues the address under its module for Resolve().
    void Add(void* address) {
        if (names_.count(address) != 0) {
            return;
        }
        Dl_info info{};
        void* entry = nullptr;
        // RTLD_DL_SYMENT also asks for the symbol table entry, whose st_size the range check below
        // needs. A result of 0 means that the address is in no loaded module.
        if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || info.dli_fname == nullptr) {
            names_[address] = "?";
            return;
        }
        const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
        // dladdr names the nearest exported symbol below the address; it is the function only
        // when the address lies inside it.
        const auto into = reinterpret_cast<std::uintptr_t>(address) -
                          reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        if (info.dli_sname != nullptr && symbol != nullptr && into < symbol->st_size) {
            names_[address] =
                Shorter(Demangled(info.dli_sname)) + " [" + BaseName(info.dli_fname) + "]";
            return;
        }
        const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                            reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        // A return address points after the call: one byte back is the call itself.
        pending_[info.dli_fname].push_back({address, offset - 1});
    }

    // Must run after the last Add() and before Of(). It starts addr2line once per module with all
    // its addresses, as a process for each address would be slow.
    void Resolve() {
        for (const auto& [module, wanted] : pending_) {
            std::string command = "addr2line -f -C -e '" + module + "'";
            for (const auto& [address, offset] : wanted) {
                char hex[32];
                std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(offset));
                command += hex;
            }
            command += " 2>/dev/null";
            std::vector<std::string> lines;
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[4096];
                while (std::fgets(line, sizeof line, pipe) != nullptr) {
                    lines.emplace_back(line, strcspn(line, "\n"));
                }
                pclose(pipe);
            }
            const std::string base = BaseName(module);
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                const std::string& function = 2 * i < lines.size() ? lines[2 * i] : "??";
                names_[wanted[i].first] = function == "??" ? "(no symbol) [" + base + "]"
                                                           : Shorter(function) + " [" + base + "]";
            }
        }
        pending_.clear();
    }

    // Throws for an address that was not added and resolved first.
    const std::string& Of(void* address) const { return names_.at(address); }

private:
    std::map<void*, std::string> names_;
    std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> pending_;
};

// The frames of the handler and the signal's return trampoline come first.
constexpr int kOwnFrames = 2;

} // namespace

// The thread that constructs the sampler is the one watched.
StallSampler::StallSampler(int thresholdMs, int everyMs)
    : watched_(pthread_self()), thresholdNs_(thresholdMs * 1000000), everyMs_(everyMs) {
    // The kernel's thread id, which /proc uses; pthread_self() gives a different kind of handle.
    // It is set before the watcher starts, since ReadSchedule() runs there.
    g_watchedTid = static_cast<pid_t>(syscall(SYS_gettid));
    // The first backtrace loads the unwinder; a handler must not be the one to do that.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action {};
    action.sa_handler = TakeSample;
    // System calls that can be restarted then resume after a sample instead of failing with EINTR
    // in the watched program.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
    // Comes last: a SIGPROF sent before the handler was installed would end the process.
    watcher_ = std::thread([this] { Watch(); });
}

StallSampler::~StallSampler() {
    quit_ = true;
    watcher_.join();
    // Ignored rather than set back to the default, which would end the process if a signal came
    // after this.
    signal(SIGPROF, SIG_IGN);
}

void StallSampler::Beat() {
    lastBeat_ = Now();
}

void StallSampler::Start() {
    // A fresh beat before switching on; otherwise the time spent switched off would look like a
    // stall.
    lastBeat_ = Now();
    on_ = true;
}

// Opens no further stalls, but doesn't close one already open: the next beat or the end of the
// watcher does that.
void StallSampler::Stop() {
    on_ = false;
}

// With a threshold of 50 ms, polls every 5 ms and beats at 0 and 200 ms, the stall is opened at
// about 55 ms, sampled about every 5 ms until the beat, and recorded as 200 ms long.
void StallSampler::Watch() {
    int open = -1;
    while (!quit_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs_));
        const std::int64_t last = lastBeat_.load();
        const bool held = on_ && Now() - last > thresholdNs_;
        // Tested before `held`, so that a new stall found in the same round gets a record of its
        // own.
        if (open >= 0 && g_stalls[open].beatBefore != last) {
            // The beats came back: the stall is over.
            g_sampleStall = -1;
            g_stalls[open].lengthNs = last - g_stalls[open].beatBefore;
            g_stalls[open].atEnd = ReadSchedule();
            g_stalls[open].overNs = Now();
            open = -1;
        }
        if (!held) {
            continue;
        }
        if (open < 0) {
            // With the table full, later stalls are neither recorded nor sampled.
            if (g_stallCount >= kMaxStalls) {
                continue;
            }
            open = g_stallCount++;
            g_stalls[open].beatBefore = last;
            g_stalls[open].atStart = ReadSchedule();
            g_stalls[open].seenNs = Now();
            // Set once the record is filled in and before the first signal, which would otherwise
            // be dropped.
            g_sampleStall = open;
        }
        // Aimed at the one thread: a signal to the whole process could be handled on another,
        // whose stack says nothing of the stall.
        pthread_kill(watched_, SIGPROF);
    }
    // The sampler is going away in mid-stall; with no beat to end it, the length runs to now.
    if (open >= 0) {
        g_sampleStall = -1;
        g_stalls[open].lengthNs = Now() - g_stalls[open].beatBefore;
        g_stalls[open].atEnd = ReadSchedule();
        g_stalls[open].overNs = Now();
    }
}

void StallSampler::Report(std::FILE* out, int reportMs) const {
    const int stalls = g_stallCount.load();
    const int samples = std::min(g_sampleCount.load(), kMaxSamples);
    std::set<int> chosen;
    int longest = -1;
    for (int i = 0; i < stalls; ++i) {
        if (g_stalls[i].lengthNs >= reportMs * 1000000LL) {
            chosen.insert(i);
        }
        if (longest < 0 || g_stalls[i].lengthNs > g_stalls[longest].lengthNs) {
            longest = i;
        }
    }
    std::fprintf(out, "stall profile: %d stalls over %d ms, %zu of them at least %d ms\n", stalls,
                 thresholdNs_ / 1000000, chosen.size(), reportMs);
    if (chosen.empty()) {
        return;
    }
    // The scheduler's side of the longest few: working, waiting for a processor, or asleep.
    std::vector<int> longestFirst(chosen.begin(), chosen.end());
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](int a, int b) { return g_stalls[a].lengthNs > g_stalls[b].lengthNs; });
    longestFirst.resize(std::min<std::size_t>(longestFirst.size(), 5));
    for (const int i : longestFirst) {
        const Stall& stall = g_stalls[i];
        const double length = stall.lengthNs / 1e6;
        const double watched = (stall.overNs - stall.seenNs) / 1e6;
        // These differences cover the watched part, not the full length. Of 150 ms watched, 90
        // running and 10 waiting leave 50 asleep. The clocks are read at slightly different
        // moments, so the rest is kept from going below 0.
        const double cpu = (stall.atEnd.cpuNs - stall.atStart.cpuNs) / 1e6;
        const double wait = (stall.atEnd.waitNs - stall.atStart.waitNs) / 1e6;
        std::fprintf(out,
                     "stall profile:   %.0f ms; of the %.0f ms watched, the window's thread ran "
                     "%.0f ms, waited for a processor %.0f ms, slept %.0f ms\n",
                     length, watched, cpu, wait, std::max(0.0, watched - cpu - wait));
    }

    Names names;
    for (int s = 0; s < samples; ++s) {
        const Sample& sample = g_samples[s];
        if (chosen.count(sample.stall) != 0) {
            // Only frames of the chosen stalls are looked up; the loops below must ask for no
            // others.
            for (int f = kOwnFrames; f < sample.depth; ++f) {
                names.Add(sample.frames[f]);
            }
        }
    }
    names.Resolve();

    // Per function: the samples it was running in (self) and those it was on the stack of.
    std::map<std::string, int> self;
    std::map<std::string, int> inclusive;
    int taken = 0;
    for (int s = 0; s < samples; ++s) {
        const Sample& sample = g_samples[s];
        if (chosen.count(sample.stall) == 0 || sample.depth <= kOwnFrames) {
            continue;
        }
        ++taken;
        ++self[names.Of(sample.frames[kOwnFrames])];
        // A set, so a recursive function counts once a sample and its share can't pass 100 %.
        std::set<std::string> seen;
        for (int f = kOwnFrames; f < sample.depth; ++f) {
            seen.insert(names.Of(sample.frames[f]));
        }
        for (const std::string& name : seen) {
            ++inclusive[name];
        }
    }
    auto print = [&](const char* title, const std::map<std::string, int>& counts, int rows) {
        std::vector<std::pair<int, std::string>> sorted;
        for (const auto& [name, count] : counts) {
            sorted.emplace_back(count, name);
        }
        // Sorting through reverse iterators puts the largest count first.
        std::sort(sorted.rbegin(), sorted.rend());
        std::fprintf(out, "stall profile: %s (of %d samples)\n", title, taken);
        for (int i = 0; i < rows && i < static_cast<int>(sorted.size()); ++i) {
            std::fprintf(out, "stall profile:   %5.1f %%  %s\n", 100.0 * sorted[i].first / taken,
                         sorted[i].second.c_str());
        }
    };
    print("running in", self, 12);
    print("on the stack", inclusive, 30);

    // One whole stack of the longest stall, its middle sample.
    std::vector<int> ofLongest;
    for (int s = 0; s < samples; ++s) {
        if (g_samples[s].stall == longest) {
            ofLongest.push_back(s);
        }
    }
    // The longest stall may have no samples, for instance when the sample table was already full.
    if (!ofLongest.empty() && chosen.count(longest) != 0) {
        const Sample& sample = g_samples[ofLongest[ofLongest.size() / 2]];
        std::fprintf(out, "stall profile: a stack in the longest stall (%.0f ms):\n",
                     g_stalls[longest].lengthNs / 1e6);
        for (int f = kOwnFrames; f < sample.depth; ++f) {
            std::fprintf(out, "stall profile:     %s\n", names.Of(sample.frames[f]).c_str());
        }
    }
}

} // namespace pagimar::bench
