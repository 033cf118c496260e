// The floor of an invalid-argument run: enter the multi-threaded apartment and
// write the line. bench/footprint times `rate-review.exe abc` against it.
#include <windows.h>
#include <objbase.h>

int wmain(int, wchar_t*[]) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    constexpr char line[] = "{\"success\":false,\"error\":\"INVALID_WINDOW_HANDLE\"}\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
    return 2;
}
