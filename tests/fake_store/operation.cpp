/*
 * Plays an asynchronous request whose outcome and timing come from the script. The request can be
 * finished from construction, finish during a status read, or finish on a thread that
 * put_Completed starts. status_ changes under lock_, the lock that also guards kept_ and
 * handler_set_, so put_Completed and finish() agree on which of them invokes the handler, and it
 * runs once.
 */
#include "operation.hpp"

#include "exit_hold.hpp"
#include "store/iids.hpp"

namespace fake {

namespace async = rr::abi::async;

operation::operation(script const& s)
    : script_(s),
      result_(new review_result(s)),
      status_(s.complete == completion::before ? s.final_status : async::started) {}

operation::~operation() {
    // Still set only when a handler was registered and the request never finished.
    if (kept_ != nullptr) kept_->Release();
    result_->Release();
}

rr::abi::hresult operation::QueryInterface(rr::abi::guid const& iid, void** object) {
    namespace iids = rr::iids;
    if (iid == iids::IUnknown || iid == iids::IInspectable || iid == iids::IAsyncOperation_StoreRateAndReviewResult ||
        iid == iids::IAgileObject)
        return hand_out(self(), object);
    if (iid == iids::IAsyncInfo) {
        log("QueryInterface IAsyncInfo");
        // Any code other than s_ok refuses the interface, so a script can make this query fail on
        // its own.
        if (script_.qi_info_hr != s_ok) return refuse(object, script_.qi_info_hr);
        return hand_out(static_cast<rr::abi::IAsyncInfo*>(this), object);
    }
    log("AsyncOperation QueryInterface " + guid_text(iid));
    return refuse(object);
}

bool operation::finished() const { return status_.load() != async::started; }

rr::abi::hresult operation::put_Completed(handler* completed) {
    log("put_Completed");
    if (script_.put_completed_hr < 0) return script_.put_completed_hr;
    if (completed == nullptr) return e_pointer;

    // What the handler answers, asked the way the platform's own plumbing may ask.
    void* probe = nullptr;
    rr::abi::hresult asked = completed->QueryInterface(rr::iids::IAgileObject, &probe);
    if (probe != nullptr) static_cast<rr::abi::IUnknown*>(probe)->Release();
    log("Handler QueryInterface IAgileObject " + hresult_text(asked));
    probe = nullptr;
    asked = completed->QueryInterface(rr::iids::IInspectable, &probe);  // a delegate is not inspectable
    if (probe != nullptr) static_cast<rr::abi::IUnknown*>(probe)->Release();
    log("Handler QueryInterface IInspectable " + hresult_text(asked));

    AcquireSRWLockExclusive(&lock_);
    // The flag is never cleared, so a second handler is refused even after the first has been
    // invoked.
    if (handler_set_) {
        ReleaseSRWLockExclusive(&lock_);
        return e_illegal_delegate_assignment;
    }
    handler_set_ = true;
    // Read under the lock that finish() stores the status under. Either finish() came first and
    // the handler is invoked here, or kept_ is set before finish() looks for it; without the lock
    // a handler could be missed.
    const bool done = finished();
    if (!done) {
        completed->AddRef();
        kept_ = completed;
    }
    // Released before the handler runs, because an SRW lock is not recursive and the handler may
    // call back into this object, for example get_Completed.
    ReleaseSRWLockExclusive(&lock_);

    if (done)
        invoke(completed);  // the caller's reference keeps it alive through the call
    else if (script_.complete == completion::thread)
        start_thread();
    return s_ok;
}

// Gives null once the request has finished, because finish() takes the handler out of kept_.
rr::abi::hresult operation::get_Completed(handler** completed) {
    AcquireSRWLockExclusive(&lock_);
    *completed = kept_;
    if (kept_ != nullptr) kept_->AddRef();
    ReleaseSRWLockExclusive(&lock_);
    return s_ok;
}

rr::abi::hresult operation::GetResults(rr::abi::IStoreRateAndReviewResult** results) {
    log("GetResults");
    *results = nullptr;
    if (status_.load() != async::completed) return e_illegal_method_call;
    if (script_.results_hr < 0) return script_.results_hr;
    // With results_null set, the caller sees a success code and a null result.
    if (!script_.results_null) {
        result_->AddRef();
        *results = result_;
    }
    return script_.results_hr;
}

rr::abi::hresult operation::get_Id(std::uint32_t* id) {
    *id = 1;
    return s_ok;
}

rr::abi::hresult operation::get_Status(rr::abi::async_status* status) {
    log("AsyncInfo get_Status");
    if (script_.info_status_hr < 0) return script_.info_status_hr;
    *status = status_.load();
    // Finishes just after telling the caller it is still running, so the
    // caller's put_Completed meets a finished request.
    if (script_.complete == completion::inside_put && !finished()) finish();
    return script_.info_status_hr;
}

rr::abi::hresult operation::get_ErrorCode(rr::abi::hresult* code) {
    log("AsyncInfo get_ErrorCode");
    if (script_.error_code_hr < 0) return script_.error_code_hr;
    *code = status_.load() == async::error ? script_.error_code : s_ok;
    return script_.error_code_hr;
}

// Only logs: the status stays as it is and the handler is still invoked later.
rr::abi::hresult operation::Cancel() {
    log("AsyncInfo Cancel");
    return s_ok;
}

rr::abi::hresult operation::Close() {
    log("AsyncInfo Close");
    return s_ok;
}

// Finding no handler is normal when the request finishes inside get_Status: put_Completed then
// sees the final status and invokes the handler itself.
void operation::finish() {
    AcquireSRWLockExclusive(&lock_);
    status_.store(script_.final_status);
    handler* const completed = kept_;
    kept_ = nullptr;
    ReleaseSRWLockExclusive(&lock_);
    if (completed == nullptr) return;
    invoke(completed);
    // Drops the reference put_Completed took; the logged count shows whether anyone else still
    // holds the handler.
    const std::uint32_t remaining = completed->Release();
    log("Release handler refs=" + std::to_string(remaining));
}

void operation::invoke(handler* completed) {
    log("Invoke thread=" + thread_name() + " status=" + std::to_string(script_.final_status));
    const rr::abi::hresult returned = completed->Invoke(self(), script_.final_status);
    // A file's size here shows whether the program's line went out before Invoke returned.
    log("Invoke returned " + hresult_text(returned) + " stdout=" + stdout_bytes());
}

void operation::start_thread() {
    // Keeps the object alive through the delay even if the program releases its last reference;
    // finish_later gives it back.
    AddRef();  // the thread's own
    const HANDLE thread = CreateThread(nullptr, 0, finish_later, self(), 0, nullptr);
    if (thread == nullptr) {
        log("CreateThread failed");
        Release();
        return;
    }
    CloseHandle(thread);
}

DWORD WINAPI operation::finish_later(void* context) {
    // A void pointer carries no type, so it must first be cast back to the interface that self()
    // passed in, and only then down to operation.
    auto* const op = static_cast<operation*>(static_cast<rr::abi::IAsyncOperation_StoreRateAndReviewResult*>(context));
    Sleep(op->script_.delay_ms);
    // Taken after the sleep, so the loader lock is not held during the delay, and before finish(),
    // which may let the main thread exit. It is let go on return, after the last Release has been
    // logged.
    const exit_hold hold;
    op->finish();
    op->Release();
    return 0;
}

}  // namespace fake
