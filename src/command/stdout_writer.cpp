#include "command/stdout_writer.hpp"

#include "store/platform_failure.hpp"

namespace rr {
namespace {

constexpr std::uint32_t utf8_code_page = 65001;
constexpr std::size_t max_line = 128;  // text and line end; every form is shorter

}  // namespace

void stdout_writer::set_up() noexcept {
    set_up_ = true;
    code_page_ = console_.output_code_page();
    output_ = console_.standard_output();
    if (output_ == nullptr || output_ == console_api::invalid_handle) return;
    // A handle can exist and still refuse writes (a closed stream, a full disk):
    // an empty write tells before any line is lost to it.
    std::uint32_t error = 0;
    char none = 0;
    usable_ = console_.write(output_, &none, 0, error);
}

void stdout_writer::write_line(std::string_view text) {
    if (!set_up_) set_up();
    if (!usable_) return;

    char16_t wide[max_line];
    std::size_t length = 0;
    for (char c : text) {
        if (length + 2 >= max_line) break;
        wide[length++] = static_cast<unsigned char>(c);
    }
    wide[length++] = u'\r';
    wide[length++] = u'\n';

    // The line is ASCII, so UTF-8 is the text itself; other code pages go
    // through the system's conversion. Some (UTF-7) need more than a byte each.
    char bytes[max_line * 6];
    std::uint32_t size = 0;
    std::uint32_t error = 0;
    if (code_page_ == utf8_code_page) {
        for (std::size_t i = 0; i < length; ++i) bytes[size++] = static_cast<char>(wide[i]);
    } else {
        const int converted = console_.to_code_page(code_page_, wide, static_cast<int>(length), bytes,
                                                    static_cast<int>(sizeof bytes), error);
        if (converted <= 0) fail(write_error_code(error));
        size = static_cast<std::uint32_t>(converted);
    }

    if (console_.write(output_, bytes, size, error)) return;
    switch (error) {
    case win32_errors::broken_pipe:
    case win32_errors::no_data:
    case win32_errors::pipe_not_connected:
        return;  // nobody reads any more: the line is lost, and that is no failure
    default:
        fail(write_error_code(error));
    }
}

}  // namespace rr
