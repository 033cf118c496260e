// The Win32 boundary itself, on Windows (under Wine in CI).
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command/task_wait.hpp"
#include "store/windows_platform.hpp"
#include "support/detached.hpp"

namespace rr {
namespace {

TEST(WindowsPlatform, LoadsSystemLibrariesFromTheSystemFolderOnly) {
    windows_module_loader loader;
    std::uint32_t error = 0;
    const auto kernel = loader.load_system_library(L"kernel32.dll", error);
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(loader.find_function(kernel, "GetCurrentProcessId"), nullptr);
    EXPECT_EQ(loader.find_function(kernel, "NoSuchFunction"), nullptr);

    // A library in the current folder or beside the program is found by a
    // load that searches there, never by ours.
    wchar_t self[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const auto program_folder = std::filesystem::path(self).parent_path();
    const auto fake_library = program_folder / "fake_store" / "fake_store.dll";
    ASSERT_TRUE(std::filesystem::exists(fake_library)) << fake_library;
    struct place {
        const char* name;
        std::filesystem::path folder;
        DWORD control_search;  // a search that does look there
    };
    const place places[] = {
        {"current folder", std::filesystem::temp_directory_path(), 0},
        {"beside the program", program_folder, LOAD_LIBRARY_SEARCH_APPLICATION_DIR},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        // A name of its own per place, so no earlier load of it is reused.
        const std::wstring name = L"planted_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                  std::to_wstring(&p - places) + L".dll";
        const auto planted_file = p.folder / name;
        std::filesystem::copy_file(fake_library, planted_file, std::filesystem::copy_options::overwrite_existing);
        const auto before = std::filesystem::current_path();
        if (p.control_search == 0) std::filesystem::current_path(p.folder);
        const auto planted = loader.load_system_library(name.c_str(), error);
        const HMODULE control = LoadLibraryExW(name.c_str(), nullptr, p.control_search);
        std::filesystem::current_path(before);
        EXPECT_EQ(planted, nullptr);
        EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_MOD_NOT_FOUND));
        EXPECT_NE(control, nullptr) << "the check above proves nothing if a load that looks there fails too";
        if (planted) FreeLibrary(static_cast<HMODULE>(planted));
        if (control) FreeLibrary(control);
        std::filesystem::remove(planted_file);
    }
}

using testing_support::detached;

// Awaiting this moves the coroutine to the pool. await_ready is false, so it always suspends
// first. If submit returns false, the coroutine resumes at once on the calling thread, and the
// thread comparison in the test would then fail.
struct to_pool {
    windows_thread_pool& pool;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const noexcept { return pool.submit(h); }
    void await_resume() const noexcept {}
};

detached hop(windows_thread_pool& pool, std::atomic<std::uint32_t>& state, DWORD& thread) {
    co_await to_pool{pool};
    // A plain write, made before the release store. The test's acquire load that sees 1 therefore
    // also sees this thread id.
    thread = GetCurrentThreadId();
    state.store(1, std::memory_order_release);
    wake_all_waiters(state);
}

TEST(WindowsPlatform, PoolRunsWorkOnAnotherThreadAndTheWaitWakes) {
    windows_thread_pool pool;
    std::atomic<std::uint32_t> state{0};
    DWORD thread = 0;
    // Returns once the coroutine is handed over, so the result has to be waited for. The loop
    // rechecks the state, so a wake without a change does no harm.
    hop(pool, state, thread);
    while (state.load(std::memory_order_acquire) == 0) wait_while_equal(state, 0);
    // Zero is the starting value, so this shows that the coroutine body really ran.
    EXPECT_NE(thread, 0u);
    EXPECT_NE(thread, GetCurrentThreadId());
}

}  // namespace
}  // namespace rr

#endif
