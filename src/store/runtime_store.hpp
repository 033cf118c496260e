// The store over the Windows Runtime store API: activation of the store context
// class, the current user's context, its owner window, and the request.
#pragma once

#include "store/runtime_api.hpp"
#include "store/store.hpp"

namespace rr {

class runtime_store final : public store {
public:
    explicit runtime_store(runtime_api& runtime) noexcept : runtime_(runtime) {}

    review_request start_rate_and_review(std::int64_t owner_window) override;

private:
    runtime_api& runtime_;
    bool holds_mta_usage_ = false;
};

}  // namespace rr
