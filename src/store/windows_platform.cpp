#include "store/windows_platform.hpp"

#include <windows.h>

namespace rr {

module_loader::module windows_module_loader::load_system_library(const wchar_t* name, std::uint32_t& error) {
    // The system folder only: nothing beside the program or in the current
    // folder can stand in for a platform library.
    HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) error = GetLastError();
    return library;
}

void* windows_module_loader::find_function(module library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool windows_thread_pool::submit(std::coroutine_handle<> work) noexcept {
    const auto run = [](PTP_CALLBACK_INSTANCE, void* context) {
        std::coroutine_handle<>::from_address(context).resume();
    };
    return TrySubmitThreadpoolCallback(run, work.address(), nullptr) != FALSE;
}

}  // namespace rr
