// The worker behind the live preview and the contrast measure: one job at a time off the
// owner's thread, only the newest waiting request kept, stopped jobs never heard from, and
// every result handed back on the owner's thread.
#include "worker_test_support.h"
#include "workflow/latest_request_worker.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace pagimar {
namespace {

using test::Gate;
using test::PostedTasks;
using Job = LatestRequestWorker::Job;
using Delivery = LatestRequestWorker::Delivery;

class LatestRequestWorkerTest : public ::testing::Test {
protected:
    PostedTasks posted;
    Gate gate;
    // Each delivery, in order, as the owner's thread received it.
    std::vector<std::string> delivered;
    // The request each job was made from, in the order they were made.
    std::vector<std::string> made;
    std::atomic<int> stoppedJobs = 0;
    std::atomic<int> jobsReturned = 0;
    const std::thread::id owner = std::this_thread::get_id();

    std::unique_ptr<LatestRequestWorker> MakeWorker() {
        return std::make_unique<LatestRequestWorker>(
            [this](std::function<void()> task) { posted.Post(std::move(task)); });
    }

    // A request named `name`: its job waits at the gate when `gated`, and hands back its name
    // and whether it ran off the owner's thread.
    LatestRequestWorker::Maker Named(std::string name, bool gated = false) {
        return [this, name, gated]() -> Job {
            EXPECT_EQ(std::this_thread::get_id(), owner) << "requests are made on the owner's";
            made.push_back(name);
            return [this, name, gated](std::stop_token stop) -> Delivery {
                const bool offThread = std::this_thread::get_id() != owner;
                if (gated && !gate.Pass(stop)) {
                    ++stoppedJobs;
                }
                ++jobsReturned;
                return [this, name, offThread] {
                    EXPECT_TRUE(offThread) << name << " ran on the owner's thread";
                    EXPECT_EQ(std::this_thread::get_id(), owner) << "delivered off the owner's";
                    delivered.push_back(name);
                };
            };
        };
    }
};

// ---- results and the latest request ----

TEST_F(LatestRequestWorkerTest, AResultArrivesThroughThePostFunction) {
    auto worker = MakeWorker();
    EXPECT_FALSE(worker->Running());
    worker->Request(Named("a"));
    EXPECT_TRUE(worker->Running()) << "a request to a free worker starts at once";
    EXPECT_EQ(worker->JobsStarted(), 1);
    EXPECT_TRUE(delivered.empty()) << "nothing is delivered but through a posted task";

    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(worker->Running());
    EXPECT_EQ(posted.Waiting(), 0u);
}

TEST_F(LatestRequestWorkerTest, RequestsMadeWhileOneRunsLeaveOnlyTheLast) {
    auto worker = MakeWorker();
    worker->Request(Named("first", true));
    for (const char* name : {"b", "c", "d", "last"}) {
        worker->Request(Named(name));
        EXPECT_TRUE(worker->Waiting());
    }
    EXPECT_EQ(worker->JobsStarted(), 1) << "one job at a time";
    EXPECT_EQ(made, (std::vector<std::string>{"first"})) << "a waiting request is made late";

    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(worker->JobsStarted(), 2) << "the waiting request starts once the end is handled";
    ASSERT_TRUE(posted.RunOne());
    EXPECT_FALSE(worker->Running());
    EXPECT_FALSE(worker->Waiting());
    EXPECT_EQ(posted.Waiting(), 0u);
    EXPECT_EQ(made, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "last"}));
}

TEST_F(LatestRequestWorkerTest, ARequestIsMadeFromTheOwnersStateWhenItsTurnComes) {
    auto worker = MakeWorker();
    std::string state = "old";
    worker->Request(Named("first", true));
    worker->Request([&]() -> Job {
        const std::string seen = state;
        return [this, seen](std::stop_token) -> Delivery {
            return [this, seen] { delivered.push_back(seen); };
        };
    });
    state = "new";
    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "new"}));
}

TEST_F(LatestRequestWorkerTest, ARequestWithNothingToDoStartsNothing) {
    auto worker = MakeWorker();
    worker->Request([] { return Job(); });
    EXPECT_FALSE(worker->Running());
    EXPECT_EQ(worker->JobsStarted(), 0);

    // Nor when its turn comes after a job: the worker is free again.
    worker->Request(Named("a", true));
    worker->Request([] { return Job(); });
    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_FALSE(worker->Running());
    EXPECT_EQ(worker->JobsStarted(), 1);
    EXPECT_EQ(posted.Waiting(), 0u);
}

TEST_F(LatestRequestWorkerTest, ARequestMadeByADeliveryIsNewerThanTheOneWaiting) {
    auto worker = MakeWorker();
    worker->Request([this, &worker]() -> Job {
        made.push_back("first");
        return [this, &worker](std::stop_token stop) -> Delivery {
            (void)gate.Pass(stop);
            return [this, &worker] {
                delivered.push_back("first");
                worker->Request(Named("from the delivery"));
            };
        };
    });
    worker->Request(Named("waiting"));
    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(worker->JobsStarted(), 2);
    ASSERT_TRUE(posted.RunOne());
    EXPECT_FALSE(worker->Running());
    EXPECT_EQ(made, (std::vector<std::string>{"first", "from the delivery"}));
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "from the delivery"}));
}

