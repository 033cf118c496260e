// The result line: one line of compact ASCII JSON in one of three forms.
// Lines are built in a fixed buffer, so writing the failure line needs no
// memory even when memory has run out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rr {

class result_line {
public:
    // The longest form with its line end is 84 characters.
    static constexpr std::size_t capacity = 84;

    void append(std::string_view text) noexcept;
    void append_decimal(std::int32_t value) noexcept;
    std::string_view text() const noexcept { return {chars_.data(), size_}; }

private:
    std::array<char, capacity> chars_{};
    std::size_t size_ = 0;
};

// What the success line shows of the review result, each from its own read.
struct review_values {
    std::int32_t first_status;   // decides "success"
    std::int32_t second_status;  // gives the status text
    std::uint8_t was_updated;
    std::int32_t extended_error;
};

result_line invalid_argument_line() noexcept;
result_line success_line(review_values const& values) noexcept;
result_line failure_line(std::int32_t error_code) noexcept;

}  // namespace rr
