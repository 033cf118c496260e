// The floor of a successful run: the platform calls that `rate-review.exe
// 12345` makes when the store's request has finished before the first status
// read, in the same order, and nothing else. No checks: bench/footprint runs
// it only against the fake store, once it has seen that store answer.
#include <windows.h>
#include <objbase.h>

#include <cstdint>

#include "store/abi.hpp"
#include "store/iids.hpp"

namespace {

using namespace rr;

using increment_mta_usage_function = abi::hresult(RR_CALL*)(void** cookie);
using create_string_reference_function = abi::hresult(RR_CALL*)(const char16_t* chars, std::uint32_t length,
                                                                 abi::hstring_header* header,
                                                                 abi::hstring* string);
using get_activation_factory_function = abi::hresult(RR_CALL*)(abi::hstring class_id, abi::guid const& iid,
                                                                void** factory);

// As the program binds them: from the system folder, on first use.
template <class Function>
Function system_function(const wchar_t* library, const char* name) {
    const HMODULE loaded = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

constexpr char16_t store_context_class[] = u"Windows.Services.Store.StoreContext";
constexpr char line[] = "{\"success\":true,\"status\":\"Succeeded\",\"wasUpdated\":false,\"error\":null}\r\n";
constexpr wchar_t wide_line[] = L"{\"success\":true,\"status\":\"Succeeded\",\"wasUpdated\":false,\"error\":null}\r\n";
constexpr int line_size = sizeof line - 1;

}  // namespace

int wmain(int, wchar_t*[]) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    void* cookie = nullptr;
    system_function<increment_mta_usage_function>(L"api-ms-win-core-com-l1-1-0.dll", "CoIncrementMTAUsage")(
        &cookie);

    abi::hstring_header header;
    abi::hstring class_name = nullptr;
    system_function<create_string_reference_function>(L"api-ms-win-core-winrt-string-l1-1-0.dll",
                                                      "WindowsCreateStringReference")(
        store_context_class, sizeof store_context_class / sizeof *store_context_class - 1, &header, &class_name);

    abi::IStoreContextStatics* statics = nullptr;
    system_function<get_activation_factory_function>(L"api-ms-win-core-winrt-l1-1-0.dll", "RoGetActivationFactory")(
        class_name, iids::IStoreContextStatics, reinterpret_cast<void**>(&statics));

    // Each reference goes back where the program lets go of it.
    abi::IStoreContext* context = nullptr;
    statics->GetDefault(&context);
    statics->Release();

    abi::IInitializeWithWindow* owner = nullptr;
    context->QueryInterface(iids::IInitializeWithWindow, reinterpret_cast<void**>(&owner));
    owner->Initialize(reinterpret_cast<abi::window_handle>(static_cast<std::intptr_t>(12345)));
    owner->Release();

    abi::IStoreContext4* context4 = nullptr;
    context->QueryInterface(iids::IStoreContext4, reinterpret_cast<void**>(&context4));
    abi::IAsyncOperation_StoreRateAndReviewResult* request = nullptr;
    context4->RequestRateAndReviewAppAsync(&request);
    context4->Release();
    context->Release();

    abi::IAsyncInfo* info = nullptr;
    request->QueryInterface(iids::IAsyncInfo, reinterpret_cast<void**>(&info));
    abi::async_status status = 0;
    info->get_Status(&status);
    abi::IStoreRateAndReviewResult* result = nullptr;
    request->GetResults(&result);
    info->Release();
    request->Release();

    abi::rate_and_review_status review_status = 0;
    result->get_Status(&review_status);
    result->get_Status(&review_status);
    abi::boolean was_updated = 0;
    result->get_WasUpdated(&was_updated);
    abi::hresult extended_error = 0;
    result->get_ExtendedError(&extended_error);

    const UINT code_page = GetConsoleOutputCP();
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    char none = 0;
    WriteFile(output, &none, 0, &written, nullptr);
    // The program hands its line to the system's conversion unless the console
    // is UTF-8; without a console (as under the benchmark) it always does.
    const char* bytes = line;
    char converted[line_size];
    if (code_page != CP_UTF8) {
        WideCharToMultiByte(code_page, 0, wide_line, line_size, converted, line_size, nullptr, nullptr);
        bytes = converted;
    }
    WriteFile(output, bytes, line_size, &written, nullptr);

    result->get_Status(&review_status);
    result->Release();
    return 0;
}
