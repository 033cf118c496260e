/*
 * Answers activation requests and creates the store context, with the script deciding whether
 * GetDefault fails, succeeds with null or hands out an object.
 */
#include "factory.hpp"

#include "store/iids.hpp"
#include "store_context.hpp"

namespace fake {

rr::abi::hresult factory::QueryInterface(rr::abi::guid const& iid, void** object) {
    namespace iids = rr::iids;
    // Both bases contain IUnknown, so the cast picks one. Always answering with the same base
    // keeps the object's identity stable for callers that compare IUnknown pointers.
    if (iid == iids::IUnknown || iid == iids::IInspectable || iid == iids::IActivationFactory ||
        iid == iids::IAgileObject)
        return hand_out(static_cast<rr::abi::IActivationFactory*>(this), object);
    if (iid == iids::IStoreContextStatics) return hand_out(static_cast<rr::abi::IStoreContextStatics*>(this), object);
    log("ActivationFactory QueryInterface " + guid_text(iid));
    return refuse(object);
}

rr::abi::hresult factory::ActivateInstance(rr::abi::IInspectable** instance) {
    *instance = nullptr;
    return e_notimpl;  // the class has no default constructor
}

rr::abi::hresult factory::GetDefault(rr::abi::IStoreContext** context) {
    log("GetDefault");
    *context = nullptr;
    if (script_.get_default_hr < 0) return script_.get_default_hr;
    // With get_default_null set, the caller gets a success code and a null context.
    if (!script_.get_default_null) *context = new store_context(script_);
    return script_.get_default_hr;
}

rr::abi::hresult factory::GetForUser(rr::abi::IInspectable*, rr::abi::IStoreContext** context) {
    log("GetForUser");
    *context = nullptr;
    return e_notimpl;
}

}  // namespace fake
