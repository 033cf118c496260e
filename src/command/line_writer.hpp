// Where the result line goes.
#pragma once

#include <string_view>

namespace rr {

class line_writer {
public:
    // Writes the text and a line end, all before returning; throws a
    // platform_failure when the write fails in a way the caller must hear of.
    virtual void write_line(std::string_view text) = 0;

protected:
    ~line_writer() = default;
};

}  // namespace rr
