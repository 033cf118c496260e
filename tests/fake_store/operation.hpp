// The rate-and-review request: IAsyncOperation<StoreRateAndReviewResult> and
// its IAsyncInfo on one object. Like the platform's, put_Completed on a request
// that has finished invokes the handler at once, inside the call; otherwise the
// handler is kept and invoked once, when the request finishes.
#pragma once

#include <windows.h>

#include "object.hpp"
#include "review_result.hpp"
#include "script.hpp"

namespace fake {

using handler = rr::abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult;

class operation final : public inspectable<rr::abi::IAsyncOperation_StoreRateAndReviewResult>,
                        public inspectable<rr::abi::IAsyncInfo> {
public:
    explicit operation(script const& s);

    rr::abi::hresult RR_CALL QueryInterface(rr::abi::guid const& iid, void** object) override;
    std::uint32_t RR_CALL AddRef() override { return refs_.add(); }
    std::uint32_t RR_CALL Release() override {
        return refs_.release([this] { delete this; });
    }

    // IAsyncOperation<StoreRateAndReviewResult>
    rr::abi::hresult RR_CALL put_Completed(handler* completed) override;
    rr::abi::hresult RR_CALL get_Completed(handler** completed) override;
    rr::abi::hresult RR_CALL GetResults(rr::abi::IStoreRateAndReviewResult** results) override;

    // IAsyncInfo
    rr::abi::hresult RR_CALL get_Id(std::uint32_t* id) override;
    rr::abi::hresult RR_CALL get_Status(rr::abi::async_status* status) override;
    rr::abi::hresult RR_CALL get_ErrorCode(rr::abi::hresult* code) override;
    rr::abi::hresult RR_CALL Cancel() override;
    rr::abi::hresult RR_CALL Close() override;

private:
    ~operation();

    rr::abi::IAsyncOperation_StoreRateAndReviewResult* self() { return this; }
    bool finished() const;
    void finish();
    void invoke(handler* completed);
    void start_thread();
    static DWORD WINAPI finish_later(void* self);

    ref_count refs_{"AsyncOperation"};
    script const& script_;
    review_result* result_;
    std::atomic<rr::abi::async_status> status_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    handler* kept_ = nullptr;
    bool handler_set_ = false;
};

}  // namespace fake
