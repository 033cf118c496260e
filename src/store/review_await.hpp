// Awaiting the rate-and-review request. begin_review_await() makes the request
// outcome, settled at once when the request has already finished, or pending
// with the completion handler set on the request. co_await on the awaiter then
// suspends the command body only while the outcome is pending.
#pragma once

#include <coroutine>
#include <memory>

#include "store/request_outcome.hpp"
#include "store/store.hpp"
#include "store/thread_pool.hpp"

namespace rr {

std::shared_ptr<request_outcome> begin_review_await(review_request const& request);

class review_awaiter {
public:
    // A constructor, not an aggregate: GCC 12 destroys a brace-initialised
    // awaiter's members twice once the coroutine has resumed.
    review_awaiter(std::shared_ptr<request_outcome> outcome, thread_pool& pool) noexcept
        : outcome_(std::move(outcome)), pool_(pool) {}

    bool await_ready() const noexcept { return outcome_->settled(); }

    bool await_suspend(std::coroutine_handle<> body) const noexcept {
        // Once registered, the body may already be running on another thread
        // and this awaiter gone with it: nothing below may touch it.
        thread_pool& pool = pool_;
        if (outcome_->register_continuation(body)) return true;
        // Settled between the check and the registration: the rest of the body
        // goes to the pool. Should queueing fail, carry on here rather than
        // lose a result that is already in.
        return pool.submit(body);
    }

    review_result await_resume() const { return outcome_->take_result(); }

private:
    std::shared_ptr<request_outcome> outcome_;
    thread_pool& pool_;
};

}  // namespace rr
