// What the command needs of the store: one started rate-and-review request.
#pragma once

#include <cstdint>

#include "store/abi.hpp"
#include "store/com_ptr.hpp"

namespace rr {

using review_request = com_ptr<abi::IAsyncOperation_StoreRateAndReviewResult>;

class store {
public:
    // Gets the current user's store context, attaches it to the owner window
    // and starts the request, without waiting for it. Throws platform_failure.
    // The request may come back empty; the await reports that.
    virtual review_request start_rate_and_review(std::int64_t owner_window) = 0;

protected:
    ~store() = default;
};

}  // namespace rr