TEST_F(LatestRequestWorkerTest, DroppingTheWaitingRequestLetsTheRunningJobEnd) {
    auto worker = MakeWorker();
    worker->Request(Named("running", true));
    worker->Request(Named("waiting"));
    worker->DropWaiting();
    EXPECT_FALSE(worker->Waiting());
    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"running"}));
    EXPECT_FALSE(worker->Running());
    EXPECT_EQ(worker->JobsStarted(), 1);
}

// ---- stopping ----

TEST_F(LatestRequestWorkerTest, StopWaitsForTheJobAndItsResultIsNotDelivered) {
    auto worker = MakeWorker();
    EXPECT_FALSE(worker->Stop()) << "nothing to stop";
    worker->Request(Named("stopped", true));
    worker->Request(Named("waiting"));
    gate.AwaitArrivals(1);

    EXPECT_TRUE(worker->Stop()) << "a job and a waiting request were left undone";
    EXPECT_EQ(jobsReturned, 1) << "Stop returned before the job's thread ended";
    EXPECT_EQ(stoppedJobs, 1) << "the job was asked to stop through its token";
    EXPECT_FALSE(worker->Running());
    EXPECT_FALSE(worker->Waiting());
    // The stopped job's end was posted; handling it delivers nothing and starts nothing.
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(made, (std::vector<std::string>{"stopped"}));
    EXPECT_EQ(worker->JobsStarted(), 1);

    // The worker goes on with the next request.
    gate.Open();
    worker->Request(Named("next"));
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"next"}));
}

TEST_F(LatestRequestWorkerTest, AJobStoppedAfterItsEndWasPostedIsNotDelivered) {
    auto worker = MakeWorker();
    worker->Request(Named("finished"));
    // Its end is on its way to the owner, not handled yet: the job still counts as running.
    ASSERT_TRUE(posted.AwaitPosted());
    EXPECT_TRUE(worker->Running());
    EXPECT_TRUE(worker->Stop());
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty()) << "a newer state than the job's was asked for";
}

TEST_F(LatestRequestWorkerTest, TheEndOfAStoppedJobIsNotTakenForTheNextJobsEnd) {
    auto worker = MakeWorker();
    worker->Request(Named("finished"));
    ASSERT_TRUE(posted.AwaitPosted());
    EXPECT_TRUE(worker->Stop());
    // A newer job starts before the stopped one's end is handled.
    worker->Request(Named("newer", true));
    gate.AwaitArrivals(1);
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(worker->Running()) << "the newer job is still going";

    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"newer"}));
    EXPECT_FALSE(worker->Running());
}

TEST_F(LatestRequestWorkerTest, DestroyingTheWorkerStopsAndJoinsTheRunningJob) {
    auto worker = MakeWorker();
    worker->Request(Named("running", true));
    worker->Request(Named("waiting"));
    gate.AwaitArrivals(1);

    worker.reset();
    EXPECT_EQ(jobsReturned, 1) << "the destructor returned before the job's thread ended";
    EXPECT_EQ(stoppedJobs, 1);
    // What the job posted finds the worker gone and does nothing.
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(made, (std::vector<std::string>{"running"}));
}

TEST_F(LatestRequestWorkerTest, AnEndHandledAfterTheWorkerWentDeliversNothing) {
    auto worker = MakeWorker();
    worker->Request(Named("done"));
    ASSERT_TRUE(posted.AwaitPosted());
    worker.reset();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
}

// ---- a stop asked without waiting ----

// A job that looks at its stop token only now and then: AskStop returns while it still runs;
// its end is void when it comes, and a request made meanwhile starts only then.
TEST_F(LatestRequestWorkerTest, AskStopReturnsAtOnceAndTheNextRequestWaitsForTheEnd) {
    auto worker = MakeWorker();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker->Request([this, released]() -> Job {
        made.push_back("slow");
        return [this, released](std::stop_token) -> Delivery {
            released.wait(); // deaf to its stop token here
            return [this] { delivered.push_back("slow"); };
        };
    });
    worker->AskStop();
    EXPECT_TRUE(worker->Running()) << "AskStop does not wait for the job";
    worker->Request(Named("next"));
    EXPECT_TRUE(worker->Waiting());
    EXPECT_EQ(worker->JobsStarted(), 1);

    release.set_value();
    ASSERT_TRUE(posted.RunOne()); // the stopped job's end: void, and "next" starts
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(worker->JobsStarted(), 2);
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(delivered, (std::vector<std::string>{"next"}));
    EXPECT_EQ(made, (std::vector<std::string>{"slow", "next"}));
}

// The job had made its result and posted its end before AskStop: that end delivers nothing.
TEST_F(LatestRequestWorkerTest, AskStopAfterTheEndWasPostedDeliversNothing) {
    auto worker = MakeWorker();
    worker->Request(Named("done"));
    ASSERT_TRUE(posted.AwaitPosted());
    worker->AskStop();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(worker->Running());
}

TEST_F(LatestRequestWorkerTest, AfterShutdownNoRequestStartsAJob) {
    auto worker = MakeWorker();
    worker->Request(Named("running", true));
    gate.AwaitArrivals(1);
    worker->Shutdown();
    EXPECT_EQ(stoppedJobs, 1);
    EXPECT_FALSE(worker->Running());

    worker->Request(Named("too late"));
    EXPECT_FALSE(worker->Running());
    EXPECT_FALSE(worker->Waiting());
    EXPECT_EQ(worker->JobsStarted(), 1);
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(made, (std::vector<std::string>{"running"}));
}

} // namespace
} // namespace pagimar
