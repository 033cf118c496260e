// The Win32 boundary itself, on Windows (under Wine in CI).
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "command/task_wait.hpp"
#include "store/windows_platform.hpp"
#include "support/detached.hpp"

namespace rr {
namespace {

// Proves the restriction by contrast: a library that a plain load finds through the current folder
// must be refused by the loader.
TEST(WindowsPlatform, LoadsSystemLibrariesFromTheSystemFolderOnly) {
    windows_module_loader loader;
    std::uint32_t error = 0;
    const auto kernel = loader.load_system_library(L"kernel32.dll", error);
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(loader.find_function(kernel, "GetCurrentProcessId"), nullptr);
    EXPECT_EQ(loader.find_function(kernel, "NoSuchFunction"), nullptr);

    // A library in the current folder is found by a plain load, never by ours.
    wchar_t self[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const auto folder = std::filesystem::path(self).parent_path() / "fake_store";
    ASSERT_TRUE(std::filesystem::exists(folder / "fake_store.dll")) << folder;
    const auto before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back right after the two loads
    // and before any check.
    std::filesystem::current_path(folder);
    // Goes before the plain load, while the library is not yet in the process; a copy already
    // loaded under that name could otherwise answer the request.
    const auto planted = loader.load_system_library(L"fake_store.dll", error);
    const HMODULE plain = LoadLibraryW(L"fake_store.dll");
    std::filesystem::current_path(before);
    EXPECT_EQ(planted, nullptr);
    EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(plain, nullptr) << "the check above proves nothing if a plain load fails too";
    if (plain) FreeLibrary(plain);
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
