// The store context that GetDefault hands out. IInitializeWithWindow and
// IStoreContext4 are tear-offs with counts of their own, so the log shows the
// program giving back exactly the references it took on each.
#pragma once

#include "object.hpp"
#include "script.hpp"

namespace fake {

class store_context final : public inspectable<rr::abi::IStoreContext> {
public:
    explicit store_context(script const& s) : script_(s) {}

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override;
    std::uint32_t RR_CALL AddRef() override { return refs_.add(); }
    std::uint32_t RR_CALL Release() override {
        return refs_.release([this] { delete this; });
    }

    script const& plan() const { return script_; }

private:
    ref_count refs_{"StoreContext"};
    script const& script_;
};

}  // namespace fake
