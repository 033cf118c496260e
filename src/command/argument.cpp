#include "command/argument.hpp"

namespace rr {
namespace {

constexpr bool is_space(wchar_t c) noexcept { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
constexpr bool is_digit(wchar_t c) noexcept { return c >= L'0' && c <= L'9'; }

}  // namespace

std::optional<std::int64_t> parse_decimal(std::wstring_view text) noexcept {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && is_space(text[i])) ++i;

    bool negative = false;
    if (i < n && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i == n || !is_digit(text[i])) return std::nullopt;

    // The magnitude of INT64_MIN fits an unsigned 64-bit value; stop as soon as
    // the limit is passed so that long runs of digits cannot wrap.
    const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    std::uint64_t magnitude = 0;
    bool too_large = false;
    for (; i < n && is_digit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - L'0');
        if (too_large || magnitude > (limit - digit) / 10) {
            too_large = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    while (i < n && is_space(text[i])) ++i;
    if (i != n || too_large) return std::nullopt;

    if (!negative) return static_cast<std::int64_t>(magnitude);
    // Two's complement negation in unsigned arithmetic: well defined for 2^63 too.
    return static_cast<std::int64_t>(0 - magnitude);
}

std::optional<std::int64_t> check_argument(std::span<const std::wstring_view> arguments) noexcept {
    if (arguments.size() != 1) return std::nullopt;
    const auto value = parse_decimal(arguments[0]);
    if (!value || *value == 0) return std::nullopt;
    return value;
}

}  // namespace rr
