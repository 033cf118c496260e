// Runs a step and tells which HRESULT it raised as a platform_failure, or
// nothing when it returned. Any other exception reaches the test as a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "store/platform_failure.hpp"

namespace rr::support {

template <class Step>
std::optional<abi::hresult> thrown_code(Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (platform_failure const& failure) {
        return failure.code();
    }
    return std::nullopt;
}

// Spelling codes as the platform documents them reads better than their decimal.
constexpr abi::hresult hr(std::uint32_t bits) noexcept { return static_cast<abi::hresult>(bits); }

}  // namespace rr::support
