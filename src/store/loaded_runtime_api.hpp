// The activation functions, each looked up in its system library the first
// time it is called, so the program links none of them at start.
#pragma once

#include "store/module_loader.hpp"
#include "store/runtime_api.hpp"

namespace rr {

class loaded_runtime_api final : public runtime_api {
public:
    explicit loaded_runtime_api(module_loader& loader) noexcept : loader_(loader) {}

    abi::hresult increment_mta_usage() override;
    abi::hresult create_string_reference(const char16_t* chars, std::uint32_t length, abi::hstring_header* header,
                                         abi::hstring* string) override;
    abi::hresult get_activation_factory(abi::hstring class_id, abi::guid const& iid, void** factory) override;

private:
    using increment_mta_usage_fn = abi::hresult(RR_CALL*)(void** cookie);
    using create_string_reference_fn = abi::hresult(RR_CALL*)(const char16_t*, std::uint32_t, abi::hstring_header*,
                                                              abi::hstring*);
    using get_activation_factory_fn = abi::hresult(RR_CALL*)(abi::hstring, abi::guid const&, void**);

    template <class Function>
    Function bind(Function& slot, const wchar_t* library, const char* name);

    module_loader& loader_;
    increment_mta_usage_fn increment_mta_usage_ = nullptr;
    create_string_reference_fn create_string_reference_ = nullptr;
    get_activation_factory_fn get_activation_factory_ = nullptr;
};

}  // namespace rr
