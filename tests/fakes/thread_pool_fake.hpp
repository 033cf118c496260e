// A thread pool that runs each piece of work on a thread of its own and can
// be told to refuse work; it joins its threads when it goes.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "store/thread_pool.hpp"

namespace rr::fakes {

class thread_pool_fake final : public thread_pool {
public:
    bool refuse = false;

    ~thread_pool_fake() { join(); }

    bool submit(std::coroutine_handle<> work) noexcept override {
        if (refuse) return false;
        std::lock_guard lock(mutex_);
        ++submitted_;
        threads_.emplace_back([work] { work.resume(); });
        return true;
    }

    int submitted() {
        std::lock_guard lock(mutex_);
        return submitted_;
    }

    void join() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    int submitted_ = 0;
};

}  // namespace rr::fakes
