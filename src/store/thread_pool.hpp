// Where the rest of the command body runs when the request completed just
// before the body could register for it.
#pragma once

#include <coroutine>

namespace rr {

class thread_pool {
public:
    // Queues `work` to run on a pool thread; false when it could not be queued.
    virtual bool submit(std::coroutine_handle<> work) noexcept = 0;

protected:
    ~thread_pool() = default;
};

}  // namespace rr
