// A coroutine that starts at once and that nobody awaits: a test's way to
// drive an awaiter the way the command body does.
#pragma once

#include <coroutine>
#include <exception>

namespace rr::testing_support {

struct detached {
    struct promise_type {
        detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

}  // namespace rr::testing_support
