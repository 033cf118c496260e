/*
 * Checks how a review result becomes one output line and an exit code, and how failures are
 * reported. report_review reads the status twice, then the updated flag and the extended error,
 * writes the line, and only then reads the status a third time for the exit code. The fake result
 * logs its reads and the writer its lines, so the tests can fix this order and see what was
 * already done when a step fails. report_failure writes a failure line for the exception it is
 * given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/review_report.hpp"
#include "fakes/fake_review_result.hpp"
#include "fakes/recording_writer.hpp"
#include "support/thrown_code.hpp"

namespace rr {
namespace {

using fakes::read_answer;
using support::hr;
using support::thrown_code;

constexpr abi::hresult s_false = codes::s_false;

using reads = std::vector<std::string>;
// A complete run. When a step fails the list stops short, which tells how far the run came.
const reads all_reads{"Status", "Status", "WasUpdated", "ExtendedError", "Status"};

struct report_case {
    const char* name;
    // Each answer is a return code and a value. A list of one serves all three reads; a list of
    // three gives each read its own.
    std::vector<read_answer> status_reads;
    read_answer was_updated;
    read_answer extended_error;
    const char* line;
    std::int32_t exit_code;
};

TEST(ReviewReport, WritesTheLineAndMapsTheExitCode) {
    // Success and exit code are separate matters: canceled by the user prints success false yet
    // exits with 0. In the first row where the status changes, 0 gives success true, then 1 gives
    // CanceledByUser, then 2 gives exit code 4.
    const report_case cases[] = {
        {"succeeded and updated", {{0, 0}}, {0, 1}, {0, 0},
         R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})", 0},
        {"canceled by the user", {{0, 1}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"CanceledByUser","wasUpdated":false,"error":null})", 0},
        {"network error", {{0, 2}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"NetworkError","wasUpdated":false,"error":null})", 4},
        {"error with an extended error", {{0, 3}}, {0, 0}, {0, hr(0x80070578)},
         R"({"success":false,"status":"Error","wasUpdated":false,"error":-2147023496})", 5},
        {"unknown status", {{0, 4}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"4","wasUpdated":false,"error":null})", 5},
        {"all bits set", {{0, -1}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"-1","wasUpdated":false,"error":null})", 5},
        {"succeeded with an extended error, not reconciled", {{0, 0}}, {0, 1}, {0, hr(0x80004005)},
         R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":-2147467259})", 0},
        // Three separate reads: success from the first, the text from the
        // second, the exit code from the third.
        {"status changes between reads", {{0, 0}, {0, 1}, {0, 2}}, {0, 0}, {0, 0},
         R"({"success":true,"status":"CanceledByUser","wasUpdated":false,"error":null})", 4},
        {"status changes to succeeded", {{0, 1}, {0, 0}, {0, 3}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"Succeeded","wasUpdated":false,"error":null})", 5},
        {"only the third read decides the exit code", {{0, 2}, {0, 2}, {0, 0}}, {0, 0}, {0, 0},
         R"({"success":false,"status":"NetworkError","wasUpdated":false,"error":null})", 0},
        {"any non-zero byte is updated", {{0, 0}}, {0, 2}, {0, 0},
         R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})", 0},
        {"S_FALSE success code is null", {{0, 0}}, {0, 0}, {0, 1},
         R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":null})", 0},
        {"largest success code is null", {{0, 0}}, {0, 0}, {0, INT32_MAX},
         R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":null})", 0},
        {"smallest error", {{0, 0}}, {0, 0}, {0, INT32_MIN},
         R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":-2147483648})", 0},
        {"error -1", {{0, 0}}, {0, 0}, {0, -1},
         R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":-1})", 0},
        // A read that answers S_FALSE still hands over its value.
        {"every read answers S_FALSE", {{s_false, 3}}, {s_false, 1}, {s_false, hr(0x80004005)},
         R"({"success":false,"status":"Error","wasUpdated":true,"error":-2147467259})", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::fake_review_result result;
        result.answer_with(c.status_reads, c.was_updated, c.extended_error);
        fakes::recording_writer out;

        EXPECT_EQ(report_review(result, out), c.exit_code);
        EXPECT_EQ(out.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(result.reads, all_reads);
        // The result is only borrowed: references taken along the way must be given back, leaving
        // the fake's own one.
        EXPECT_EQ(result.references, 1u);
    }
}

// Notes which reads had been made when the line was written.
class ordering_writer final : public line_writer {
public:
    // Keeps only a reference, so the result must outlive the writer.
    explicit ordering_writer(fakes::fake_review_result& result) noexcept : result_(result) {}
    // Copies the log as it stands at this moment; the text is not looked at.
    void write_line(std::string_view) override { reads_before_write = result_.reads; }
    reads reads_before_write;

private:
    fakes::fake_review_result& result_;
};

TEST(ReviewReport, WritesBetweenTheValueReadsAndTheExitCodeRead) {
    fakes::fake_review_result result;
    ordering_writer out(result);
    report_review(result, out);
    // Four reads before the write and five at the end: the third status read comes after the line
    // is out. The tests of a failed exit code read and a failed write depend on that order.
    EXPECT_EQ(out.reads_before_write, (reads{"Status", "Status", "WasUpdated", "ExtendedError"}));
    EXPECT_EQ(result.reads, all_reads);
}

struct read_failure_case {
    const char* name;
    std::vector<read_answer> status_reads;
    read_answer was_updated;
    read_answer extended_error;
    abi::hresult code;
    // Ends with the read that failed, since none may follow it.
    reads made;
};

// The line needs all four values, so a failing read must end the run before the writer is called;
// otherwise the line would be built from a value that was never delivered.
TEST(ReviewReport, AFailedValueReadRaisesItsCodeBeforeAnythingIsWritten) {
    const abi::hresult failed = hr(0x80070578);
    // Codes that a reference step would replace: a read keeps them as they are.
    const abi::hresult closed = codes::ro_e_closed;
    // For instance, the store steps turn this code into 0x8007000B when activation or an interface
    // query fails with it.
    const abi::hresult bad_format = hr(0x800700C1);
    const abi::hresult missing = hr(0x80131602);
    const read_failure_case cases[] = {
        {"first status", {{failed, 0}}, {}, {}, failed, {"Status"}},
        {"first status, closed", {{closed, 0}}, {}, {}, closed, {"Status"}},
        {"second status", {{0, 0}, {bad_format, 0}}, {}, {}, bad_format, {"Status", "Status"}},
        {"was updated", {{0, 0}}, {missing, 0}, {}, missing, {"Status", "Status", "WasUpdated"}},
        {"extended error", {{0, 0}}, {0, 1}, {closed, 0}, closed,
         {"Status", "Status", "WasUpdated", "ExtendedError"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::fake_review_result result;
        result.answer_with(c.status_reads, c.was_updated, c.extended_error);
        fakes::recording_writer out;

        EXPECT_EQ(thrown_code([&] { report_review(result, out); }), c.code);
        // Checks received and not lines, because received also counts a write that failed.
        EXPECT_TRUE(out.received.empty());
        EXPECT_EQ(result.reads, c.made);
    }
}

TEST(ReviewReport, AFailedExitCodeReadRaisesAfterTheLine) {
    fakes::fake_review_result result;
    // Only the third answer fails, so the line is complete and already written when the failure is
    // raised; it is not taken back.
    result.status_reads = {{0, 0}, {0, 0}, {hr(0x80131604), 0}};
    result.was_updated = {0, 1};
    fakes::recording_writer out;

    EXPECT_EQ(thrown_code([&] { report_review(result, out); }), hr(0x80131604));
    EXPECT_EQ(out.lines,
              std::vector<std::string>{R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})"});
    EXPECT_EQ(result.reads, all_reads);
}

TEST(ReviewReport, AFailedWriteRaisesItsCodeAndSkipsTheExitCodeRead) {
    fakes::fake_review_result result;
    fakes::recording_writer out;
    out.fail_with = hr(0x80070070);

    EXPECT_EQ(thrown_code([&] { report_review(result, out); }), hr(0x80070070));
    EXPECT_EQ(out.received.size(), 1u);
    // The final Status is missing: with no line out, the exit code is not worked out either.
    EXPECT_EQ(result.reads, (reads{"Status", "Status", "WasUpdated", "ExtendedError"}));
}

struct failure_kind_case {
    const char* name;
    // An exception_ptr can hold any thrown object, so one table covers unrelated types, even a
    // plain int.
    std::exception_ptr failure;
    const char* line;
};

// A platform_failure keeps its own code. Running out of memory becomes 0x8007000E (-2147024882)
// and the other kinds become 0x80004005 (-2147467259), even an object not derived from
// std::exception. The exit code is 1 in each case.
TEST(ReportFailure, WritesTheCodeOfAnyFailureAndGivesOne) {
    const failure_kind_case cases[] = {
        {"platform failure", std::make_exception_ptr(platform_failure(hr(0x80070578))),
         R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":-2147023496})"},
        {"platform failure with the smallest code", std::make_exception_ptr(platform_failure(INT32_MIN)),
         R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":-2147483648})"},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()),
         R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":-2147024882})"},
        {"another exception", std::make_exception_ptr(std::runtime_error("x")),
         R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":-2147467259})"},
        {"not an exception class", std::make_exception_ptr(42),
         R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":-2147467259})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::recording_writer out;
        EXPECT_EQ(report_failure(c.failure, out), 1);
        EXPECT_EQ(out.lines, std::vector<std::string>{c.line});
    }
}

TEST(ReportFailure, AFailedWriteOfTheFailureLineEscapes) {
    fakes::recording_writer out;
    out.fail_with = hr(0x80070070);
    // The code that comes out is that of the write, 0x80070070, and not the 0x80004005 of the
    // failure being reported.
    EXPECT_EQ(thrown_code([&] {
                  report_failure(std::make_exception_ptr(platform_failure(hr(0x80004005))), out);
              }),
              hr(0x80070070));
    // One attempt and no second: the failed write is not reported through the same writer.
    EXPECT_EQ(out.received.size(), 1u);
}

}  // namespace
}  // namespace rr
