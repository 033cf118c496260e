// Finding a platform function by name in its system library, at first use.
#pragma once

#include <cstdint>

namespace rr {

class module_loader {
public:
    using module = void*;

    // Loads a library from the system folder only; null and the Windows error on failure.
    virtual module load_system_library(const wchar_t* name, std::uint32_t& error) = 0;
    // The exported function, or null.
    virtual void* find_function(module library, const char* name) = 0;

protected:
    ~module_loader() = default;
};

// The function, or a platform_failure: the library cannot be loaded, is no
// valid image, or lacks the function.
void* find_system_function(module_loader& loader, const wchar_t* library, const char* name);

}  // namespace rr
