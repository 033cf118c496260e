/*
 * Runs the command body against a fake store, request, output and pool, and checks the lines it
 * writes, its exit code and the thread it runs on. A fixture wires the fakes together; a test then
 * sets how the request ends or which call fails, and goes through start() or run_command().
 * start() hands back the task even while the body is suspended, so a test can complete the request
 * afterwards. run_command() returns only once the body has ended, so a pending request has to be
 * completed from another thread.
 */
#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command/command_body.hpp"
#include "fakes/fake_operation.hpp"
#include "fakes/fake_review_result.hpp"
#include "fakes/fake_store.hpp"
#include "fakes/line_log.hpp"
#include "fakes/thread_pool_fake.hpp"

namespace rr {
namespace {

using strings = std::vector<std::string>;

const std::string invalid_line = R"({"success":false,"error":"INVALID_WINDOW_HANDLE"})";
const std::string succeeded_line = R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})";

// The code is printed as a signed decimal: e_fail, 0x80004005, appears as -2147467259.
std::string failure_line(hresult code) {
    return R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":)" + std::to_string(code) + "}";
}

// The fakes are joined by pointers into the fixture itself, so a copy would still use the
// original's request and result. Left as constructed, the request is pending and the argument
// valid.
struct body_fixture {
    fakes::fake_review_result result;
    fakes::fake_operation request;
    fakes::fake_store store;
    fakes::line_log out;
    fakes::thread_pool_fake pool;
    std::vector<std::wstring_view> arguments{L"12345"};

    body_fixture() {
        result.was_updated = {codes::s_ok, 1};
        request.result = &result;
        store.request = &request;
    }

    // The suspended body keeps a reference to the pool, so the fixture must outlive the task.
    // Declaring it before the task ensures that.
    body_task start() { return start_command_body(arguments, store, out, pool); }
};

TEST(CommandBody, InvalidArgumentFinishesAtOnceWithoutTheStore) {
    body_fixture f;
    f.arguments = {L"0"};
    const body_task task = f.start();
    // Finished before anyone looks: the main thread never waits.
    ASSERT_TRUE(task.finished_with_exit_code());
    EXPECT_EQ(task.result(), 2);
    EXPECT_EQ(f.out.texts(), strings{invalid_line});
    EXPECT_EQ(f.store.starts, 0);
}

TEST(CommandBody, StoreFailureFinishesAtOnceOnTheCallingThread) {
    body_fixture f;
    // 0x80040154 is 2147746132 unsigned; less 4294967296 it becomes the -2147221164 expected
    // below.
    f.store.failure = static_cast<hresult>(0x80040154);
    const body_task task = f.start();
    ASSERT_TRUE(task.finished_with_exit_code());
    EXPECT_EQ(task.result(), 1);
    ASSERT_EQ(f.out.lines().size(), 1u);
    EXPECT_EQ(f.out.lines()[0].text, failure_line(-2147221164));
    EXPECT_EQ(f.out.lines()[0].thread, std::this_thread::get_id());
}

TEST(CommandBody, FailureOfAnyKindEndsInTheFailureLine) {
    struct row {
        const char* name;
        std::exception_ptr thrown;
        hresult code;
    };
    // Only a platform_failure carries its own code. bad_alloc becomes e_outofmemory, and other
    // exceptions, even a plain int, become e_fail.
    const row rows[] = {
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), static_cast<hresult>(0x8007000E)},
        {"a standard exception", std::make_exception_ptr(std::runtime_error("x")), codes::e_fail},
        {"not an exception class at all", std::make_exception_ptr(42), codes::e_fail},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        body_fixture f;
        f.store.thrown = r.thrown;
        EXPECT_EQ(run_command(f.arguments, f.store, f.out, f.pool), 1);
        EXPECT_EQ(f.out.texts(), strings{failure_line(r.code)});
    }
}

TEST(CommandBody, PassesTheHandleOnUnchanged) {
    body_fixture f;
    // The blanks are dropped, and the lowest 64-bit value must reach the store with its sign
    // intact.
    f.arguments = {L" -9223372036854775808 "};
    f.request.status = abi::async::completed;
    EXPECT_EQ(f.start().result(), 0);
    EXPECT_EQ(f.store.owner_window, INT64_MIN);
}

// Either way the outcome is settled before the body awaits it: from the status read, or by the
// handler called within put_Completed. await_ready() is then true, so no continuation is
// registered and the pool stays unused.
TEST(CommandBody, RequestAlreadyFinishedRunsThroughWithoutSuspending) {
    for (const bool inside_put : {false, true}) {
        SCOPED_TRACE(inside_put ? "finished inside put_Completed" : "finished before the status read");
        body_fixture f;
        if (inside_put)
            f.request.finish_inside_put = true;
        else
            f.request.status = abi::async::completed;
        const body_task task = f.start();
        ASSERT_TRUE(task.finished_with_exit_code());
        EXPECT_EQ(task.result(), 0);
        ASSERT_EQ(f.out.lines().size(), 1u);
        EXPECT_EQ(f.out.lines()[0].text, succeeded_line);
        EXPECT_EQ(f.out.lines()[0].thread, std::this_thread::get_id());
        EXPECT_EQ(f.pool.submitted(), 0);
    }
}

