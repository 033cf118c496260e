// Blocking on a value until another thread changes it: no polling, no time limit.
#pragma once

#include <atomic>
#include <cstdint>

namespace rr {

// Returns once `state` no longer holds `pending` (it may return spuriously
// earlier; callers loop).
void wait_while_equal(std::atomic<std::uint32_t> const& state, std::uint32_t pending) noexcept;
void wake_all_waiters(std::atomic<std::uint32_t>& state) noexcept;

}  // namespace rr
