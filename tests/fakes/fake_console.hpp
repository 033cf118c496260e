// A console_api that records every call, with the code page, the handle, the
// answer of each write and the conversion all set by the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command/console_api.hpp"

namespace rr::fakes {

class fake_console final : public console_api {
public:
    struct write_answer {
        bool ok = true;
        std::uint32_t error = 0;
    };

    static inline const handle stdout_handle = reinterpret_cast<handle>(static_cast<std::intptr_t>(0x44));

    std::uint32_t code_page = 65001;
    handle output = stdout_handle;
    // The answers of the writes in turn (the probe included); past the end, success.
    std::vector<write_answer> write_answers;
    // Non-zero: the conversion fails with this Windows error.
    std::uint32_t conversion_error = 0;
    // The bytes the conversion produces; by default each character's low byte.
    std::function<std::string(std::u16string_view)> convert = [](std::u16string_view text) {
        std::string bytes;
        for (char16_t c : text) bytes.push_back(static_cast<char>(c));
        return bytes;
    };

    // What happened, in order: "GetConsoleOutputCP", "GetStdHandle", "WriteFile", "WideCharToMultiByte".
    std::vector<std::string> calls;
    std::vector<std::string> writes;  // the bytes of each write, failed ones included
    std::vector<handle> write_handles;
    std::vector<std::uint32_t> conversion_code_pages;
    std::vector<std::u16string> conversion_inputs;

    std::uint32_t output_code_page() override {
        calls.push_back("GetConsoleOutputCP");
        return code_page;
    }

    handle standard_output() override {
        calls.push_back("GetStdHandle");
        return output;
    }

    bool write(handle target, const char* bytes, std::uint32_t size, std::uint32_t& error) override {
        calls.push_back("WriteFile");
        writes.emplace_back(bytes, size);
        write_handles.push_back(target);
        const std::size_t index = writes.size() - 1;
        const write_answer answer = index < write_answers.size() ? write_answers[index] : write_answer{};
        if (!answer.ok) error = answer.error;
        return answer.ok;
    }

    int to_code_page(std::uint32_t page, const char16_t* text, int length, char* bytes, int capacity,
                     std::uint32_t& error) override {
        calls.push_back("WideCharToMultiByte");
        conversion_code_pages.push_back(page);
        conversion_inputs.emplace_back(text, static_cast<std::size_t>(length));
        if (conversion_error != 0) {
            error = conversion_error;
            return 0;
        }
        const std::string converted = convert(conversion_inputs.back());
        if (converted.size() > static_cast<std::size_t>(capacity)) {
            error = 122;  // ERROR_INSUFFICIENT_BUFFER, as the system answers
            return 0;
        }
        converted.copy(bytes, converted.size());
        return static_cast<int>(converted.size());
    }
};

}  // namespace rr::fakes
