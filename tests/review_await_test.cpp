/*
 * Tests the two places that decide a wait on a review request: begin_review_await, which reads the
 * status once and sets a completion handler if the operation has not ended, and that handler,
 * which goes by the status it is handed. Either can settle a request_outcome, from which
 * take_result gives the result or throws platform_failure. The tables script a fake_operation, run
 * one wait and compare the failure code along with the calls logged or the references left. The
 * last tests drive the handler and the outcome directly, for interface queries, release across
 * threads and repeated settling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_operation.hpp"
#include "fakes/fake_review_result.hpp"
#include "store/completion_handler.hpp"
#include "store/review_await.hpp"
#include "support/detached.hpp"

namespace rr {
namespace {

using fakes::fake_operation;
using fakes::fake_review_result;
using strings = std::vector<std::string>;

constexpr hresult e_fail = codes::e_fail;
constexpr hresult canceled_code = static_cast<hresult>(0x8013153B);
// What the handler settles with for the statuses started and 7, and for an error whose code is 0
// or 1. The first status read answers those same error codes with e_pointer, so the two tables
// expect different codes.
constexpr hresult invalid_operation_code = static_cast<hresult>(0x80131509);

// copy_from takes a reference of its own, so the fake's count rises from 1 to 2 and falls back
// when the request is dropped.
review_request share(fake_operation& operation) {
    return review_request::copy_from(&operation);
}

// What the await makes of a request: the result, or the code it fails with.
struct awaited {
    // Stays false when begin_review_await throws, because the assignment is never reached. A
    // failing GetResults therefore shows as false with a code, a canceled operation as true with a
    // code raised by take_result.
    bool settled_at_once = false;
    std::optional<hresult> failure;  // raised by begin or by take_result
    // Not an owned reference: the review_result it came from is gone when this is read, and the
    // caller's fake is what keeps the object alive.
    abi::IStoreRateAndReviewResult* result = nullptr;
};

// Takes the wait as far as it goes without a coroutine. take_result is called only on a settled
// outcome; otherwise the function returns with neither a result nor a failure.
awaited await_without_suspending(fake_operation& operation) {
    awaited a;
    try {
        auto outcome = begin_review_await(share(operation));
        a.settled_at_once = outcome->settled();
        if (!a.settled_at_once) return a;
        a.result = outcome->take_result().get();
    } catch (platform_failure const& f) {
        a.failure = f.code();
    }
    return a;
}

// The script runs before the wait begins, so the single get_Status sees the scripted state, and
// the call list shows which branch was taken. An operation that finishes inside put_Completed has
// its outcome settled before begin_review_await returns, so that row counts as settled at once
// although a handler was set.
TEST(ReviewAwait, FirstStatusReadDecidesWhetherToWait) {
    struct row {
        const char* name;
        std::function<void(fake_operation&)> script;
        bool settled_at_once;
        std::optional<hresult> failure;
        bool gives_result;
        strings calls;
    };
    const row rows[] = {
        {"completed with a result", [](fake_operation& o) { o.status = abi::async::completed; }, true, {}, true,
         {"QueryInterface IAsyncInfo", "get_Status", "GetResults"}},
        {"completed, read with S_FALSE",
         [](fake_operation& o) {
             o.status = abi::async::completed;
             // S_FALSE is a success code, so the status that came with it must still be used.
             o.status_hr = codes::s_false;
             o.results_hr = codes::s_false;
         },
         true, {}, true, {"QueryInterface IAsyncInfo", "get_Status", "GetResults"}},
        {"completed without a result",
         [](fake_operation& o) {
             o.status = abi::async::completed;
             // A null result still settles the outcome; e_pointer is raised later, by take_result,
             // which is why the row expects true.
             o.result = nullptr;
         },
         true, codes::e_pointer, false, {"QueryInterface IAsyncInfo", "get_Status", "GetResults"}},
        {"completed, GetResults fails",
         [](fake_operation& o) {
             o.status = abi::async::completed;
             o.results_hr = e_fail;
         },
         false, e_fail, false, {"QueryInterface IAsyncInfo", "get_Status", "GetResults"}},
        {"canceled", [](fake_operation& o) { o.status = abi::async::canceled; }, true, canceled_code, false,
         {"QueryInterface IAsyncInfo", "get_Status"}},
        {"error with its code",
         [](fake_operation& o) {
             o.status = abi::async::error;
             o.error_code = static_cast<hresult>(0x80070578);
         },
         true, static_cast<hresult>(0x80070578), false, {"QueryInterface IAsyncInfo", "get_Status", "get_ErrorCode"}},
        {"error without a failing code",
         [](fake_operation& o) {
             o.status = abi::async::error;
             // A code of 0 or above is no failure to pass on, so begin_review_await throws
             // e_pointer itself. The failing code in the row before settles the outcome instead.
             o.error_code = 0;
         },
         false, codes::e_pointer, false, {"QueryInterface IAsyncInfo", "get_Status", "get_ErrorCode"}},
        {"error with a positive code",
         [](fake_operation& o) {
             o.status = abi::async::error;
             o.error_code = 1;
         },
         false, codes::e_pointer, false, {"QueryInterface IAsyncInfo", "get_Status", "get_ErrorCode"}},
        {"error, ErrorCode read fails",
         [](fake_operation& o) {
             o.status = abi::async::error;
             o.error_code_hr = codes::ro_e_closed;
         },
         false, codes::ro_e_closed, false, {"QueryInterface IAsyncInfo", "get_Status", "get_ErrorCode"}},
        {"status read fails, its value unused",
         [](fake_operation& o) {
             // The value says completed although the read fails: if it were used, GetResults would
             // appear in the call list.
             o.status = abi::async::completed;
             o.status_hr = static_cast<hresult>(0x80000000);
         },
         false, static_cast<hresult>(0x80000000), false, {"QueryInterface IAsyncInfo", "get_Status"}},
        {"IAsyncInfo query fails with its code unchanged", [](fake_operation& o) { o.query_info_hr = codes::ro_e_closed; },
         false, codes::ro_e_closed, false, {"QueryInterface IAsyncInfo"}},
        {"still running", [](fake_operation&) {}, false, {}, false,
         {"QueryInterface IAsyncInfo", "get_Status", "put_Completed"}},
        {"an unknown status waits too", [](fake_operation& o) { o.status = 7; }, false, {}, false,
         {"QueryInterface IAsyncInfo", "get_Status", "put_Completed"}},
        {"negative status waits too", [](fake_operation& o) { o.status = -1; }, false, {}, false,
         {"QueryInterface IAsyncInfo", "get_Status", "put_Completed"}},
        {"setting the handler fails", [](fake_operation& o) { o.put_completed_hr = e_fail; }, false, e_fail, false,
         {"QueryInterface IAsyncInfo", "get_Status", "put_Completed"}},
        {"finished between the status read and put_Completed",
         [](fake_operation& o) { o.finish_inside_put = true; }, true, {}, true,
         {"QueryInterface IAsyncInfo", "get_Status", "put_Completed", "GetResults"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fake_review_result result;
        fake_operation operation;
        // Set before the script runs, since a row may replace it with null.
        operation.result = &result;
        r.script(operation);
        {
            const awaited a = await_without_suspending(operation);
            EXPECT_EQ(a.settled_at_once, r.settled_at_once);
            EXPECT_EQ(a.failure, r.failure);
            EXPECT_EQ(a.result != nullptr, r.gives_result);
        }
        EXPECT_EQ(operation.log.calls(), r.calls);
        // What the await took it gave back; the request keeps only its handler.
        EXPECT_EQ(operation.references, 1u);
        // The one reference left is the fake's own, also on the paths that threw.
        EXPECT_EQ(result.references, 1u);
    }
}

// The failure comes from begin_review_await itself, so there is no outcome to ask. Without the
// FAIL, a call that returned normally would pass unnoticed.
TEST(ReviewAwait, NoRequestObjectIsAFailureOfItsOwn) {
    try {
        begin_review_await(nullptr);
        FAIL() << "no failure";
    } catch (platform_failure const& f) {
        EXPECT_EQ(f.code(), codes::e_pointer);
    }
}

// Stands for the rest of the command body: registered on the outcome, it
// notes how many references the request holds when it is resumed.
struct continuation_of {
    request_outcome& outcome;
    // Never ready, so register_continuation is reached even for an outcome that has already
    // settled.
    bool await_ready() const noexcept { return false; }
    // The returned bool decides the suspension: true leaves the coroutine suspended, false lets it
    // go on at once.
    bool await_suspend(std::coroutine_handle<> body) const noexcept { return outcome.register_continuation(body); }
    void await_resume() const noexcept {}
};

// Waits on the outcome at the co_await and does the rest when resumed. The parameters are
// references, so the objects behind them must outlive that resumption; the caller completes the
// operation while its locals still exist.
testing_support::detached note_references_on_going_on(request_outcome& outcome, fake_operation& operation,
                                                      std::optional<std::uint32_t>& references) {
    co_await continuation_of{outcome};
    // Read inside the resumed body: a count taken after complete returned would hide a handler
    // that let go of the request too late.
    references = operation.references.load();
}

// Each row starts from an operation still running, so the handler is what settles the outcome. For
// "error with code 0" it is handed error, finds 0, which is no failure code, and settles with
// invalid_operation_code.
TEST(CompletionHandler, SettlesByTheStatusItIsHanded) {
    struct row {
        const char* name;
        abi::async_status handed;
        std::function<void(fake_operation&)> script;
        std::optional<hresult> failure;
    };
    const row rows[] = {
        {"completed", abi::async::completed, [](fake_operation&) {}, {}},
        {"completed, GetResults fails", abi::async::completed, [](fake_operation& o) { o.results_hr = e_fail; }, e_fail},
        {"completed without a result", abi::async::completed, [](fake_operation& o) { o.result = nullptr; },
         codes::e_pointer},
        {"canceled", abi::async::canceled, [](fake_operation&) {}, canceled_code},
        {"error with its code", abi::async::error, [](fake_operation& o) { o.error_code = static_cast<hresult>(0x80004005); },
         static_cast<hresult>(0x80004005)},
        {"error with code 0", abi::async::error, [](fake_operation& o) { o.error_code = 0; }, invalid_operation_code},
        {"error with S_FALSE", abi::async::error, [](fake_operation& o) { o.error_code = 1; }, invalid_operation_code},
        {"error, ErrorCode read fails", abi::async::error, [](fake_operation& o) { o.error_code_hr = e_fail; }, e_fail},
        {"error, no IAsyncInfo", abi::async::error, [](fake_operation& o) { o.query_info_hr = codes::e_nointerface; },
         codes::e_nointerface},
        {"started", abi::async::started, [](fake_operation&) {}, invalid_operation_code},
        {"unknown status 7", 7, [](fake_operation&) {}, invalid_operation_code},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fake_review_result result;
        fake_operation operation;
        operation.result = &result;
        const auto outcome = begin_review_await(share(operation));
        ASSERT_FALSE(outcome->settled());
        std::optional<std::uint32_t> references_on_going_on;
        note_references_on_going_on(*outcome, operation, references_on_going_on);
        // Run after begin_review_await, unlike in the table above: a query_info_hr set earlier
        // would make the await itself throw before any handler was set.
        r.script(operation);
        operation.complete(abi::async::completed, r.handed);
        ASSERT_TRUE(outcome->settled());
        // Once the body goes on it may end the process: by then the handler
        // holds nothing of the request.
        EXPECT_EQ(references_on_going_on, 1u);
        std::optional<hresult> failure;
        try {
            // On the failing rows take_result throws first, so the pointer is compared only when
            // there is a result.
            EXPECT_EQ(outcome->take_result().get(), &result);
        } catch (platform_failure const& f) {
            failure = f.code();
        }
        EXPECT_EQ(failure, r.failure);
        // The handler goes by what it is handed, never by the request's status.
        const auto calls = operation.log.calls();
        // The one read is that of begin_review_await, made before the handler was set.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "get_Status"), 1);
    }
}

// The local handle holds the only reference at first, so counts can be checked exactly: a
// successful query raises it to 2 and the Release after it answers 1.
TEST(CompletionHandler, AnswersOnlyItsOwnInterfaces) {
    auto outcome = std::make_shared<request_outcome>();
    auto handler = completion_handler::make(outcome);
    for (const auto& iid : {iids::AsyncOperationCompletedHandler_StoreRateAndReviewResult, iids::IUnknown,
                            iids::IAgileObject}) {
        void* object = nullptr;
        EXPECT_EQ(handler->QueryInterface(iid, &object), codes::s_ok);
        EXPECT_EQ(object, handler.get());
        EXPECT_EQ(handler->Release(), 1u);
    }
    for (const auto& iid : {iids::IInspectable, iids::IAsyncInfo, iids::IAsyncOperation_StoreRateAndReviewResult,
                            iids::IStoreRateAndReviewResult}) {
        // Not null to begin with, so that the check below proves a refused query clears the
        // out-value.
        void* object = &outcome;
        EXPECT_EQ(handler->QueryInterface(iid, &object), codes::e_nointerface);
        EXPECT_EQ(object, nullptr);
    }
    // Fails even for an interface the handler has. The AddRef that answers 2 next shows that no
    // reference was taken here.
    EXPECT_EQ(handler->QueryInterface(iids::IUnknown, nullptr), codes::e_pointer);
    EXPECT_EQ(handler->AddRef(), 2u);
    EXPECT_EQ(handler->Release(), 1u);
    // The handler shares the outcome and nothing else; its last release lets go of it.
    EXPECT_EQ(outcome.use_count(), 2);
    // Drops the last reference, which deletes the handler and its share of the outcome: the use
    // count falls from 2 to 1.
    handler.reset();
    EXPECT_EQ(outcome.use_count(), 1);
}

TEST(CompletionHandler, LastReleaseOnAnotherThreadComesAfterInvoke) {
    // The platform may drop its last reference on a thread other than the one
    // that ran Invoke. Only the count orders what Invoke did before the delete;
    // ThreadSanitizer reports a race here if the decrement does not.
    fake_operation operation;
    auto outcome = std::make_shared<request_outcome>();
    // detach gives up the handle without releasing, so this thread must return that reference
    // through Release itself.
    auto* const handler = completion_handler::make(outcome).detach();
    handler->AddRef();  // the completing thread's
    std::atomic<bool> released{false};
    std::thread completer([&] {
        handler->Invoke(&operation, abi::async::canceled);
        handler->Release();
        released.store(true, std::memory_order_relaxed);  // orders nothing by itself
    });
    // Bounds the wait: if the flag does not show within ten seconds, the loop ends and the Release
    // check below tells whether the order held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!released.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Comes before the join, which would itself order the two threads and leave the ordering by
    // the count untested.
    EXPECT_EQ(handler->Release(), 0u) << "the last release must be this thread's";
    completer.join();
    EXPECT_TRUE(outcome->settled());
    EXPECT_EQ(outcome.use_count(), 1);
}

// A settle call answers true if it decided the outcome and false if that was already done. Here
// e_fail comes first, so the later success and cancellation are refused.
TEST(RequestOutcome, SettlesOnceAndKeepsTheFirst) {
    fake_review_result result;
    request_outcome outcome;
    EXPECT_FALSE(outcome.settled());
    EXPECT_TRUE(outcome.settle_failed(e_fail));
    EXPECT_FALSE(outcome.settle_succeeded(review_result::copy_from(&result)));
    EXPECT_FALSE(outcome.settle_cancelled());
    EXPECT_TRUE(outcome.settled());
    try {
        outcome.take_result();
        FAIL() << "no failure";
    } catch (platform_failure const& f) {
        EXPECT_EQ(f.code(), e_fail);
    }
    // The losing settle did not keep its result either.
    EXPECT_EQ(result.references, 1u);
}

}  // namespace
}  // namespace rr
