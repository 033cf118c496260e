// The completion handler given to the platform: it settles the request outcome
// with what the finished request reports, and refers to nothing else.
#pragma once

#include <atomic>
#include <memory>

#include "store/abi.hpp"
#include "store/com_ptr.hpp"
#include "store/request_outcome.hpp"

namespace rr {

class completion_handler final : public abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult {
public:
    static com_ptr<abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult> make(
        std::shared_ptr<request_outcome> outcome);

    abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override;
    std::uint32_t RR_CALL AddRef() override;
    std::uint32_t RR_CALL Release() override;
    abi::hresult RR_CALL Invoke(abi::IAsyncOperation_StoreRateAndReviewResult* operation,
                                abi::async_status status) override;

private:
    explicit completion_handler(std::shared_ptr<request_outcome> outcome) noexcept : outcome_(std::move(outcome)) {}
    ~completion_handler() = default;

    std::atomic<std::uint32_t> references_{1};
    std::shared_ptr<request_outcome> outcome_;
};

}  // namespace rr
