#include "store/platform_failure.hpp"

#include <new>

namespace rr {

void fail(hresult code) { throw platform_failure(code); }

hresult reference_step_code(hresult result) noexcept {
    switch (static_cast<std::uint32_t>(result)) {
    case 0x80000013:  // RO_E_CLOSED: the object is gone
        return codes::object_disposed;
    case 0x800700C1:  // ERROR_BAD_EXE_FORMAT as an HRESULT
        return codes::bad_image_format;
    case 0x8013153E:
    case 0x80131602:
    case 0x80131604:
        return codes::missing_member;
    default:
        return result;
    }
}

hresult write_error_code(std::uint32_t win32_error) noexcept {
    if (win32_error == win32_errors::operation_aborted) return codes::operation_canceled;
    // A number that already uses the upper half is taken as an HRESULT itself.
    if ((win32_error & 0xFFFF0000u) != 0) return static_cast<hresult>(win32_error);
    return static_cast<hresult>(0x80070000u | win32_error);
}

hresult error_code_of(std::exception_ptr const& failure) noexcept {
    if (!failure) return codes::e_fail;
    try {
        std::rethrow_exception(failure);
    } catch (platform_failure const& e) {
        return e.code();
    } catch (std::bad_alloc const&) {
        return codes::e_outofmemory;
    } catch (...) {
        return codes::e_fail;
    }
}

}  // namespace rr
