// The whole road, from activation to the exit code, with each platform call
// failing in turn: what reaches standard output, the exit code, and that no
// later call is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command/command_body.hpp"
#include "command/stdout_writer.hpp"
#include "fakes/fake_console.hpp"
#include "fakes/fake_operation.hpp"
#include "fakes/fake_review_result.hpp"
#include "fakes/fake_runtime.hpp"
#include "fakes/thread_pool_fake.hpp"
#include "store/runtime_store.hpp"

namespace rr {
namespace {

using strings = std::vector<std::string>;

// The expected text is written out in full, so a change in field order or spacing fails the tests
// too.
const std::string success_line = R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":null})";
std::string failure_line(hresult code) {
    // The code appears as a signed decimal: 0x80004005 is printed as -2147467259.
    return R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":)" + std::to_string(code) + "}";
}

// A run of the real command over fakes of every platform object.
struct road {
    // The runtime must be declared before the statics and the context, since both are built with a
    // reference to its log and members are initialised in order of declaration.
    fakes::fake_runtime runtime;
    fakes::fake_statics statics{runtime.log};
    fakes::fake_store_context context{runtime.log};
    fakes::fake_operation request;
    fakes::fake_review_result result;
    fakes::fake_console console;
    fakes::thread_pool_fake pool;

    explicit road(bool finishes_inside_put) {
        // Each fake hands out the next: runtime, statics, context, request, result. The pointers
        // lead into this same object, so a copied road would still point at the old one.
        runtime.factory = &statics;
        statics.context = &context;
        context.context4.request = &request;
        request.result = &result;
        // Either the request completes while the handler is being set, or it is complete from the
        // start and put_Completed is never called.
        if (finishes_inside_put)
            request.finish_inside_put = true;
        else
            request.status = abi::async::completed;
    }

    std::int32_t run() {
        // The store and the writer are made anew for the run and are gone when it returns, so
        // reference counts read afterwards show what was left behind.
        runtime_store store(runtime);
        stdout_writer out(console);
        const std::vector<std::wstring_view> arguments{L"12345"};
        return run_command(arguments, store, out, pool);
    }

    // The platform calls in the order made: the road is sequential, so the
    // three logs follow one another.
    strings calls() const {
        // This log also holds the calls on the statics and the context, which share it; the
        // request and the result keep their own.
        strings all = runtime.log.calls();
        for (const auto& c : request.log.calls()) all.push_back(c);
        all.insert(all.end(), result.reads.begin(), result.reads.end());
        return all;
    }

