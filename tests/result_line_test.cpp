/*
 * Pins the exact JSON text printed for a bad argument, a finished review and a failure, and the
 * exit code given for a review status. Table rows feed a builder and the characters are compared
 * in full, so spacing, key order and number format all belong to the contract. The other tests
 * cover the limits: text lengths, a full buffer and the ends of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "command/exit_codes.hpp"
#include "command/result_line.hpp"

namespace rr {
namespace {

constexpr std::int32_t min32 = INT32_MIN;
constexpr std::int32_t max32 = INT32_MAX;

TEST(ResultLine, InvalidArgumentForm) {
    // Held in a named variable because a string_view owns no characters: they must outlive both
    // checks below.
    const result_line line = invalid_argument_line();
    const std::string_view text = line.text();
    EXPECT_EQ(text, R"({"success":false,"error":"INVALID_WINDOW_HANDLE"})");
    EXPECT_EQ(text.size(), 49u);
}

struct success_case {
    // In order: the status that decides success, the status that gives the text, the was-updated
    // byte and the HRESULT. The two statuses are separate inputs and may differ.
    review_values values;
    const char* line;
};

TEST(ResultLine, SuccessForm) {
    // The code 0x80070578 is 2147943800 unsigned; less 2^32 it is -2147023496, the signed number
    // printed without quotes. A status without a name is printed inside quotes, so that field
    // stays a JSON string.
    const success_case cases[] = {
        {{0, 0, 1, 0}, R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})"},
        {{1, 1, 0, 0}, R"({"success":false,"status":"CanceledByUser","wasUpdated":false,"error":null})"},
        {{2, 2, 0, 0}, R"({"success":false,"status":"NetworkError","wasUpdated":false,"error":null})"},
        {{3, 3, 0, static_cast<std::int32_t>(0x80070578)},
         R"({"success":false,"status":"Error","wasUpdated":false,"error":-2147023496})"},
        // Only the first status decides "success"; only the second gives the text.
        {{0, 1, 0, 0}, R"({"success":true,"status":"CanceledByUser","wasUpdated":false,"error":null})"},
        {{1, 0, 0, 0}, R"({"success":false,"status":"Succeeded","wasUpdated":false,"error":null})"},
        {{-1, 0, 0, 0}, R"({"success":false,"status":"Succeeded","wasUpdated":false,"error":null})"},
        {{min32, 0, 0, 0}, R"({"success":false,"status":"Succeeded","wasUpdated":false,"error":null})"},
        // Statuses without a name are their signed decimal.
        {{0, 4, 0, 0}, R"({"success":true,"status":"4","wasUpdated":false,"error":null})"},
        {{0, -1, 0, 0}, R"({"success":true,"status":"-1","wasUpdated":false,"error":null})"},
        {{0, min32, 0, 0}, R"({"success":true,"status":"-2147483648","wasUpdated":false,"error":null})"},
        {{0, max32, 0, 0}, R"({"success":true,"status":"2147483647","wasUpdated":false,"error":null})"},
        // Any non-zero byte is true.
        {{0, 0, 2, 0}, R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})"},
        {{0, 0, 255, 0}, R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":null})"},
        // Only a negative HRESULT is an error; success codes are null.
        {{0, 0, 0, 1}, R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":null})"},
        {{0, 0, 0, max32}, R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":null})"},
        {{0, 0, 0, -1}, R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":-1})"},
        {{0, 0, 0, min32}, R"({"success":true,"status":"Succeeded","wasUpdated":false,"error":-2147483648})"},
        // An error beside Succeeded is shown as it came, not reconciled.
        {{0, 0, 1, static_cast<std::int32_t>(0x80004005)},
         R"({"success":true,"status":"Succeeded","wasUpdated":true,"error":-2147467259})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(success_line(c.values).text(), c.line);
    }
}

TEST(ResultLine, SuccessFormLengths) {
    EXPECT_EQ(success_line({0, 0, 1, 0}).text().size(), 68u);
    // The longest form of all: the longest name, false twice and the widest error.
    const result_line line = success_line({1, 1, 0, min32});
    const std::string_view longest = line.text();
    EXPECT_EQ(longest, R"({"success":false,"status":"CanceledByUser","wasUpdated":false,"error":-2147483648})");
    // Counted from the 68 above: false for true twice adds 2, a 14-letter name for a 9-letter one
    // adds 5, and 11 characters of number for null add 7, which makes 82. A longer status name
    // would raise the capacity needed.
    EXPECT_EQ(longest.size(), 82u);
    // With its line end it still fits the buffer uncut.
    EXPECT_GE(result_line::capacity, longest.size() + 2);
}

struct failure_case {
    std::int32_t code;
    const char* decimal;
};

// Zero must still give one digit, and -2147483648 has no positive 32-bit counterpart, so its
// digits cannot come from simply negating the value. 10 and 1000000000 check that trailing zeros
// are kept.
TEST(ResultLine, FailureFormPrintsSignedDecimal) {
    const failure_case cases[] = {
        {0, "0"},
        {1, "1"},
        {7, "7"},
        {10, "10"},
        {1000000000, "1000000000"},
        {max32, "2147483647"},
        {-1, "-1"},
        {-10, "-10"},
        {static_cast<std::int32_t>(0x80070578), "-2147023496"},
        {static_cast<std::int32_t>(0x80000000), "-2147483648"},
        {min32 + 1, "-2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimal);
        const std::string expected =
            std::string(R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":)") + c.decimal + "}";
        EXPECT_EQ(failure_line(c.code).text(), expected);
    }
}

// Appending cuts off instead of overflowing: with one place left, only the b of bcd goes in, and
// the decimal after it finds no room and adds nothing. Text may fill the whole capacity.
TEST(ResultLine, AppendStopsAtTheBufferEnd) {
    result_line line;
    line.append(std::string(result_line::capacity - 1, 'a'));
    line.append("bcd");
    line.append_decimal(min32);
    EXPECT_EQ(line.text(), std::string(result_line::capacity - 1, 'a') + "b");
}

struct status_exit_case {
    std::int32_t status;
    std::int32_t exit_code;
};

// Statuses 0 and 1 both exit with 0, 2 gives 4, and the others tried here give 5, whether they
// have a name (3) or not.
TEST(ExitCodes, ForStatus) {
    const status_exit_case cases[] = {
        {0, 0}, {1, 0}, {2, 4}, {3, 5}, {4, 5}, {100, 5}, {max32, 5},
        // Negative statuses are large when taken as unsigned.
        {-1, 5}, {-2, 5}, {-4, 5}, {min32, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        EXPECT_EQ(exit_codes::for_status(c.status), c.exit_code);
    }
}

TEST(ExitCodes, NoStatusGivesThree) {
    // 3 is left free for callers; no status may land on it.
    for (std::int64_t status = -1000; status <= 1000; ++status) {
        const auto code = exit_codes::for_status(static_cast<std::int32_t>(status));
        ASSERT_TRUE(code == 0 || code == 4 || code == 5) << "status " << status << " gives " << code;
    }
    // The ends of the 32-bit range, which the loop above does not reach.
    for (const std::int32_t status : {min32, min32 + 1, max32 - 1, max32})
        EXPECT_NE(exit_codes::for_status(status), 3) << "status " << status;
    for (const std::int32_t code : {exit_codes::reviewed, exit_codes::platform_failed, exit_codes::invalid_argument,
                                    exit_codes::network_error, exit_codes::store_error})
        EXPECT_NE(code, 3);
}

}  // namespace
}  // namespace rr
