// The store's Win32 boundary: loading system libraries and the thread pool.
#pragma once

#include "store/module_loader.hpp"
#include "store/thread_pool.hpp"

namespace rr {

class windows_module_loader final : public module_loader {
public:
    module load_system_library(const wchar_t* name, std::uint32_t& error) override;
    void* find_function(module library, const char* name) override;
};

class windows_thread_pool final : public thread_pool {
public:
    bool submit(std::coroutine_handle<> work) noexcept override;
};

}  // namespace rr
