// A store that hands out a scripted request, or fails its steps with a code
// or with a failure of any other kind.
#pragma once

#include <exception>
#include <optional>

#include "store/platform_failure.hpp"
#include "store/store.hpp"

namespace rr::fakes {

class fake_store final : public store {
public:
    abi::IAsyncOperation_StoreRateAndReviewResult* request = nullptr;
    std::optional<hresult> failure;
    std::exception_ptr thrown;  // a failure of another kind
    int starts = 0;
    std::int64_t owner_window = 0;

    review_request start_rate_and_review(std::int64_t window) override {
        ++starts;
        owner_window = window;
        if (failure) throw platform_failure(*failure);
        if (thrown) std::rethrow_exception(thrown);
        return review_request::copy_from(request);
    }
};

}  // namespace rr::fakes
