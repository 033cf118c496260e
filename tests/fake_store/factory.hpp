// The activation factory of Windows.Services.Store.StoreContext, which also
// answers for IStoreContextStatics: the interface the program asks the runtime for.
#pragma once

#include "object.hpp"
#include "script.hpp"

namespace fake {

class factory final : public inspectable<rr::abi::IActivationFactory>,
                      public inspectable<rr::abi::IStoreContextStatics> {
public:
    explicit factory(script const& s) : script_(s) {}

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override;
    std::uint32_t RR_CALL AddRef() override { return refs_.add(); }
    std::uint32_t RR_CALL Release() override {
        return refs_.release([this] { delete this; });
    }

    rr::abi::hresult RR_CALL ActivateInstance(rr::abi::IInspectable** instance) override;
    rr::abi::hresult RR_CALL GetDefault(rr::abi::IStoreContext** context) override;
    rr::abi::hresult RR_CALL GetForUser(rr::abi::IInspectable* user, rr::abi::IStoreContext** context) override;

private:
    ref_count refs_{"ActivationFactory"};
    script const& script_;
};

}  // namespace fake
