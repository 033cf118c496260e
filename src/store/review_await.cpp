#include "store/review_await.hpp"

#include "store/completion_handler.hpp"
#include "store/iids.hpp"
#include "store/platform_failure.hpp"

namespace rr {

std::shared_ptr<request_outcome> begin_review_await(review_request const& request) {
    check_present(request);
    com_ptr<abi::IAsyncInfo> info;
    check(request->QueryInterface(iids::IAsyncInfo, info.put_void()));
    check_present(info);

    abi::async_status status = 0;
    check(info->get_Status(&status));
    auto outcome = std::make_shared<request_outcome>();
    switch (status) {
    case abi::async::completed: {
        review_result result;
        check(request->GetResults(result.put()));
        outcome->settle_succeeded(std::move(result));
        break;
    }
    case abi::async::canceled:
        outcome->settle_cancelled();
        break;
    case abi::async::error: {
        abi::hresult error_code = 0;
        check(info->get_ErrorCode(&error_code));
        if (error_code >= 0) fail(codes::e_pointer);
        outcome->settle_failed(error_code);
        break;
    }
    default:
        // Still running (or a status we do not know): let the platform call us.
        // If it finished meanwhile, the handler runs inside put_Completed.
        check(request->put_Completed(completion_handler::make(outcome).get()));
        break;
    }
    return outcome;
}

}  // namespace rr
