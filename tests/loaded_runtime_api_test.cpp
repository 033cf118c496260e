/*
 * Drives loaded_runtime_api with a loader that serves local functions in place of the platform's.
 * A call on the api asks the loader for a library, then for a function in it, and goes on through
 * the pointer it gets. The loader logs its lookups and the functions count their calls in
 * calls_made, so a test can tell looking up from calling. The count is shared by the whole
 * program, so a test that reads it has to reset it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/iids.hpp"
#include "store/loaded_runtime_api.hpp"
#include "store/platform_failure.hpp"

namespace rr {
namespace {

// Stand-ins for the three platform functions.
int calls_made = 0;
abi::hresult RR_CALL fake_increment(void** cookie) {
    ++calls_made;
    *cookie = &calls_made;
    return codes::s_ok;
}
abi::hresult RR_CALL fake_create(const char16_t*, std::uint32_t length, abi::hstring_header*, abi::hstring*) {
    ++calls_made;
    // Handing the length back as the result shows that both the argument and the return value
    // survive the trip through the untyped pointer: 7 in, 7 out.
    return static_cast<abi::hresult>(length);
}
abi::hresult RR_CALL fake_factory(abi::hstring, abi::guid const&, void**) {
    ++calls_made;
    // A failure code from a function that was found must come back as a plain result, not as an
    // exception.
    return codes::e_nointerface;
}

// Libraries load and the three functions resolve unless a test enters them in load_errors or
// missing.
class fake_loader final : public module_loader {
public:
    std::map<std::wstring, std::uint32_t> load_errors;  // libraries that fail to load
    std::vector<std::string> missing;                   // functions not exported
    std::vector<std::string> lookups;                   // "library!function"

    module load_system_library(const wchar_t* name, std::uint32_t& error) override {
        // find_function gets only a handle, so the name is kept here to label the lookup. The log
        // is right only if each load is followed by its own lookup.
        last_library_ = name;
        if (const auto e = load_errors.find(name); e != load_errors.end()) {
            error = e->second;
            return nullptr;
        }
        // The loader's own address serves as the handle: it is not null, and find_function can
        // check that it comes back.
        return this;
    }
    void* find_function(module library, const char* name) override {
        EXPECT_EQ(library, this);
        // Logged before the check for missing functions, so failed lookups count too. Copying wide
        // characters one by one suits the plain ASCII library names.
        lookups.push_back(std::string(last_library_.begin(), last_library_.end()) + "!" + name);
        for (const auto& m : missing)
            if (m == name) return nullptr;
        const std::string n = name;
        if (n == "CoIncrementMTAUsage") return reinterpret_cast<void*>(&fake_increment);
        if (n == "WindowsCreateStringReference") return reinterpret_cast<void*>(&fake_create);
        if (n == "RoGetActivationFactory") return reinterpret_cast<void*>(&fake_factory);
        return nullptr;
    }

private:
    std::wstring last_library_;
};

void call_all(loaded_runtime_api& api) {
    abi::hstring_header header;
    abi::hstring string = nullptr;
    void* factory = nullptr;
    EXPECT_EQ(api.increment_mta_usage(), codes::s_ok);
    EXPECT_EQ(api.create_string_reference(u"x", 7, &header, &string), 7);
    EXPECT_EQ(api.get_activation_factory(string, iids::IStoreContextStatics, &factory), codes::e_nointerface);
}

TEST(LoadedRuntimeApi, LooksEachFunctionUpInItsLibraryOnceAtFirstUse) {
    fake_loader loader;
    loaded_runtime_api api(loader);
    // Construction alone must not touch the loader.
    EXPECT_TRUE(loader.lookups.empty());
    calls_made = 0;
    call_all(api);
    call_all(api);
    // Two rounds of three calls reach the functions six times, while the lookups below stay at
    // three.
    EXPECT_EQ(calls_made, 6);
    const std::vector<std::string> expected = {
        "api-ms-win-core-com-l1-1-0.dll!CoIncrementMTAUsage",
        "api-ms-win-core-winrt-string-l1-1-0.dll!WindowsCreateStringReference",
        "api-ms-win-core-winrt-l1-1-0.dll!RoGetActivationFactory",
    };
    EXPECT_EQ(loader.lookups, expected);
}

TEST(LoadedRuntimeApi, AFunctionThatCannotBeFoundFailsWithItsCode) {
    struct row {
        const char* name;
        std::optional<std::uint32_t> load_error;  // else the function is missing
        hresult code;
    };
    // Errors 126 and 5 end in the same code, 193 has one of its own, and a row without a load
    // error tests the missing function.
    const row rows[] = {
        {"library not found", 126, static_cast<hresult>(0x80131524)},
        {"library access denied", 5, static_cast<hresult>(0x80131524)},
        {"library is no valid image", 193, static_cast<hresult>(0x8007000B)},
        {"library lacks the function", std::nullopt, static_cast<hresult>(0x80131523)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fake_loader loader;
        if (r.load_error)
            loader.load_errors[L"api-ms-win-core-winrt-l1-1-0.dll"] = *r.load_error;
        else
            loader.missing.push_back("RoGetActivationFactory");
        loaded_runtime_api api(loader);
        // The fault lies in one library only, so a function from another must still work.
        EXPECT_EQ(api.increment_mta_usage(), codes::s_ok);
        try {
            void* factory = nullptr;
            api.get_activation_factory(nullptr, iids::IStoreContextStatics, &factory);
            // Reached only if the call returns, which would mean that the failure was swallowed or
            // returned as a result.
            ADD_FAILURE() << "no failure";
        } catch (platform_failure const& f) {
            EXPECT_EQ(f.code(), r.code);
        }
    }
}

}  // namespace
}  // namespace rr
