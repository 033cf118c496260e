/*
 * Builds each JSON line by appending literals and numbers in order to a result_line. The quotes
 * and commas sit inside the literals, so dropping or moving one piece breaks the JSON. Nothing is
 * escaped here, so appended text must already be valid at its place. The text() view points into
 * the returned line, which must outlive it.
 */
#include "command/result_line.hpp"

#include <cstring>

namespace rr {

void result_line::append(std::string_view text) noexcept {
    // Every form is far shorter than the buffer; cutting is only a last guard.
    const std::size_t count = text.size() < capacity - size_ ? text.size() : capacity - size_;
    std::memcpy(chars_.data() + size_, text.data(), count);
    size_ += count;
}

void result_line::append_decimal(std::int32_t value) noexcept {
    // Fixed rules, whatever the user's locale: '-', ASCII digits, no grouping.
    char digits[11];
    std::size_t count = 0;
    // Negating as unsigned keeps the lowest value well defined: -2147483648 gives 2147483648,
    // whose ten digits fit the buffer.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The body runs before the test so that zero still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) append("-");
    // Digits were stored lowest first, so 120 sits as 0, 2, 1 and is read backwards.
    while (count > 0) {
        const char digit = digits[--count];
        append({&digit, 1});
    }
}

result_line invalid_argument_line() noexcept {
    result_line line;
    line.append(R"({"success":false,"error":"INVALID_WINDOW_HANDLE"})");
    return line;
}

namespace {

std::string_view boolean_text(bool value) noexcept { return value ? "true" : "false"; }

std::string_view status_name(std::int32_t status) noexcept {
    switch (status) {
    case 0: return "Succeeded";
    case 1: return "CanceledByUser";
    case 2: return "NetworkError";
    case 3: return "Error";
    // The empty name tells success_line to write the number inside the quotes instead: status 7
    // gives "status":"7".
    default: return {};
    }
}

}  // namespace

result_line success_line(review_values const& values) noexcept {
    result_line line;
    line.append(R"({"success":)");
    line.append(boolean_text(values.first_status == 0));
    line.append(R"(,"status":")");
    if (const auto name = status_name(values.second_status); !name.empty())
        line.append(name);
    else
        line.append_decimal(values.second_status);
    line.append(R"(","wasUpdated":)");
    line.append(boolean_text(values.was_updated != 0));
    line.append(R"(,"error":)");
    // Only a negative HRESULT is an extended error.
    if (values.extended_error < 0)
        line.append_decimal(values.extended_error);
    else
        line.append("null");
    line.append("}");
    return line;
}

result_line failure_line(std::int32_t error_code) noexcept {
    result_line line;
    line.append(R"({"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":)");
    line.append_decimal(error_code);
    line.append("}");
    return line;
}

}  // namespace rr
