/*
 * Each call gets its function through bind, passes its arguments on and returns the HRESULT
 * unchanged. A failed lookup is thrown as a platform_failure instead, so callers meet both kinds
 * of failure.
 */
#include "store/loaded_runtime_api.hpp"

namespace rr {

template <class Function>
Function loaded_runtime_api::bind(Function& slot, const wchar_t* library, const char* name) {
    // The slot is written only after the lookup has returned; if that throws, the slot stays null
    // and the next call tries again.
    if (slot == nullptr) slot = reinterpret_cast<Function>(find_system_function(loader_, library, name));
    return slot;
}

abi::hresult loaded_runtime_api::increment_mta_usage() {
    const auto function = bind(increment_mta_usage_, L"api-ms-win-core-com-l1-1-0.dll", "CoIncrementMTAUsage");
    void* cookie = nullptr;  // never given back: the usage lasts as long as the process
    return function(&cookie);
}

abi::hresult loaded_runtime_api::create_string_reference(const char16_t* chars, std::uint32_t length,
                                                         abi::hstring_header* header, abi::hstring* string) {
    const auto function = bind(create_string_reference_, L"api-ms-win-core-winrt-string-l1-1-0.dll",
                               "WindowsCreateStringReference");
    // The string made here borrows both chars and header, so the caller must keep them in place
    // for as long as it uses the string.
    return function(chars, length, header, string);
}

abi::hresult loaded_runtime_api::get_activation_factory(abi::hstring class_id, abi::guid const& iid, void** factory) {
    const auto function =
        bind(get_activation_factory_, L"api-ms-win-core-winrt-l1-1-0.dll", "RoGetActivationFactory");
    return function(class_id, iid, factory);
}

}  // namespace rr
