/*
 * Two atomics share the work: claimed_ picks the one settler, and continuation_ publishes what it
 * wrote and decides who runs the continuation. The plain fields are written between those two
 * steps, so take_result may read them only after the outcome was seen as settled.
 */
#include "store/request_outcome.hpp"

#include <utility>

#include "store/platform_failure.hpp"

namespace rr {

// Once settled, the continuation word holds the outcome's own address: no
// coroutine frame can share it.
bool request_outcome::settle(kind how, review_result result, abi::hresult code) noexcept {
    if (claimed_.test_and_set(std::memory_order_acquire)) return false;
    kind_ = how;
    result_ = std::move(result);
    code_ = code;
    // One exchange both publishes the fields and collects the continuation; a separate load and
    // store could miss one registered in between. No member is touched afterwards, as the resumed
    // body may drop its share of this outcome.
    void* const continuation = continuation_.exchange(this, std::memory_order_acq_rel);
    if (continuation != nullptr) std::coroutine_handle<>::from_address(continuation).resume();
    return true;
}

bool request_outcome::settle_succeeded(review_result result) noexcept {
    return settle(kind::succeeded, std::move(result), 0);
}

bool request_outcome::settle_failed(abi::hresult code) noexcept { return settle(kind::failed, nullptr, code); }

bool request_outcome::settle_cancelled() noexcept { return settle(kind::cancelled, nullptr, 0); }

bool request_outcome::settled() const noexcept {
    return continuation_.load(std::memory_order_acquire) == static_cast<const void*>(this);
}

bool request_outcome::register_continuation(std::coroutine_handle<> continuation) noexcept {
    // Only a pending outcome takes it; a settled one keeps its mark.
    void* expected = nullptr;
    // The acquire order on failure lets a caller that came too late go on to read the settled
    // fields.
    return continuation_.compare_exchange_strong(expected, continuation.address(), std::memory_order_acq_rel,
                                                 std::memory_order_acquire);
}

review_result request_outcome::take_result() {
    switch (kind_) {
    case kind::cancelled:
        fail(codes::operation_canceled);
    case kind::failed:
        fail(code_);
    case kind::succeeded:
        break;
    }
    if (!result_) fail(codes::e_pointer);
    // Moves the result out, so a second call on a succeeded outcome would fail with e_pointer.
    return std::move(result_);
}

}  // namespace rr
