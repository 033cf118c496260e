// The wait for hosts other than Windows.
#include "command/task_wait.hpp"

namespace rr {

void wait_while_equal(std::atomic<std::uint32_t> const& state, std::uint32_t pending) noexcept {
    state.wait(pending, std::memory_order_acquire);
}

void wake_all_waiters(std::atomic<std::uint32_t>& state) noexcept { state.notify_all(); }

}  // namespace rr
