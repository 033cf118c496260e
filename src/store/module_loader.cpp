/*
 * Loads the library and then looks up the name in it, throwing a different code for each step that
 * fails, so the returned pointer is never null.
 */
#include "store/module_loader.hpp"

#include "store/platform_failure.hpp"

namespace rr {

void* find_system_function(module_loader& loader, const wchar_t* library, const char* name) {
    std::uint32_t error = 0;
    const module_loader::module loaded = loader.load_system_library(library, error);
    // error is read only after a failed load: 193 gives bad_image_format, any other number
    // library_not_found.
    if (loaded == nullptr)
        fail(error == win32_errors::bad_exe_format ? codes::bad_image_format : codes::library_not_found);
    void* const function = loader.find_function(loaded, name);
    if (function == nullptr) fail(codes::entry_point_not_found);
    return function;
}

}  // namespace rr
