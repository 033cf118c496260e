// The process exit codes callers act on. No road yields 3.
#pragma once

#include <cstdint>

namespace rr::exit_codes {

constexpr std::int32_t reviewed = 0;           // Succeeded or CanceledByUser
constexpr std::int32_t platform_failed = 1;    // the failure line was written
constexpr std::int32_t invalid_argument = 2;   // the invalid-argument line was written
constexpr std::int32_t network_error = 4;
constexpr std::int32_t store_error = 5;        // Error or any other status

// Decided on the status taken as unsigned, so every negative value is 5.
constexpr std::int32_t for_status(std::int32_t status) noexcept {
    const auto value = static_cast<std::uint32_t>(status);
    if (value <= 1) return reviewed;
    if (value == 2) return network_error;
    return store_error;
}

}  // namespace rr::exit_codes
