// The activation functions and the store objects behind them, each call
// scripted and logged in one log, so a test sees the whole order of calls.
#pragma once

#include <cstring>
#include <string>

#include "fakes/call_log.hpp"
#include "fakes/fake_inspectable.hpp"
#include "store/runtime_api.hpp"

namespace rr::fakes {

// An interface the store context hands out on request, counted on its own so
// a test can see it released; with a name, its last release is logged.
template <class Interface>
class tear_off : public fake_unknown<Interface> {
public:
    // Starts from zero, where fake_unknown starts from one: the object belongs to its store
    // context, so the count covers only what callers took. One successful query makes it 1, and
    // the matching Release brings it back to 0.
    tear_off(call_log& log, const char* name) : log_(log), name_(name) { this->references = 0; }
    abi::hresult RR_CALL QueryInterface(abi::guid const&, void** object) override {
        *object = nullptr;
        return codes::e_nointerface;
    }
    std::uint32_t RR_CALL Release() override {
        // The count is unsigned, so a Release too many does not stop at zero: it wraps to
        // 4294967295, which a test can see in `references`, and adds no log line.
        const std::uint32_t left = --this->references;
        // Reaching zero frees nothing, so the object can be handed out again. Two rounds of query
        // and release, one after the other, log this line twice.
        if (left == 0 && name_) log_.add(std::string("Release ") + name_);
        return left;
    }

protected:
    // Held by reference, so the log must outlive the object.
    call_log& log_;
    const char* name_;
};

class fake_initialize_with_window final : public tear_off<abi::IInitializeWithWindow> {
public:
    using tear_off::tear_off;
    abi::hresult initialize_hr = codes::s_ok;
    abi::window_handle owner = nullptr;
    abi::hresult RR_CALL Initialize(abi::window_handle window) override {
        log_.add("Initialize");
        // Recorded before the scripted answer is returned, so a test can check the window even
        // when initialize_hr is a failure.
        owner = window;
        return initialize_hr;
    }
};

// Naming tear_off as the base puts it beneath the IInspectable stubs in place of fake_unknown, so
// this interface also counts from zero.
class fake_store_context4 final : public fake_inspectable<abi::IStoreContext4, tear_off<abi::IStoreContext4>> {
public:
    using fake_inspectable::fake_inspectable;
    abi::hresult request_hr = codes::s_ok;
    abi::IAsyncOperation_StoreRateAndReviewResult* request = nullptr;
    abi::hresult RR_CALL RequestRateAndReviewAppAsync(abi::IAsyncOperation_StoreRateAndReviewResult** out) override {
        log_.add("RequestRateAndReviewAppAsync");
        *out = nullptr;
        // A success code with no request set yields success and a null pointer, which lets a test
        // cover that case.
        if (request_hr >= 0 && request) {
            request->AddRef();
            *out = request;
        }
        return request_hr;
    }
    abi::hresult RR_CALL SetInstallOrderForAssociatedStoreQueueItemsAsync(void*, void**) override {
        log_.add("SetInstallOrderForAssociatedStoreQueueItemsAsync");
        return codes::e_fail;
    }
};

class fake_store_context final : public fake_inspectable<abi::IStoreContext> {
    call_log& log_;  // first: the tear-offs below log through it

public:
    explicit fake_store_context(call_log& log) : log_(log) {}
    abi::hresult query_window_hr = codes::s_ok;
    abi::hresult query_context4_hr = codes::s_ok;
    fake_initialize_with_window window{log_, "IInitializeWithWindow"};
    // With a null name its last release adds no log line; a test reads the count instead.
    fake_store_context4 context4{log_, nullptr};

    abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override {
        *object = nullptr;
        if (iid == iids::IInitializeWithWindow) {
            log_.add("QueryInterface IInitializeWithWindow");
            // Only a negative code is passed on, with the pointer left null. Otherwise the answer
            // is answer_query's own s_ok, so a positive query_window_hr such as 1 never reaches
            // the caller. The new reference is counted on the window, not on this context.
            return query_window_hr < 0 ? query_window_hr : answer_query(&window, {iid}, iid, object);
        }
        if (iid == iids::IStoreContext4) {
            log_.add("QueryInterface IStoreContext4");
            return query_context4_hr < 0 ? query_context4_hr : answer_query(&context4, {iid}, iid, object);
        }
        return answer_query(this, {iids::IUnknown, iids::IInspectable, iids::IStoreContext}, iid, object);
    }
};

class fake_statics final : public fake_inspectable<abi::IStoreContextStatics> {
public:
    explicit fake_statics(call_log& log) : log_(log) {}
    abi::hresult get_default_hr = codes::s_ok;
    // Not owned: the test keeps the context alive, and GetDefault adds a reference for each
    // pointer it hands out.
    abi::IStoreContext* context = nullptr;

    abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override {
        return answer_query(this, {iids::IUnknown, iids::IInspectable, iids::IStoreContextStatics}, iid, object);
    }
    abi::hresult RR_CALL GetDefault(abi::IStoreContext** out) override {
        log_.add("GetDefault");
        *out = nullptr;
        if (get_default_hr >= 0 && context) {
            context->AddRef();
            *out = context;
        }
        return get_default_hr;
    }
    abi::hresult RR_CALL GetForUser(abi::IInspectable*, abi::IStoreContext**) override {
        log_.add("GetForUser");
        return codes::e_fail;
    }

private:
    call_log& log_;
};

class fake_runtime final : public runtime_api {
public:
    call_log log;
    abi::hresult mta_hr = codes::s_ok;
    abi::hresult string_hr = codes::s_ok;
    abi::hresult factory_hr = codes::s_ok;
    abi::IStoreContextStatics* factory = nullptr;
    std::u16string class_name;  // what the string reference was made over

    abi::hresult increment_mta_usage() override {
        log.add("CoIncrementMTAUsage");
        return mta_hr;
    }
    abi::hresult create_string_reference(const char16_t* chars, std::uint32_t length, abi::hstring_header*,
                                         abi::hstring* string) override {
        log.add("WindowsCreateStringReference");
        // Copied, so a test can compare the name after the caller's buffer is gone.
        class_name.assign(chars, length);
        // Reads one character past the counted ones, because WindowsCreateStringReference requires
        // a terminator there. For a name of length 3 that is chars[3], which must be readable.
        terminated_ = chars[length] == u'\0';
        *string = reinterpret_cast<abi::hstring>(this);
        return string_hr;
    }
    abi::hresult get_activation_factory(abi::hstring class_id, abi::guid const& iid, void** out) override {
        log.add("RoGetActivationFactory");
        // The string handle is this object's own address, used only as a token. The check
        // therefore holds only if the caller passes on the handle it got from
        // create_string_reference and asks for the statics interface; each call overwrites the
        // previous outcome.
        asked_for_statics_ = class_id == reinterpret_cast<abi::hstring>(this) && iid == iids::IStoreContextStatics;
        *out = nullptr;
        // With factory_hr at 1 and a count of 1, the caller gets the pointer while the count stays
        // 1, so releasing it would show up as 0.
        if (factory_hr >= 0 && factory) {
            // A reference comes with S_OK only; after another success the
            // pointer is left there all the same, with no reference of its own.
            if (factory_hr == codes::s_ok) factory->AddRef();
            *out = factory;
        }
        return factory_hr;
    }

    bool terminated() const { return terminated_; }
    bool asked_for_statics() const { return asked_for_statics_; }

private:
    bool terminated_ = false;
    bool asked_for_statics_ = false;
};

}  // namespace rr::fakes
