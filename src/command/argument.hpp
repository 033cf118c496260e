// The window handle argument: exactly one signed 64-bit decimal, not zero.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rr {

// Culture-invariant: ASCII white space around it, one optional sign, ASCII digits.
std::optional<std::int64_t> parse_decimal(std::wstring_view text) noexcept;

// The owner window's handle, or nothing when the argument list is not usable.
std::optional<std::int64_t> check_argument(std::span<const std::wstring_view> arguments) noexcept;

}  // namespace rr
