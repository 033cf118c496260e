// The finished request's result (IStoreRateAndReviewResult): each read answers
// what the script says, and Status takes its answers in turn.
#pragma once

#include "object.hpp"
#include "script.hpp"

namespace fake {

class review_result final : public inspectable<rr::abi::IStoreRateAndReviewResult> {
public:
    explicit review_result(script const& s) : script_(s) {}

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override;
    std::uint32_t RR_CALL AddRef() override { return refs_.add(); }
    std::uint32_t RR_CALL Release() override {
        return refs_.release([this] { delete this; });
    }

    rr::abi::hresult RR_CALL get_ExtendedError(rr::abi::hresult* value) override;
    rr::abi::hresult RR_CALL get_ExtendedJsonData(rr::abi::hstring* value) override;
    rr::abi::hresult RR_CALL get_WasUpdated(rr::abi::boolean* value) override;
    rr::abi::hresult RR_CALL get_Status(rr::abi::rate_and_review_status* value) override;

private:
    ref_count refs_{"ReviewResult"};
    script const& script_;
    std::atomic<std::size_t> status_reads_{0};
};

}  // namespace fake
