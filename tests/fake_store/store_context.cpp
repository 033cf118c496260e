/*
 * Answers queries on the store context and creates its two tear-offs. A caller asks the context
 * for IInitializeWithWindow to set the owner window, or for IStoreContext4 to start a request,
 * which becomes an operation over the same script. The tear-offs pass queries for other interfaces
 * back to the context, so IUnknown leads to the context whichever object is asked. Scripted
 * HRESULTs decide at each step whether the caller gets an object.
 */
#include "store_context.hpp"

#include "operation.hpp"
#include "store/iids.hpp"

namespace fake {
namespace {

namespace iids = rr::iids;

// A tear-off: its own count, and a reference on the context for as long as it lives.
template <class Interface>
class tear_off : public Interface {
public:
    tear_off(store_context& owner, const char* name) : owner_(owner), refs_(name) { owner_.AddRef(); }

    std::uint32_t RR_CALL AddRef() override { return refs_.add(); }
    std::uint32_t RR_CALL Release() override {
        const std::uint32_t remaining = refs_.release();
        if (remaining == 0) {
            // The reference is copied out first because owner_ is gone after delete this. The
            // context is released last, since that may destroy it in turn.
            store_context& owner = owner_;
            delete this;
            owner.Release();
        }
        return remaining;
    }

protected:
    virtual ~tear_off() = default;
    store_context& owner_;

private:
    ref_count refs_;
};

class window_initializer final : public tear_off<rr::abi::IInitializeWithWindow> {
public:
    explicit window_initializer(store_context& owner) : tear_off(owner, "IInitializeWithWindow") {}

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override {
        // Asking the tear-off for its own interface gives this same object again, while asking the
        // context creates a new one with a separate count.
        if (iid == iids::IInitializeWithWindow) return hand_out(this, object);
        return owner_.QueryInterface(iid, object);
    }
    rr::abi::hresult RR_CALL Initialize(rr::abi::window_handle owner) override {
        log("Initialize " + hex(reinterpret_cast<std::uintptr_t>(owner)));
        return owner_.plan().initialize_hr;
    }
};

class context4 final : public tear_off<inspectable<rr::abi::IStoreContext4>> {
public:
    explicit context4(store_context& owner) : tear_off(owner, "IStoreContext4") {}

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override {
        if (iid == iids::IStoreContext4) return hand_out(this, object);
        return owner_.QueryInterface(iid, object);
    }
    rr::abi::hresult RR_CALL RequestRateAndReviewAppAsync(
        rr::abi::IAsyncOperation_StoreRateAndReviewResult** request) override {
        log("RequestRateAndReviewAppAsync");
        script const& s = owner_.plan();
        *request = nullptr;
        // The output is already null here, so a failing request_hr leaves no operation behind.
        // With request_null=1 and request_hr=0 the caller sees success together with a null
        // request.
        if (s.request_hr < 0) return s.request_hr;
        if (!s.request_null) *request = new operation(s);
        return s.request_hr;
    }
    rr::abi::hresult RR_CALL SetInstallOrderForAssociatedStoreQueueItemsAsync(void*, void** operation) override {
        *operation = nullptr;
        return e_notimpl;
    }
};

}  // namespace

rr::abi::hresult store_context::QueryInterface(rr::abi::guid const& iid, void** object) {
    if (iid == iids::IUnknown || iid == iids::IInspectable || iid == iids::IStoreContext ||
        iid == iids::IAgileObject)
        return hand_out(this, object);
    if (iid == iids::IInitializeWithWindow) {
        log("QueryInterface IInitializeWithWindow");
        // Any code other than s_ok refuses, positive ones included, whereas request_hr in
        // RequestRateAndReviewAppAsync refuses only when negative.
        if (script_.qi_window_hr != s_ok) return refuse(object, script_.qi_window_hr);
        *object = static_cast<rr::abi::IInitializeWithWindow*>(new window_initializer(*this));
        return s_ok;
    }
    if (iid == iids::IStoreContext4) {
        log("QueryInterface IStoreContext4");
        if (script_.qi_context4_hr != s_ok) return refuse(object, script_.qi_context4_hr);
        *object = static_cast<rr::abi::IStoreContext4*>(new context4(*this));
        return s_ok;
    }
    log("StoreContext QueryInterface " + guid_text(iid));
    return refuse(object);
}

}  // namespace fake
