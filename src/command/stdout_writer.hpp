// The one writer of standard output: set up at the first line, then each line
// leaves in a single write, with nothing kept back between lines.
#pragma once

#include <cstdint>

#include "command/console_api.hpp"
#include "command/line_writer.hpp"

namespace rr {

class stdout_writer final : public line_writer {
public:
    explicit stdout_writer(console_api& console) noexcept : console_(console) {}

    void write_line(std::string_view text) override;

private:
    void set_up() noexcept;

    console_api& console_;
    bool set_up_ = false;
    bool usable_ = false;
    std::uint32_t code_page_ = 0;
    console_api::handle output_ = nullptr;
};

}  // namespace rr
