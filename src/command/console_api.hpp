// The four console calls the standard-output writer makes, behind an interface
// so that its rules are tested without Windows.
#pragma once

#include <cstdint>

namespace rr {

class console_api {
public:
    using handle = void*;
    static inline const handle invalid_handle = reinterpret_cast<handle>(static_cast<std::intptr_t>(-1));

    virtual std::uint32_t output_code_page() = 0;  // GetConsoleOutputCP
    virtual handle standard_output() = 0;          // GetStdHandle(STD_OUTPUT_HANDLE)
    // WriteFile; on failure returns false and sets the Windows error.
    virtual bool write(handle output, const char* bytes, std::uint32_t size, std::uint32_t& error) = 0;
    // WideCharToMultiByte; returns the bytes written, or 0 and sets the Windows error.
    virtual int to_code_page(std::uint32_t code_page, const char16_t* text, int length, char* bytes,
                             int capacity, std::uint32_t& error) = 0;

protected:
    ~console_api() = default;
};

}  // namespace rr
