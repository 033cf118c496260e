// A line_writer that keeps every line it is given and can be told to fail one
// of its writes, the way the standard-output writer reports a failed write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/line_writer.hpp"
#include "store/platform_failure.hpp"

namespace rr::fakes {

class recording_writer final : public line_writer {
public:
    // Every line given to write_line, in order, including one whose write failed.
    std::vector<std::string> received;
    // The lines that were written, in order: `received` without the failed one.
    std::vector<std::string> lines;

    // When set, the fail_on_write-th call (counting from 1) throws
    // platform_failure(fail_with) instead of writing.
    std::optional<abi::hresult> fail_with;
    std::size_t fail_on_write = 1;

    void write_line(std::string_view text) override {
        received.emplace_back(text);
        if (fail_with && received.size() == fail_on_write) throw platform_failure(*fail_with);
        lines.emplace_back(text);
    }
};

}  // namespace rr::fakes
