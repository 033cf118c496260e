// Fuzzes the argument check against a second, deliberately naive reading of
// the same grammar: text operations only, the value computed only once the
// digits are known to fit. The two must agree on every input.
//
// The input is UTF-16LE, as Windows hands the argument over; each code unit
// becomes one wchar_t, so on a host with a 32-bit wchar_t a surrogate stays
// a lone unit just as it is on Windows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command/argument.hpp"

namespace {

constexpr std::wstring_view white_space = L" \t\n\v\f\r";
constexpr std::wstring_view largest_positive = L"9223372036854775807";
constexpr std::wstring_view largest_negative = L"9223372036854775808";

std::optional<std::int64_t> model_parse(std::wstring_view text) {
    const auto first = text.find_first_not_of(white_space);
    if (first == std::wstring_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(white_space) - first + 1);

    bool negative = false;
    if (text.front() == L'+' || text.front() == L'-') {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring_view::npos) return std::nullopt;

    const auto significant = text.find_first_not_of(L'0');
    const std::wstring_view digits = significant == std::wstring_view::npos ? L"" : text.substr(significant);
    const std::wstring_view limit = negative ? largest_negative : largest_positive;
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return std::nullopt;

    // Fits: build it towards its own sign so that the most negative value
    // never passes through its positive, which would not fit.
    std::int64_t value = 0;
    for (const wchar_t c : digits) {
        const auto digit = static_cast<std::int64_t>(c - L'0');
        value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));

    const std::optional<std::int64_t> parsed = model_parse(text);
    if (rr::parse_decimal(text) != parsed) __builtin_trap();

    const std::optional<std::int64_t> expected = parsed == 0 ? std::nullopt : parsed;
    const std::wstring_view argument = text;
    if (rr::check_argument(std::span(&argument, 1)) != expected) __builtin_trap();
    return 0;
}
