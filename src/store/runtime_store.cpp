#include "store/runtime_store.hpp"

#include <iterator>

#include "store/com_ptr.hpp"
#include "store/iids.hpp"
#include "store/platform_failure.hpp"

namespace rr {
namespace {

constexpr char16_t store_context_class[] = u"Windows.Services.Store.StoreContext";

}  // namespace

review_request runtime_store::start_rate_and_review(std::int64_t owner_window) {
    if (!holds_mta_usage_) {
        // Keeps the multi-threaded apartment alive for the platform's own threads.
        check_reference(runtime_.increment_mta_usage());
        holds_mta_usage_ = true;
    }

    com_ptr<abi::IStoreContext> context;
    {
        abi::hstring_header header{};
        abi::hstring class_name = nullptr;
        check_reference(runtime_.create_string_reference(
            store_context_class, static_cast<std::uint32_t>(std::size(store_context_class) - 1), &header,
            &class_name));

        com_ptr<abi::IStoreContextStatics> statics;
        const abi::hresult activated =
            runtime_.get_activation_factory(class_name, iids::IStoreContextStatics, statics.put_void());
        check_reference(activated);
        // Only S_OK hands over the factory; after any other success whatever
        // was left in the out-value is not ours to use or release.
        if (activated != codes::s_ok) static_cast<void>(statics.detach());
        check_present(statics);

        check(statics->GetDefault(context.put()));
        check_present(context);
    }

    {
        com_ptr<abi::IInitializeWithWindow> owner;
        check_reference(context->QueryInterface(iids::IInitializeWithWindow, owner.put_void()));
        check_present(owner);
        // All 64 bits go through: a negative handle is its two's-complement pattern.
        const abi::hresult initialized =
            owner->Initialize(reinterpret_cast<abi::window_handle>(static_cast<std::intptr_t>(owner_window)));
        owner.reset();
        check(initialized);
    }

    com_ptr<abi::IStoreContext4> context4;
    check_reference(context->QueryInterface(iids::IStoreContext4, context4.put_void()));
    check_present(context4);

    review_request request;
    check(context4->RequestRateAndReviewAppAsync(request.put()));
    return request;
}

}  // namespace rr
