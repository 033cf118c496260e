/*
 * Appends log lines to a file opened on the first call to log(), and formats codes, ids and sizes
 * for those lines. log_lock guards the file handle and log_opened, and keeps the writes of
 * different threads apart. main_thread has no lock, so note_main_thread() has to run before other
 * threads ask for thread_name().
 */
#include "call_log.hpp"

#include <windows.h>

#include <cstdio>

namespace fake {
namespace {

SRWLOCK log_lock = SRWLOCK_INIT;
HANDLE log_file = INVALID_HANDLE_VALUE;
// Kept apart from the handle so that a failed open is not tried again on every line.
bool log_opened = false;
DWORD main_thread = 0;

HANDLE open_log() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"FAKE_STORE_LOG", path, MAX_PATH);
    // Zero means unset or empty; a value too long for the buffer returns the size it needs, which
    // is at least MAX_PATH.
    if (length == 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
    // Append-only, so lines from several threads never overwrite each other.
    return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void log(std::string const& line) {
    // The newline is joined on first, so one write carries the whole line.
    const std::string text = line + "\n";
    AcquireSRWLockExclusive(&log_lock);
    if (!log_opened) {
        log_file = open_log();
        log_opened = true;
    }
    if (log_file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(log_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&log_lock);
}

void note_main_thread() {
    if (main_thread == 0) main_thread = GetCurrentThreadId();
}

std::string thread_name() { return GetCurrentThreadId() == main_thread ? "main" : "other"; }

std::string stdout_bytes() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER size{};
    if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) != FILE_TYPE_DISK ||
        !GetFileSizeEx(output, &size))
        return "-";
    return std::to_string(size.QuadPart);
}

std::string hex(std::uint64_t value) {
    // Room for "0x", 16 digits and the terminating null.
    char text[19];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string hresult_text(rr::abi::hresult value) {
    char text[11];
    // The cast to 32 unsigned bits prints a negative code as eight digits: -2147467263 becomes
    // 0x80004001.
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
    return text;
}

std::string guid_text(rr::abi::guid const& g) {
    char text[39];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.data1), g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2],
                  g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

}  // namespace fake
