#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command/argument.hpp"

namespace rr {
namespace {

constexpr std::int64_t max64 = INT64_MAX;
constexpr std::int64_t min64 = INT64_MIN;

struct parse_case {
    const wchar_t* text;
    std::optional<std::int64_t> expected;
};

TEST(ArgumentCheck, AcceptsTheGrammarAndNothingElse) {
    const parse_case cases[] = {
        // plain numbers and signs
        {L"12345", 12345},
        {L"+12345", 12345},
        {L"-12345", -12345},
        {L"-1", -1},
        {L"4294967296", 4294967296},
        // white space: space, tab, LF, VT, FF, CR, before and after
        {L"  12345  ", 12345},
        {L"\t12345\r\n", 12345},
        {L"\v12345\f", 12345},
        {L" \t\n\v\f\r-7 \t\n\v\f\r", -7},
        // leading zeros, also more than nineteen
        {L"0042", 42},
        {L"000000000000000000000000000042", 42},
        {L"-000000000000000000000000009223372036854775808", min64},
        // the limits
        {L"9223372036854775807", max64},
        {L"+9223372036854775807", max64},
        {L"-9223372036854775808", min64},
        {L"9223372036854775808", std::nullopt},
        {L"+9223372036854775808", std::nullopt},
        {L"-9223372036854775809", std::nullopt},
        {L"10000000000000000000", std::nullopt},
        {L"-10000000000000000000", std::nullopt},
        {L"99999999999999999999999999999999999999", std::nullopt},
        // zero in every spelling is no window
        {L"0", std::nullopt},
        {L"000", std::nullopt},
        {L"+0", std::nullopt},
        {L"-0", std::nullopt},
        {L" 0 ", std::nullopt},
        {L"-0000", std::nullopt},
        // malformed
        {L"", std::nullopt},
        {L"   ", std::nullopt},
        {L"\t\r\n", std::nullopt},
        {L"+", std::nullopt},
        {L"-", std::nullopt},
        {L"- 5", std::nullopt},
        {L"+ 5", std::nullopt},
        {L"+-5", std::nullopt},
        {L"--5", std::nullopt},
        {L"++5", std::nullopt},
        {L"12a", std::nullopt},
        {L"a12", std::nullopt},
        {L"12 34", std::nullopt},
        {L"0x1F", std::nullopt},
        {L"1,234", std::nullopt},
        {L"12.0", std::nullopt},
        {L"12.", std::nullopt},
        {L"1e3", std::nullopt},
        {L"12-", std::nullopt},
        {L"12+", std::nullopt},
        {L"(12)", std::nullopt},
        {L"\u00A012", std::nullopt},  // no-break space is no white space
        {L"12\u00A0", std::nullopt},
        {L"\u300012", std::nullopt},  // nor is the ideographic space
        {L"\uFF11\uFF12", std::nullopt},  // full-width digits are no digits
        {L"\u0661\u0662", std::nullopt},  // nor are Arabic-Indic ones
        {L"\u221212", std::nullopt},      // the minus sign character is no sign
        {L"\uFF0B12", std::nullopt},
        {L"1\u00A0", std::nullopt},
        {L"12\x0E", std::nullopt},        // just past the white-space range
        {L"\x08" L"12", std::nullopt},     // just before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "argument #" << (&c - cases));
        const std::wstring_view text = c.text;
        const std::vector<std::wstring_view> arguments{text};
        EXPECT_EQ(check_argument(arguments), c.expected);
    }
}

TEST(ArgumentCheck, NegativeZeroParsesAsZero) {
    EXPECT_EQ(parse_decimal(L"-0"), 0);
    EXPECT_EQ(parse_decimal(L"0"), 0);
}

TEST(ArgumentCheck, WantsExactlyOneArgument) {
    const std::vector<std::vector<std::wstring_view>> lists = {
        {},
        {L"12345", L"12345"},
        {L"12345", L""},
        {L"12345", L"x", L"y"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(testing::Message() << list.size() << " arguments");
        EXPECT_EQ(check_argument(list), std::nullopt);
    }
}

}  // namespace
}  // namespace rr
