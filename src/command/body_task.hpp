// The body task: the completion object of the command body. It finishes once,
// with the exit code or with the failure that escaped the body, and a thread
// can block on it until then.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "command/task_wait.hpp"

namespace rr {

class body_task {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    enum : std::uint32_t { pending = 0, finished_with_code = 1, finished_with_failure = 2 };

    struct final_awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(handle_type body) const noexcept {
            promise_type& promise = body.promise();
            promise.state.store(promise.failure ? finished_with_failure : finished_with_code,
                                std::memory_order_release);
            wake_all_waiters(promise.state);
            // The frame has two owners, this run and the task; the last one frees it.
            if (promise.owners.fetch_sub(1, std::memory_order_acq_rel) == 1) body.destroy();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::atomic<std::uint32_t> state{pending};
        std::atomic<std::uint32_t> owners{2};
        std::int32_t exit_code = 0;
        std::exception_ptr failure;

        body_task get_return_object() noexcept { return body_task(handle_type::from_promise(*this)); }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        final_awaiter final_suspend() const noexcept { return {}; }
        void return_value(std::int32_t code) noexcept { exit_code = code; }
        // The escape handler: whatever the body did not handle finishes the task.
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };

    body_task(body_task&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}
    body_task& operator=(body_task&&) = delete;
    ~body_task() {
        if (body_ && body_.promise().owners.fetch_sub(1, std::memory_order_acq_rel) == 1) body_.destroy();
    }

    bool finished() const noexcept { return state().load(std::memory_order_acquire) != pending; }
    bool finished_with_exit_code() const noexcept {
        return state().load(std::memory_order_acquire) == finished_with_code;
    }

    void wait() const noexcept {
        while (!finished()) wait_while_equal(state(), pending);
    }

    // The exit code, or the escaped failure raised again. Only once finished.
    std::int32_t result() const {
        if (state().load(std::memory_order_acquire) == finished_with_failure)
            std::rethrow_exception(body_.promise().failure);
        return body_.promise().exit_code;
    }

private:
    explicit body_task(handle_type body) noexcept : body_(body) {}
    std::atomic<std::uint32_t>& state() const noexcept { return body_.promise().state; }

    handle_type body_;
};

}  // namespace rr
