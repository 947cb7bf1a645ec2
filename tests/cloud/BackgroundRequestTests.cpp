/*
 * Runs background requests against the local service, and detached threads on their own, and
 * checks when a handler runs, when a job's capture is destroyed and how a cancel flag ends the
 * job. The request tests hand the handler the only strong reference to a token and poll a weak
 * one, so its expiry marks the moment the job has let go of what it held. Only then do they read
 * the call counter or the reply that the handler writes. The thread tests poll an atomic flag
 * instead, 500 times 5 ms at most.
 */
#include "cloud/BackgroundRequest.h"
#include "cloud/DetachedThread.h"
#include "support/LocalService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <thread>

namespace
{
using namespace std::chrono_literals;

const juce::String kPath = "/v1/test/job";

// Something a job captures: it tells when the job's capture has been destroyed.
struct Sentinel
{
    // The only strong reference until start() moves it into the handler; a copy kept in the test
    // would stop watch from ever expiring.
    std::shared_ptr<int> token = std::make_shared<int> (0);
    // Initialised from token, so it has to be declared after it.
    std::weak_ptr<int> watch = token;

    // Expiry is tested before the time, so a capture that is already gone gives true even with a
    // timeout of 0.
    bool waitUntilReleased (int timeoutMs) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! watch.expired())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep (5);
        }

        return true;
    }
};

class BackgroundRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { service.reset(); }

    // calls and replyOut are captured by reference and as a pointer, so they have to outlive the
    // job; the tests wait for the sentinel before they read either.
    void start (CloudCancelFlag flag, Sentinel& sentinel, std::atomic<int>& calls, OX4Net::Reply* replyOut = nullptr)
    {
        OX4AccountClient::startBackgroundRequest (flag, false, service.endpoint().baseUrl() + kPath, {}, {}, service.endpoint(),
                                                  [&calls, replyOut, keep = std::move (sentinel.token)] (const OX4Net::Reply& reply) {
                                                      if (replyOut != nullptr)
                                                          *replyOut = reply;
                                                      ++calls;
                                                  });
    }

    LocalService& service = LocalService::shared();
};

TEST_F (BackgroundRequestTest, JobWithoutFlagRunsToTheEndAndCallsItsHandler)
{
    service.routeJson (kPath, jsonObject ({ { "status", "ok" } }));
    Sentinel sentinel;
    std::atomic<int> calls { 0 };
    OX4Net::Reply reply;
    start (nullptr, sentinel, calls, &reply);
    ASSERT_TRUE (sentinel.waitUntilReleased (10000));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (reply.failed, 0);
    EXPECT_EQ (service.takeRequests().size(), 1);
}

TEST_F (BackgroundRequestTest, FlagSetBeforeTheStartSendsNothingAndCallsNoHandler)
{
    service.routeJson (kPath, jsonObject ({ { "status", "ok" } }));
    auto flag = std::make_shared<std::atomic<bool>> (true);
    Sentinel sentinel;
    std::atomic<int> calls { 0 };
    start (flag, sentinel, calls);
    // A cancelled job has to release its capture too, otherwise this wait would run out.
    ASSERT_TRUE (sentinel.waitUntilReleased (10000));
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (service.takeRequests().isEmpty());
}

TEST_F (BackgroundRequestTest, FlagSetWhileTheExchangeRunsAbortsItWithoutCallingTheHandler)
{
    service.route (kPath, jsonObject ({ { "fault", "stall" }, { "seconds", 5 } }));
    auto flag = std::make_shared<std::atomic<bool>> (false);
    Sentinel sentinel;
    std::atomic<int> calls { 0 };
    start (flag, sentinel, calls);

    // Once the service has recorded the request, the exchange is under way, so the flag below
    // interrupts a running job and not one that has yet to start.
    while (service.takeRequests().isEmpty())
        juce::Thread::sleep (10);

    const auto setAt = juce::Time::getMillisecondCounter();
    flag->store (true);
    ASSERT_TRUE (sentinel.waitUntilReleased (10000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - setAt, 3000u);   // the stall would last 5 s
    EXPECT_EQ (calls, 0);
}

TEST (DetachedThread, RunsTheJobOnANamedThreadAndDestroysItsCaptureThere)
{
    // Starts as true, so the last check also fails if no destructor ever runs on the other thread.
    std::atomic<bool> sameThread { true };
    char name[32] = {};
    std::atomic<bool> done { false };
    const auto caller = std::this_thread::get_id();

    struct OnDestroy
    {
        std::atomic<bool>* flag;
        std::thread::id notOn;
        ~OnDestroy()
        {
            if (flag != nullptr)
                flag->store (std::this_thread::get_id() == notOn);
        }
    };
    // The temporary copied from here dies on the calling thread and stores true; the shared copy
    // stores false if it dies on another thread.
    auto marker = std::make_shared<OnDestroy> (OnDestroy { &sameThread, caller });

    // Moving marker makes the closure its last owner; a copy left in the test would be destroyed
    // on the calling thread.
    ASSERT_TRUE (runDetachedNamed ("OX4_Request", [&, m = std::move (marker)] {
        pthread_getname_np (pthread_self(), name, sizeof (name));
        done = true;
    }));

    for (int i = 0; i < 500 && ! done; ++i)
        juce::Thread::sleep (5);

    // done is set inside the job, before its closure is destroyed, so the thread gets a little
    // longer to release the capture.
    juce::Thread::sleep (50);
    EXPECT_TRUE (done);
    EXPECT_STREQ (name, "OX4_Request");
    EXPECT_FALSE (sameThread) << "the capture was destroyed on the calling thread";
}

TEST (DetachedThread, AnExceptionEscapingTheJobIsSwallowed)
{
    std::atomic<bool> after { false };
    // An exception that leaves a thread's start function ends the whole process, so merely
    // reaching the second job shows that it was caught.
    ASSERT_TRUE (runDetachedNamed ("OX4_Request", [] { throw std::runtime_error ("job failed"); }));
    ASSERT_TRUE (runDetachedNamed ("OX4_Request", [&] { after = true; }));

    for (int i = 0; i < 500 && ! after; ++i)
        juce::Thread::sleep (5);

    EXPECT_TRUE (after);
}
} // namespace
