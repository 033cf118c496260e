// Reference counting and IUnknown/IInspectable plumbing for the test fakes, so
// every test can check that the code under test released what it took.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "store/abi.hpp"
#include "store/iids.hpp"
#include "store/platform_failure.hpp"

namespace rr::fakes {

// Counts references but never frees: fakes live on the test's stack or in
// the fixture, and the count is what a test asserts on.
template <class Interface>
class fake_unknown : public Interface {
public:
    std::uint32_t RR_CALL AddRef() override { return ++references; }
    std::uint32_t RR_CALL Release() override { return --references; }

    std::atomic<std::uint32_t> references{1};
};

template <class Interface, class Base = fake_unknown<Interface>>
class fake_inspectable : public Base {
public:
    using Base::Base;
    abi::hresult RR_CALL GetIids(std::uint32_t*, abi::guid**) override { return codes::e_fail; }
    abi::hresult RR_CALL GetRuntimeClassName(abi::hstring*) override { return codes::e_fail; }
    abi::hresult RR_CALL GetTrustLevel(std::int32_t*) override { return codes::e_fail; }
};

// QueryInterface over a list of IIDs that all name `self`.
inline abi::hresult answer_query(abi::IUnknown* self, std::initializer_list<abi::guid> known, abi::guid const& iid,
                                 void** object) {
    for (const auto& k : known) {
        if (k == iid) {
            *object = self;
            self->AddRef();
            return codes::s_ok;
        }
    }
    *object = nullptr;
    return codes::e_nointerface;
}

}  // namespace rr::fakes