TEST(CommandBody, PendingRequestResumesInsideTheHandlerOnTheCompletingThread) {
    struct row {
        const char* name;
        abi::async_status final;
        std::int32_t status;
        std::string line;
        std::int32_t exit_code;
    };
    const row rows[] = {
        {"completed, NetworkError", abi::async::completed, 2,
         R"({"success":false,"status":"NetworkError","wasUpdated":true,"error":null})", 4},
        {"completed, Succeeded", abi::async::completed, 0, succeeded_line, 0},
        {"canceled", abi::async::canceled, 0, failure_line(-2146233029), 1},
        {"error", abi::async::error, 0, failure_line(-2147023496), 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        body_fixture f;
        f.result.status_reads = {{codes::s_ok, r.status}};
        // Set for each row, but only the error row prints it: 0x80070578 is -2147023496. The
        // canceled row expects operation_canceled instead, 0x8013153B or -2146233029.
        f.request.error_code = static_cast<hresult>(0x80070578);
        // Once start() returns with the body unfinished, its continuation is registered, so
        // complete() has to resume it on the platform thread and the pool gets nothing.
        const body_task task = f.start();
        ASSERT_FALSE(task.finished());
        ASSERT_TRUE(f.request.has_handler());
        EXPECT_TRUE(f.out.lines().empty());

        std::thread::id completer;
        std::size_t lines_when_invoke_returned = 0;
        std::thread platform([&] {
            completer = std::this_thread::get_id();
            f.request.complete(r.final);
            lines_when_invoke_returned = f.out.lines().size();
        });
        // The body finishes inside complete(), so wait() can return before that call does. The
        // join ensures lines_when_invoke_returned is written before it is read.
        task.wait();
        platform.join();

        EXPECT_EQ(task.result(), r.exit_code);
        ASSERT_EQ(f.out.lines().size(), 1u);
        EXPECT_EQ(f.out.lines()[0].text, r.line);
        EXPECT_EQ(f.out.lines()[0].thread, completer);
        EXPECT_EQ(lines_when_invoke_returned, 1u) << "the line is out before the handler returns";
        EXPECT_EQ(f.pool.submitted(), 0);
    }
}

TEST(CommandBody, ThirdStatusReadFailingAddsTheFailureLine) {
    body_fixture f;
    f.request.status = abi::async::completed;
    // The third read comes after the success line is out. Its failure cannot take that line back,
    // so a second line follows and the exit code is 1.
    f.result.status_reads = {{codes::s_ok, 0}, {codes::s_ok, 0}, {codes::e_fail, 0}};
    EXPECT_EQ(f.start().result(), 1);
    EXPECT_EQ(f.out.texts(), (strings{succeeded_line, failure_line(codes::e_fail)}));
}

TEST(CommandBody, FailedSuccessLineIsReplacedByTheFailureLine) {
    body_fixture f;
    f.request.status = abi::async::completed;
    // Write number 1 fails and leaves no text, so the log holds only the failure line, with
    // 0x80070070 as -2147024784.
    f.out.failing_writes = {{1, static_cast<hresult>(0x80070070)}};
    EXPECT_EQ(f.start().result(), 1);
    EXPECT_EQ(f.out.texts(), strings{failure_line(-2147024784)});
}

// When the last line cannot be written, the exception itself ends the body: the task is finished
// but has no exit code, and result() raises the failure.
TEST(CommandBody, FailureWhileWritingTheLastWordEscapes) {
    struct row {
        const char* name;
        std::vector<std::wstring_view> arguments;
        bool store_fails;
        std::map<int, hresult> failing_writes;
    };
    const row rows[] = {
        {"invalid-argument line", {L"x"}, false, {{1, codes::e_fail}}},
        {"failure line", {L"1"}, true, {{1, codes::e_fail}}},
        {"failure line after the success line failed", {L"1"}, false, {{1, codes::e_fail}, {2, codes::e_fail}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each of the two runs gets its own fixture, so the second starts with an empty log and an
        // unused request.
        const auto prepare = [&r](body_fixture& f) {
            f.arguments = r.arguments;
            f.request.status = abi::async::completed;
            if (r.store_fails) f.store.failure = codes::e_pointer;
            f.out.failing_writes = r.failing_writes;
        };
        body_fixture f;
        prepare(f);
        const body_task task = f.start();
        ASSERT_TRUE(task.finished());
        EXPECT_FALSE(task.finished_with_exit_code());
        EXPECT_THROW(task.result(), platform_failure);
        EXPECT_TRUE(f.out.lines().empty());

        // The process entry raises it again instead of returning a code.
        body_fixture entry;
        prepare(entry);
        EXPECT_THROW(run_command(entry.arguments, entry.store, entry.out, entry.pool), platform_failure);
    }
}

TEST(CommandBody, RunCommandWaitsForAPendingBody) {
    body_fixture f;
    f.result.status_reads = {{codes::s_ok, 3}};
    // The handler is set before the body registers its continuation, so completion may land
    // between the two. The body may then resume in the handler, go to the pool or not suspend at
    // all, and the test asserts neither thread nor pool use.
    std::thread platform([&] {
        while (!f.request.has_handler()) std::this_thread::yield();
        f.request.complete(abi::async::completed);
    });
    EXPECT_EQ(run_command(f.arguments, f.store, f.out, f.pool), 5);
    platform.join();
    EXPECT_EQ(f.out.lines().size(), 1u);
}

TEST(CommandBody, ReleasesWhatItHeld) {
    body_fixture f;
    std::thread platform([&] {
        while (!f.request.has_handler()) std::this_thread::yield();
        f.request.complete(abi::async::completed);
    });
    EXPECT_EQ(run_command(f.arguments, f.store, f.out, f.pool), 0);
    // run_command() may return while the platform thread is still leaving the handler, so the
    // reference counts are settled only after the join.
    platform.join();
    EXPECT_EQ(f.request.references, 1u);
    EXPECT_EQ(f.result.references, 1u);
}

}  // namespace
}  // namespace rr