    // What reached standard output, the empty probe aside.
    strings lines() const {
        strings written;
        // Starts at 1 to skip the probe. With no writes at all the loop does not run and the
        // result is empty.
        for (std::size_t i = 1; i < console.writes.size(); ++i) {
            const std::string& w = console.writes[i];
            // A line and its line end are expected in a single write.
            EXPECT_EQ(w.substr(w.size() - 2), "\r\n");
            written.push_back(w.substr(0, w.size() - 2));
        }
        return written;
    }
};

// Decides which code is expected: a reference step's code goes through replaced, a method's is
// reported as it is.
enum class kind { reference, method };

// One step that can fail. The function in it plants the failure in a road and has to be applied
// before run.
struct platform_call {
    const char* logged;  // how it shows in the calls
    kind group;
    std::function<void(road&, hresult)> fails;
};

void fail_status_read(road& r, std::size_t read, hresult hr) {
    // A full run reads the status three times. The list is filled with successful reads first, so
    // that only the chosen one fails.
    r.result.status_reads.resize(3, {codes::s_ok, 0});
    r.result.status_reads[read] = {hr, 0};
}

// The order here is the order in which the calls are expected, because the logs are compared with
// this table from its start up to the failing entry.
const platform_call store_calls[] = {
    {"CoIncrementMTAUsage", kind::reference, [](road& r, hresult hr) { r.runtime.mta_hr = hr; }},
    {"WindowsCreateStringReference", kind::reference, [](road& r, hresult hr) { r.runtime.string_hr = hr; }},
    {"RoGetActivationFactory", kind::reference, [](road& r, hresult hr) { r.runtime.factory_hr = hr; }},
    {"GetDefault", kind::method, [](road& r, hresult hr) { r.statics.get_default_hr = hr; }},
    {"QueryInterface IInitializeWithWindow", kind::reference, [](road& r, hresult hr) { r.context.query_window_hr = hr; }},
    {"Initialize", kind::method, [](road& r, hresult hr) { r.context.window.initialize_hr = hr; }},
    {"QueryInterface IStoreContext4", kind::reference, [](road& r, hresult hr) { r.context.query_context4_hr = hr; }},
    {"RequestRateAndReviewAppAsync", kind::method, [](road& r, hresult hr) { r.context.context4.request_hr = hr; }},
    {"QueryInterface IAsyncInfo", kind::method, [](road& r, hresult hr) { r.request.query_info_hr = hr; }},
    {"get_Status", kind::method, [](road& r, hresult hr) { r.request.status_hr = hr; }},
};
const platform_call inside_put_calls[] = {
    {"put_Completed", kind::method, [](road& r, hresult hr) { r.request.put_completed_hr = hr; }},
};
// Status stands here three times, once for each read. The entries log the same name, so only their
// position tells them apart.
const platform_call result_calls[] = {
    {"GetResults", kind::method, [](road& r, hresult hr) { r.request.results_hr = hr; }},
    {"Status", kind::method, [](road& r, hresult hr) { fail_status_read(r, 0, hr); }},
    {"Status", kind::method, [](road& r, hresult hr) { fail_status_read(r, 1, hr); }},
    {"WasUpdated", kind::method, [](road& r, hresult hr) { r.result.was_updated = {hr, 0}; }},
    {"ExtendedError", kind::method, [](road& r, hresult hr) { r.result.extended_error = {hr, 0}; }},
    {"Status", kind::method, [](road& r, hresult hr) { fail_status_read(r, 2, hr); }},
};

// The calls of one road in order; the release that follows Initialize is no
// call that can fail, but it is made whether Initialize failed or not.
std::vector<platform_call> road_calls(bool finishes_inside_put) {
    std::vector<platform_call> calls(std::begin(store_calls), std::end(store_calls));
    // Setting the handler falls between the get_Status read and GetResults, and happens only when
    // the request is not yet complete.
    if (finishes_inside_put) calls.push_back(inside_put_calls[0]);
    calls.insert(calls.end(), std::begin(result_calls), std::end(result_calls));
    return calls;
}

strings logged_through(std::vector<platform_call> const& calls, std::size_t last) {
    strings logged;
    // The entry at last is included. A caller that wants the whole road passes calls.size(), and
    // the second condition stops the loop in time. With last at 5, which is Initialize, the result
    // has seven entries: six calls and the release.
    for (std::size_t i = 0; i <= last && i < calls.size(); ++i) {
        logged.push_back(calls[i].logged);
        if (logged.back() == "Initialize") logged.push_back("Release IInitializeWithWindow");
    }
    return logged;
}

// The codes that steps obtaining a reference report in place of the platform's.
hresult replaced(hresult hr) {
    // Unsigned, because the case values do not fit a signed 32-bit type.
    switch (static_cast<std::uint32_t>(hr)) {
    case 0x80000013: return static_cast<hresult>(0x80131622);
    case 0x800700C1: return static_cast<hresult>(0x8007000B);
    case 0x8013153E:
    case 0x80131602:
    case 0x80131604: return static_cast<hresult>(0x80131513);
    default: return hr;
    }
}

// Covers 16 calls for a finished request and 17 for one that finishes inside put_Completed, each
// with nine codes: 297 runs. A code that counts as a failure must end the run at that call.
TEST(PlatformFaults, EachCallFailingInTurnEndsTheRoadWithItsCode) {
    const hresult results[] = {
        codes::e_fail,
        codes::e_nointerface,
        codes::ro_e_closed,
        static_cast<hresult>(0x800700C1),
        static_cast<hresult>(0x8013153E),
        static_cast<hresult>(0x80131602),
        static_cast<hresult>(0x80131604),
        static_cast<hresult>(0x80000000),
        codes::s_false,
    };
    for (const bool inside_put : {false, true}) {
        const auto calls = road_calls(inside_put);
        for (std::size_t at = 0; at < calls.size(); ++at) {
            for (const hresult hr : results) {
                const platform_call& call = calls[at];
                SCOPED_TRACE(testing::Message() << (inside_put ? "finishing inside put_Completed: " : "finished: ")
                                                << call.logged << " #" << at << " returns 0x" << std::hex
                                                << static_cast<std::uint32_t>(hr));
                // A new road for each run, so that no planted failure, log entry or reference
                // count carries over.
                road r(inside_put);
                call.fails(r, hr);
                const std::int32_t exit_code = r.run();

                // Only S_OK hands over the activation factory.
                const bool fails = hr < 0 || (hr == codes::s_false && std::string(call.logged) == "RoGetActivationFactory");
                // S_FALSE is not negative, so everywhere but at the factory the run must go on to
                // its normal end with all calls made.
                if (!fails) {
                    EXPECT_EQ(exit_code, 0);
                    EXPECT_EQ(r.lines(), strings{success_line});
                    EXPECT_EQ(r.calls(), logged_through(calls, calls.size()));
                    continue;
                }
                // S_FALSE from the factory holds no failure code, so the absent object is reported
                // as e_pointer. Otherwise the kind of step decides: 0x80000013 from the
                // IStoreContext4 query becomes 0x80131622, but from Initialize it stays
                // 0x80000013.
                const hresult code = hr >= 0 ? codes::e_pointer : call.group == kind::reference ? replaced(hr) : hr;
                // By the last read the success line is already out and cannot be taken back, so a
                // failure line follows it and the exit code is still 1.
                const bool after_the_line = at == calls.size() - 1;  // the last Status read
                EXPECT_EQ(exit_code, 1);
                const strings expected_lines =
                    after_the_line ? strings{success_line, failure_line(code)} : strings{failure_line(code)};
                EXPECT_EQ(r.lines(), expected_lines);
                // The log must end with the failing call, or with the release where Initialize
                // failed.
                EXPECT_EQ(r.calls(), logged_through(calls, at));
                // A count of one means that the references taken during the run were given back,
                // on the failure path as well; a higher count would be a leak, a lower one a
                // release too many.
                EXPECT_EQ(r.request.references, 1u);
                EXPECT_EQ(r.result.references, 1u);
            }
        }
    }
}

// Separates output that is unavailable or whose reader is gone, where the run finishes with exit
// code 0, from other write failures, which are reported as a failure or escape.
TEST(PlatformFaults, StandardOutputFaultsNeverChangeWhatTheRunDid) {
    const std::string succeeded = success_line + "\r\n";
    struct row {
        const char* name;
        std::function<void(fakes::fake_console&)> breaks;
        std::optional<std::int32_t> exit_code;  // none: the failure escapes
        strings attempted;                      // the writes after the probe, failed ones included
        int status_reads;
    };
    // The first entry of write_answers belongs to the probe, so {{}, {false, 112}} lets the probe
    // pass and fails the success line. The last column shows how far the run got: the third status
    // read comes after that line, so 2 means the run broke off at the line. The expected
    // -2147024784 is 0x80070070, made from error 112.
    const row rows[] = {
        {"no handle", [](fakes::fake_console& c) { c.output = nullptr; }, 0, {}, 3},
        {"invalid handle", [](fakes::fake_console& c) { c.output = console_api::invalid_handle; }, 0, {}, 3},
        {"closed: the probe fails", [](fakes::fake_console& c) { c.write_answers = {{false, 6}}; }, 0, {}, 3},
        {"a full device: the probe fails", [](fakes::fake_console& c) { c.write_answers = {{false, 112}}; }, 0, {}, 3},
        {"broken pipe", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 109}}; }, 0, {succeeded}, 3},
        {"no data", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 232}}; }, 0, {succeeded}, 3},
        {"pipe not connected", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 233}}; }, 0, {succeeded}, 3},
        // The line that failed is dropped; the failure line goes alone.
        {"disk full", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 112}}; }, 1,
         {succeeded, failure_line(-2147024784) + "\r\n"}, 2},
        {"operation aborted", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 995}}; }, 1,
         {succeeded, failure_line(-2146233029) + "\r\n"}, 2},
        {"disk full for both lines", [](fakes::fake_console& c) { c.write_answers = {{}, {false, 112}, {false, 112}}; },
         std::nullopt, {succeeded, failure_line(-2147024784) + "\r\n"}, 2},
        // The failure line cannot be converted either.
        {"conversion fails", [](fakes::fake_console& c) {
             // Conversion comes before the write, so the list of attempted writes stays empty
             // although the probe went through.
             c.code_page = 437;
             c.conversion_error = 87;
         },
         std::nullopt, {}, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A request that is already complete keeps the pool and the handler out of this test,
        // leaving the console as the only thing that varies.
        road run(false);
        r.breaks(run.console);
        // Stays empty if the run throws, which is what a row without an exit code expects. An
        // exception of another type is not caught and fails the test.
        std::optional<std::int32_t> exit_code;
        try {
            exit_code = run.run();
        } catch (platform_failure const&) {
        }
        EXPECT_EQ(exit_code, r.exit_code);
        // Skips the probe. The minimum matters for the rows without a usable handle, where there
        // may be no writes and begin() + 1 would lie past the end.
        const strings attempted(run.console.writes.begin() + std::min<std::size_t>(1, run.console.writes.size()),
                                run.console.writes.end());
        EXPECT_EQ(attempted, r.attempted);
        // Set up once, whatever became of the lines.
        EXPECT_EQ(std::count(run.console.calls.begin(), run.console.calls.end(), "GetStdHandle"), 1);
        // Shows that losing the output does not cut short the reading of the result, while a
        // reported write failure does.
        EXPECT_EQ(std::count(run.result.reads.begin(), run.result.reads.end(), "Status"), r.status_reads);
    }
}

}  // namespace
}  // namespace rr
