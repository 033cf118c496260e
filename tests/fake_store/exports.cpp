// The library's entry points: the runtime's DllGetActivationFactory and
// DllCanUnloadNow, and the unload line that tells whether objects leaked.
#include <windows.h>
#include <objbase.h>

#include <iterator>
#include <string>

#include "call_log.hpp"
#include "factory.hpp"
#include "script.hpp"

namespace fake {

std::atomic<int> live_objects{0};

namespace {

constexpr rr::abi::hresult e_invalidarg = static_cast<rr::abi::hresult>(0x80070057);
constexpr rr::abi::hresult class_not_available = static_cast<rr::abi::hresult>(0x80040111);
constexpr rr::abi::hresult s_false = 1;
constexpr wchar_t store_context_class[] = L"Windows.Services.Store.StoreContext";

// combase's reader of a string's characters, looked up so that no platform
// header is needed for one call.
std::wstring class_name(rr::abi::hstring id) {
    using raw_buffer = const wchar_t*(WINAPI*)(rr::abi::hstring, UINT32*);
    const HMODULE combase = GetModuleHandleW(L"combase.dll");
    if (combase == nullptr) return {};
    const auto read =
        reinterpret_cast<raw_buffer>(reinterpret_cast<void*>(GetProcAddress(combase, "WindowsGetStringRawBuffer")));
    if (read == nullptr) return {};
    UINT32 length = 0;
    const wchar_t* chars = read(id, &length);
    return chars != nullptr ? std::wstring(chars, length) : std::wstring();
}

// The apartment of the activating thread, by name: the program must have put
// its main thread into the multi-threaded apartment itself, not merely be
// carried by the implicit one that CoIncrementMTAUsage makes.
std::string apartment_text() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT asked = CoGetApartmentType(&type, &qualifier);
    if (FAILED(asked)) return "none " + hresult_text(asked);
    static const char* const types[] = {"STA", "MTA", "NA", "MAINSTA"};
    static const char* const qualifiers[] = {"NONE",      "IMPLICIT_MTA",       "NA_ON_MTA",      "NA_ON_STA",
                                             "NA_ON_IMPLICIT_MTA", "NA_ON_MAINSTA", "APPLICATION_STA"};
    const auto type_index = static_cast<unsigned>(type);
    const auto qualifier_index = static_cast<unsigned>(qualifier);
    return std::string(type_index < std::size(types) ? types[type_index] : "?") + " " +
           (qualifier_index < std::size(qualifiers) ? qualifiers[qualifier_index] : "?");
}

}  // namespace
}  // namespace fake

extern "C" rr::abi::hresult __stdcall DllGetActivationFactory(rr::abi::hstring class_id,
                                                               rr::abi::IActivationFactory** factory) {
    using namespace fake;
    note_main_thread();  // the program activates the store from its main thread
    script const& s = current_script();
    const std::wstring name = class_name(class_id);
    log("DllGetActivationFactory" + std::string(name == store_context_class ? "" : " (another class)"));
    log("Apartment " + apartment_text());
    *factory = nullptr;
    if (!s.error.empty()) {
        log("Script error: " + s.error);
        return e_invalidarg;
    }
    if (name != store_context_class) return class_not_available;
    *factory = new fake::factory(s);
    return s_ok;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() { return fake::s_false; }

extern "C" BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(library);
    // Reached when the process ends normally: every object the program was
    // handed must have been given back by then.
    if (reason == DLL_PROCESS_DETACH) fake::log("Unload live=" + std::to_string(fake::live_objects.load()));
    return TRUE;
}
