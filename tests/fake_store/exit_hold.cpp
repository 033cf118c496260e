/*
 * Takes the loader lock on construction and gives it back on destruction, through two ntdll
 * functions looked up at run time.
 */
#include "exit_hold.hpp"

#include <windows.h>

namespace fake {
namespace {

// ntdll's exports, looked up by name: no header declares them.
using lock_function = LONG(WINAPI*)(ULONG flags, ULONG* disposition, ULONG_PTR* cookie);
using unlock_function = LONG(WINAPI*)(ULONG flags, ULONG_PTR cookie);

void* function(HMODULE library, const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); }

}  // namespace

exit_hold::exit_hold() noexcept {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return;
    const auto lock = reinterpret_cast<lock_function>(function(ntdll, "LdrLockLoaderLock"));
    void* const unlock = function(ntdll, "LdrUnlockLoaderLock");
    ULONG_PTR cookie = 0;
    // Both functions must be found before locking, since a lock without its unlock could not be
    // given back. On failure unlock_ stays null and the destructor does nothing.
    if (lock == nullptr || unlock == nullptr || lock(0, nullptr, &cookie) < 0) return;
    unlock_ = unlock;
    cookie_ = cookie;
}

exit_hold::~exit_hold() {
    if (unlock_ != nullptr) reinterpret_cast<unlock_function>(unlock_)(0, cookie_);
}

}  // namespace fake
