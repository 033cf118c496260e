#include "store/completion_handler.hpp"

#include "store/iids.hpp"
#include "store/platform_failure.hpp"

namespace rr {
namespace {

// The request's ErrorCode. The IAsyncInfo is given back before this returns:
// once the outcome is settled the body may go on and end the process, and the
// handler must not call the platform after that.
abi::hresult read_error_code(abi::IAsyncOperation_StoreRateAndReviewResult& operation, abi::hresult& error_code) {
    com_ptr<abi::IAsyncInfo> info;
    const abi::hresult asked = operation.QueryInterface(iids::IAsyncInfo, info.put_void());
    if (asked < 0) return asked;
    if (!info) return codes::e_pointer;
    return info->get_ErrorCode(&error_code);
}

}  // namespace

com_ptr<abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult> completion_handler::make(
    std::shared_ptr<request_outcome> outcome) {
    // Attached, not copied: references_ starts at 1 and that one belongs to the returned pointer.
    // copy_from would make it 2, and the handler would never be deleted.
    return com_ptr<abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult>::attach(
        new completion_handler(std::move(outcome)));
}

abi::hresult completion_handler::QueryInterface(abi::guid const& iid, void** object) {
    if (object == nullptr) return codes::e_pointer;
    // Agile, so the platform may call it from whichever thread completes the request.
    if (iid == iids::AsyncOperationCompletedHandler_StoreRateAndReviewResult || iid == iids::IUnknown ||
        iid == iids::IAgileObject) {
        *object = static_cast<abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult*>(this);
        AddRef();
        return codes::s_ok;
    }
    *object = nullptr;
    return codes::e_nointerface;
}

std::uint32_t completion_handler::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t completion_handler::Release() {
    // fetch_sub gives the count before the subtraction, so the last holder sees 1 and gets 0 here.
    // The local is needed because the member is gone after the delete.
    const std::uint32_t remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) delete this;
    return remaining;
}

abi::hresult completion_handler::Invoke(abi::IAsyncOperation_StoreRateAndReviewResult* operation,
                                        abi::async_status status) {
    // Decided by the status handed in; the request's own status is not read again.
    // Settling may run the rest of the command body here, before this returns.
    if (operation == nullptr) {
        outcome_->settle_failed(codes::e_pointer);
        return codes::s_ok;
    }
    switch (status) {
    case abi::async::completed: {
        review_result result;
        const abi::hresult read = operation->GetResults(result.put());
        if (read < 0)
            outcome_->settle_failed(read);
        else
            outcome_->settle_succeeded(std::move(result));
        break;
    }
    case abi::async::canceled:
        outcome_->settle_cancelled();
        break;
    case abi::async::error: {
        abi::hresult error_code = 0;
        const abi::hresult read = read_error_code(*operation, error_code);
        if (read < 0)
            outcome_->settle_failed(read);
        else
            outcome_->settle_failed(error_code < 0 ? error_code : codes::invalid_operation);
        break;
    }
    default:
        outcome_->settle_failed(codes::invalid_operation);
        break;
    }
    return codes::s_ok;
}

}  // namespace rr
