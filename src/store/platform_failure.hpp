// How failures travel: a platform failure carries one HRESULT; check() and
// check_reference() turn a negative result into one, and error_code_of() turns
// any caught failure back into the code that the failure line prints.
#pragma once

#include <cstdint>
#include <exception>

#include "store/abi.hpp"

namespace rr {

using abi::hresult;

// Codes this program produces itself, besides the platform's own.
namespace codes {
constexpr hresult s_ok = 0;
constexpr hresult s_false = 1;
constexpr hresult e_fail = static_cast<hresult>(0x80004005);
constexpr hresult e_pointer = static_cast<hresult>(0x80004003);
constexpr hresult e_nointerface = static_cast<hresult>(0x80004002);
constexpr hresult e_outofmemory = static_cast<hresult>(0x8007000E);
constexpr hresult ro_e_closed = static_cast<hresult>(0x80000013);
constexpr hresult operation_canceled = static_cast<hresult>(0x8013153B);
constexpr hresult invalid_operation = static_cast<hresult>(0x80131509);
constexpr hresult object_disposed = static_cast<hresult>(0x80131622);
constexpr hresult bad_image_format = static_cast<hresult>(0x8007000B);
constexpr hresult missing_member = static_cast<hresult>(0x80131513);
constexpr hresult library_not_found = static_cast<hresult>(0x80131524);
constexpr hresult entry_point_not_found = static_cast<hresult>(0x80131523);
}  // namespace codes

// Windows error numbers the program looks at.
namespace win32_errors {
constexpr std::uint32_t bad_exe_format = 193;
constexpr std::uint32_t operation_aborted = 995;
constexpr std::uint32_t broken_pipe = 109;
constexpr std::uint32_t no_data = 232;
constexpr std::uint32_t pipe_not_connected = 233;
}  // namespace win32_errors

class platform_failure : public std::exception {
public:
    explicit platform_failure(hresult code) noexcept : code_(code) {}
    hresult code() const noexcept { return code_; }
    const char* what() const noexcept override { return "platform call failed"; }

private:
    hresult code_;
};

[[noreturn]] void fail(hresult code);

// A method call: a negative result fails with that HRESULT as it is.
inline void check(hresult result) {
    if (result < 0) fail(result);
}

// A step that obtains or takes over a reference (activation, QueryInterface):
// a few results stand for other codes.
hresult reference_step_code(hresult result) noexcept;

inline void check_reference(hresult result) {
    if (result < 0) fail(reference_step_code(result));
}

// A call that succeeded must also have handed back the object the next step needs.
template <class Pointer>
void check_present(Pointer const& object) {
    if (!object) fail(codes::e_pointer);
}

// The HRESULT for a failed write to standard output.
hresult write_error_code(std::uint32_t win32_error) noexcept;

// The code of any caught failure, whatever its kind.
hresult error_code_of(std::exception_ptr const& failure) noexcept;

}  // namespace rr
