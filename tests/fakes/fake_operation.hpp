// A rate-and-review request that behaves like the platform's: put_Completed on
// a request that has already finished invokes the handler at once, inside the
// call; otherwise the handler is kept and invoked once by complete().
#pragma once

#include <atomic>
#include <mutex>

#include "fakes/call_log.hpp"
#include "fakes/fake_inspectable.hpp"
#include "store/com_ptr.hpp"

namespace rr::fakes {

using handler_type = abi::AsyncOperationCompletedHandler_StoreRateAndReviewResult;

class fake_operation final : public fake_inspectable<abi::IAsyncOperation_StoreRateAndReviewResult> {
public:
    // What the request reports when asked.
    std::atomic<abi::async_status> status{abi::async::started};
    abi::hresult error_code = 0;
    abi::IStoreRateAndReviewResult* result = nullptr;  // handed out with a reference of its own

    // What each call returns.
    abi::hresult query_info_hr = codes::s_ok;
    abi::hresult status_hr = codes::s_ok;
    abi::hresult error_code_hr = codes::s_ok;
    abi::hresult results_hr = codes::s_ok;
    abi::hresult put_completed_hr = codes::s_ok;

    // Finish with this status inside put_Completed, after the status was read as running.
    bool finish_inside_put = false;
    abi::async_status final_status = abi::async::completed;

    call_log log;
    std::atomic<bool> handler_set{false};  // for a racing completer to spin on

    ~fake_operation() { handler_.reset(); }

    abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override {
        if (iid == iids::IAsyncInfo) {
            log.add("QueryInterface IAsyncInfo");
            if (query_info_hr < 0) {
                *object = nullptr;
                return query_info_hr;
            }
            return answer_query(&info_, {iids::IAsyncInfo}, iid, object);
        }
        return answer_query(this, {iids::IUnknown, iids::IInspectable, iids::IAsyncOperation_StoreRateAndReviewResult},
                            iid, object);
    }

    abi::hresult RR_CALL put_Completed(handler_type* handler) override {
        log.add("put_Completed");
        if (put_completed_hr < 0) return put_completed_hr;
        if (finish_inside_put) status = final_status;
        com_ptr<handler_type> kept = com_ptr<handler_type>::copy_from(handler);
        {
            std::lock_guard lock(mutex_);
            handler_ = kept;
        }
        handler_set.store(true, std::memory_order_release);

        if (finished()) kept->Invoke(this, status);
        return put_completed_hr;
    }
    abi::hresult RR_CALL get_Completed(handler_type**) override { return codes::e_fail; }
    abi::hresult RR_CALL GetResults(abi::IStoreRateAndReviewResult** results) override {
        log.add("GetResults");
        *results = nullptr;
        if (results_hr < 0) return results_hr;
        if (result) {
            result->AddRef();
            *results = result;
        }
        return results_hr;
    }

    // The platform completing the request, on the calling thread; hands the
    // handler `handed` (the final status unless a test says otherwise).
    void complete(abi::async_status final, abi::async_status handed) {
        status = final;
        com_ptr<handler_type> handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        if (handler) handler->Invoke(this, handed);
    }
    void complete(abi::async_status final) { complete(final, final); }

    bool finished() const {
        const abi::async_status now = status;
        return now == abi::async::completed || now == abi::async::canceled || now == abi::async::error;
    }

    bool has_handler() {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(handler_);
    }
    handler_type* handler() {
        std::lock_guard lock(mutex_);
        return handler_.get();
    }

private:
    class info final : public fake_inspectable<abi::IAsyncInfo> {
    public:
        explicit info(fake_operation& owner) : owner_(owner) {}
        abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override {
            return owner_.QueryInterface(iid, object);
        }
        std::uint32_t RR_CALL AddRef() override { return owner_.AddRef(); }
        std::uint32_t RR_CALL Release() override { return owner_.Release(); }
        abi::hresult RR_CALL get_Id(std::uint32_t*) override { return codes::e_fail; }
        abi::hresult RR_CALL get_Status(abi::async_status* value) override {
            owner_.log.add("get_Status");
            *value = owner_.status;
            return owner_.status_hr;
        }
        abi::hresult RR_CALL get_ErrorCode(abi::hresult* value) override {
            owner_.log.add("get_ErrorCode");
            *value = owner_.error_code;
            return owner_.error_code_hr;
        }
        abi::hresult RR_CALL Cancel() override {
            owner_.log.add("Cancel");
            return codes::e_fail;
        }
        abi::hresult RR_CALL Close() override {
            owner_.log.add("Close");
            return codes::e_fail;
        }

    private:
        fake_operation& owner_;
    };

    info info_{*this};
    std::mutex mutex_;
    com_ptr<handler_type> handler_;
};

}  // namespace rr::fakes
