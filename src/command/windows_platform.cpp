// The command's Win32 boundary: the console calls, the blocking wait, and the
// process start that wires the real platform to the command.
#include "command/windows_platform.hpp"

#include <windows.h>
#include <objbase.h>

#include <exception>
#include <memory>
#include <span>

#include "command/command_body.hpp"
#include "command/console_api.hpp"
#include "command/stdout_writer.hpp"
#include "command/task_wait.hpp"
#include "store/loaded_runtime_api.hpp"
#include "store/platform_failure.hpp"
#include "store/runtime_store.hpp"
#include "store/windows_platform.hpp"

namespace rr {

void wait_while_equal(std::atomic<std::uint32_t> const& state, std::uint32_t pending) noexcept {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): WaitOnAddress only reads it
    WaitOnAddress(const_cast<std::atomic<std::uint32_t>*>(&state), &pending, sizeof pending, INFINITE);
}

void wake_all_waiters(std::atomic<std::uint32_t>& state) noexcept { WakeByAddressAll(&state); }

namespace {

class windows_console final : public console_api {
public:
    std::uint32_t output_code_page() override { return GetConsoleOutputCP(); }

    handle standard_output() override { return GetStdHandle(STD_OUTPUT_HANDLE); }

    bool write(handle output, const char* bytes, std::uint32_t size, std::uint32_t& error) override {
        DWORD written = 0;
        if (WriteFile(output, bytes, size, &written, nullptr)) return true;
        error = GetLastError();
        return false;
    }

    int to_code_page(std::uint32_t code_page, const char16_t* text, int length, char* bytes, int capacity,
                     std::uint32_t& error) override {
        const int converted = WideCharToMultiByte(code_page, 0, reinterpret_cast<const wchar_t*>(text), length,
                                                  bytes, capacity, nullptr, nullptr);
        if (converted == 0) error = GetLastError();
        return converted;
    }
};

// An escaped failure ends the process at once, quietly (no runtime message on
// standard error, no exit code a caller could mistake for a result), with the
// failure's code as the exit status.
[[noreturn]] void end_after_escaped_failure() noexcept {
    const std::exception_ptr failure = std::current_exception();
    const hresult code = failure ? error_code_of(failure) : codes::e_fail;
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    __builtin_trap();
}

}  // namespace

int windows_main(int argc, const wchar_t* const argv[]) {
    // Without the apartment there is no command to run; the code tells why.
    if (const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED); FAILED(joined)) return joined;

    // The arguments after the program's own path.
    const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
    const std::unique_ptr<std::wstring_view[]> arguments(new std::wstring_view[count]);
    for (std::size_t i = 0; i < count; ++i) arguments[i] = argv[i + 1];
    windows_console console;
    stdout_writer out(console);
    windows_module_loader loader;
    loaded_runtime_api runtime(loader);
    runtime_store store(runtime);
    windows_thread_pool pool;
    return run_command({arguments.get(), count}, store, out, pool);
}

}  // namespace rr

// The toolchain's default terminate handler prints to standard error and
// aborts with exit code 3, and drags a symbol demangler into the program.
// Defining it here makes ours the handler from the first instruction on.
namespace __gnu_cxx {
void __verbose_terminate_handler() { rr::end_after_escaped_failure(); }
}  // namespace __gnu_cxx
