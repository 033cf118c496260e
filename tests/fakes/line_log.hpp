// A line writer that keeps each line with the thread that wrote it, and can
// fail chosen writes the way a broken standard output does.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "command/line_writer.hpp"
#include "store/platform_failure.hpp"

namespace rr::fakes {

class line_log final : public line_writer {
public:
    struct line {
        std::string text;
        std::thread::id thread;
    };

    // The 1-based writes that fail, with the code they raise.
    std::map<int, hresult> failing_writes;

    void write_line(std::string_view text) override {
        std::lock_guard lock(mutex_);
        ++writes_;
        if (const auto f = failing_writes.find(writes_); f != failing_writes.end()) throw platform_failure(f->second);
        lines_.push_back({std::string(text), std::this_thread::get_id()});
    }

    std::vector<line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& l : lines()) result.push_back(l.text);
        return result;
    }

private:
    mutable std::mutex mutex_;
    int writes_ = 0;
    std::vector<line> lines_;
};

}  // namespace rr::fakes
