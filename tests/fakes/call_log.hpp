// The calls a fake received, in order, from whichever thread made them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace rr::fakes {

class call_log {
public:
    void add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace rr::fakes
