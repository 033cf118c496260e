/*
 * Tests the handover between the thread that settles an outcome and the coroutine that awaits it,
 * first in fixed orders and then as a real race. The first test settles at a chosen point and
 * checks which thread the coroutine went on. The second runs the whole command against a platform
 * thread that completes each request once its handler is set. The fakes live on the stack of one
 * round, so the other threads must be done with them before the round ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "command/command_body.hpp"
#include "fakes/fake_operation.hpp"
#include "fakes/fake_review_result.hpp"
#include "fakes/fake_store.hpp"
#include "fakes/line_log.hpp"
#include "fakes/thread_pool_fake.hpp"
#include "store/review_await.hpp"
#include "support/detached.hpp"

namespace rr {
namespace {

// Where and how an awaiting coroutine went on.
struct resumption {
    // Set last, after the plain fields below, so a thread that sees true can also read them.
    std::atomic<bool> done{false};
    std::thread::id thread;
    // Kept only to compare addresses: the owning pointer returned by co_await is released at the
    // end of that expression.
    abi::IStoreRateAndReviewResult* result = nullptr;
    std::optional<hresult> failure;
};

// Lets a test act between the awaiter's check and its registration.
struct awaiter_with_gap {
    review_awaiter inner;
    std::function<void()> in_the_gap;

    bool await_ready() {
        const bool ready = inner.await_ready();
        // Runs only when the check found the outcome pending, so settling here makes the
        // registration that follows fail.
        if (!ready) in_the_gap();
        return ready;
    }
    bool await_suspend(std::coroutine_handle<> h) { return inner.await_suspend(h); }
    review_result await_resume() { return inner.await_resume(); }
};

using testing_support::detached;

// The awaiter is taken by value and so lives in the coroutine frame across the suspension; r is a
// reference and must outlive the coroutine.
detached await_once(awaiter_with_gap awaiter, resumption& r) {
    try {
        r.result = (co_await awaiter).get();
    } catch (platform_failure const& f) {
        r.failure = f.code();
    }
    r.thread = std::this_thread::get_id();
    r.done = true;
}

TEST(ReviewAwaiter, GoesOnWhereTheOutcomeWasSettled) {
    enum class when { before_check, in_the_gap, after_registration };
    struct row {
        const char* name;
        when settled;
        bool pool_refuses;
        // Counts accepted work only: the row where the pool refuses expects 0.
        int submitted;
        bool on_this_thread;
    };
    const row rows[] = {
        {"settled before the check: no suspension", when::before_check, false, 0, true},
        {"settled in the gap: the pool runs the rest", when::in_the_gap, false, 1, false},
        {"settled in the gap, pool refuses: runs on here", when::in_the_gap, true, 0, true},
        {"settled after registration: inline on the settling thread", when::after_registration, false, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fakes::fake_review_result result;
        fakes::thread_pool_fake pool;
        pool.refuse = r.pool_refuses;
        auto outcome = std::make_shared<request_outcome>();
        // Adds a reference for the outcome to own, because the fake stays on this stack frame and
        // is not given away.
        const auto settle = [&] { outcome->settle_succeeded(review_result::copy_from(&result)); };
        if (r.settled == when::before_check) settle();

        resumption resumed;
        await_once({review_awaiter(outcome, pool), [&] {
                        if (r.settled == when::in_the_gap) settle();
                    }},
                   resumed);
        std::thread::id settler = std::this_thread::get_id();
        if (r.settled == when::after_registration) {
            // Still false here shows that the coroutine did suspend and waits for the settling
            // thread.
            EXPECT_FALSE(resumed.done);
            std::thread platform([&] {
                settler = std::this_thread::get_id();
                settle();
            });
            platform.join();
        }
        // In the gap row the rest of the coroutine runs on the pool, so resumed is read only after
        // this join.
        pool.join();

        ASSERT_TRUE(resumed.done);
        EXPECT_EQ(resumed.result, &result);
        EXPECT_EQ(pool.submitted(), r.submitted);
        EXPECT_EQ(resumed.thread == std::this_thread::get_id(), r.on_this_thread);
        if (r.settled == when::after_registration) {
            EXPECT_EQ(resumed.thread, settler);
        }
    }
}

// The request completes on another thread at once, racing the body's check and
// registration. Whichever side wins, the body goes on exactly once and the one
// line and the exit code come out right.
TEST(ReviewAwaiter, CompletionRacingTheRegistrationResumesExactlyOnce) {
    using clock = std::chrono::steady_clock;
    // Bounded in time; CI gives the ThreadSanitizer run longer.
    const char* seconds = std::getenv("RATE_REVIEW_RACE_SECONDS");
    const auto deadline = clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 5);

    // One platform thread for all rounds, so that it reacts within nanoseconds,
    // not after a thread start.
    std::atomic<fakes::fake_operation*> pending{nullptr};
    std::atomic<int> jitter{0};
    std::atomic<bool> stop{false};
    std::thread::id platform_id;
    std::thread platform([&] {
        platform_id = std::this_thread::get_id();
        while (!stop.load(std::memory_order_acquire)) {
            fakes::fake_operation* request = pending.load(std::memory_order_acquire);
            // The request is published before the command starts, so this thread keeps polling
            // until the handler is in place.
            if (request == nullptr || !request->handler_set.load(std::memory_order_acquire)) continue;
            // A varying delay spreads the completion over the body's check and registration.
            for (std::atomic<int> spin = jitter.load(); spin.fetch_sub(1, std::memory_order_relaxed) > 0;) {
            }
            request->complete(abi::async::completed);
            // Cleared only after complete() has returned: the main thread waits for this null
            // before it lets the request go out of scope.
            pending.store(nullptr, std::memory_order_release);
        }
    });

    int inline_on_main = 0, on_pool = 0, in_handler = 0;
    // Stops at 100000 rounds or at the deadline, whichever comes first.
    for (int i = 0; i < 100000 && clock::now() < deadline; ++i) {
        fakes::fake_review_result result;
        result.status_reads = {{codes::s_ok, 2}};
        fakes::fake_operation request;
        request.result = &result;
        fakes::fake_store store;
        store.request = &request;
        fakes::line_log out;
        fakes::thread_pool_fake pool;
        const std::vector<std::wstring_view> arguments{L"7"};

        // Gives 0 to 31 empty spins, so round 35 waits for 3. It is stored before the request is
        // published, so the platform thread reads this round's value.
        jitter = i % 32;
        // Must come before run_command, since only the platform thread completes the request.
        pending.store(&request, std::memory_order_release);
        const std::int32_t exit_code = run_command(arguments, store, out, pool);
        while (pending.load(std::memory_order_acquire) != nullptr) std::this_thread::yield();
        pool.join();

        const auto lines = out.lines();
        ASSERT_EQ(lines.size(), 1u) << "round " << i;
        ASSERT_EQ(exit_code, 4) << "round " << i;
        // Only the round's own reference is left, so each one taken on the way was released once.
        ASSERT_EQ(result.references, 1u) << "round " << i;
        ASSERT_LE(pool.submitted(), 1) << "round " << i;
        // The thread that wrote the line shows who won. The main thread means no handover was
        // needed, the platform thread that the registration came first, and the pool that
        // completion fell into the gap. The counts are printed, not checked, as they depend on
        // timing.
        if (lines[0].thread == std::this_thread::get_id())
            ++inline_on_main;
        else if (lines[0].thread == platform_id)
            ++in_handler;
        else
            ++on_pool;
    }
    stop = true;
    platform.join();
    std::printf("race: %d inline, %d in the handler, %d on the pool\n", inline_on_main, in_handler, on_pool);
}

}  // namespace
}  // namespace rr
