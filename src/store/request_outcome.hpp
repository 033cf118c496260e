// The one-shot holder of the rate-and-review request's outcome. It is settled
// once, and holds at most one continuation: the rest of the command body.
// Settling and registering the continuation meet on one atomic word, so the
// continuation runs exactly once whichever comes first.
#pragma once

#include <atomic>
#include <coroutine>

#include "store/abi.hpp"
#include "store/com_ptr.hpp"

namespace rr {

using review_result = com_ptr<abi::IStoreRateAndReviewResult>;

class request_outcome {
public:
    enum class kind { succeeded, failed, cancelled };

    request_outcome() noexcept = default;
    request_outcome(request_outcome const&) = delete;
    request_outcome& operator=(request_outcome const&) = delete;

    // The first settle wins and runs the registered continuation, if any, on
    // this thread before returning; later ones change nothing and return false.
    bool settle_succeeded(review_result result) noexcept;
    bool settle_failed(abi::hresult code) noexcept;
    bool settle_cancelled() noexcept;

    bool settled() const noexcept;

    // False when the outcome was settled first: the caller must then run the
    // continuation itself. True hands it over; the caller must not touch the
    // outcome or the continuation's state again.
    bool register_continuation(std::coroutine_handle<> continuation) noexcept;

    // The review result, or the failure raised: a cancelled request, a failed
    // one with its own code, or a success without a result. Only once settled.
    review_result take_result();

private:
    bool settle(kind how, review_result result, abi::hresult code) noexcept;

    std::atomic_flag claimed_;  // who may write the outcome
    kind kind_ = kind::failed;
    review_result result_;
    abi::hresult code_ = 0;
    // Null while pending with no continuation; this outcome's own address
    // once settled; otherwise the registered continuation.
    std::atomic<void*> continuation_{nullptr};
};

}  // namespace rr
