// The three Windows Runtime functions behind class activation.
#pragma once

#include <cstdint>

#include "store/abi.hpp"

namespace rr {

class runtime_api {
public:
    // CoIncrementMTAUsage; the usage it takes is kept until the process ends.
    virtual abi::hresult increment_mta_usage() = 0;
    // WindowsCreateStringReference; `chars[length]` must be the terminating NUL.
    virtual abi::hresult create_string_reference(const char16_t* chars, std::uint32_t length,
                                                 abi::hstring_header* header, abi::hstring* string) = 0;
    // RoGetActivationFactory
    virtual abi::hresult get_activation_factory(abi::hstring class_id, abi::guid const& iid, void** factory) = 0;

protected:
    ~runtime_api() = default;
};

}  // namespace rr
