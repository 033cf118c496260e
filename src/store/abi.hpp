// The few COM and Windows Runtime interfaces this program talks to, declared
// here so that the logic driving them builds and runs on any host. Slot order
// is the platform's; no method is overloaded, so every compiler lays the
// tables out the same way.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define RR_CALL __stdcall
#else
#define RR_CALL
#endif

namespace rr::abi {

using hresult = std::int32_t;
using boolean = std::uint8_t;           // the Windows Runtime's one-byte boolean
using async_status = std::int32_t;      // AsyncStatus: any value can arrive
using rate_and_review_status = std::int32_t;  // StoreRateAndReviewStatus
using window_handle = void*;            // HWND

struct guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend constexpr bool operator==(guid const& a, guid const& b) noexcept {
        if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.data4[i] != b.data4[i]) return false;
        return true;
    }
};

struct hstring_opaque;
using hstring = hstring_opaque*;

// Opaque block that backs a string reference; it must outlive the string.
struct hstring_header {
    alignas(void*) unsigned char reserved[24];
};

struct IUnknown {
    virtual hresult RR_CALL QueryInterface(guid const& iid, void** object) = 0;
    virtual std::uint32_t RR_CALL AddRef() = 0;
    virtual std::uint32_t RR_CALL Release() = 0;
};

struct IInspectable : IUnknown {
    virtual hresult RR_CALL GetIids(std::uint32_t* count, guid** iids) = 0;
    virtual hresult RR_CALL GetRuntimeClassName(hstring* name) = 0;
    virtual hresult RR_CALL GetTrustLevel(std::int32_t* level) = 0;
};

struct IActivationFactory : IInspectable {
    virtual hresult RR_CALL ActivateInstance(IInspectable** instance) = 0;
};

// The default interface of the store context; none of its own methods is used.
struct IStoreContext : IInspectable {};

struct IStoreContextStatics : IInspectable {
    virtual hresult RR_CALL GetDefault(IStoreContext** context) = 0;
    virtual hresult RR_CALL GetForUser(IInspectable* user, IStoreContext** context) = 0;
};

struct IInitializeWithWindow : IUnknown {
    virtual hresult RR_CALL Initialize(window_handle owner) = 0;
};

struct IStoreRateAndReviewResult : IInspectable {
    virtual hresult RR_CALL get_ExtendedError(hresult* value) = 0;
    virtual hresult RR_CALL get_ExtendedJsonData(hstring* value) = 0;
    virtual hresult RR_CALL get_WasUpdated(boolean* value) = 0;
    virtual hresult RR_CALL get_Status(rate_and_review_status* value) = 0;
};

struct IAsyncInfo : IInspectable {
    virtual hresult RR_CALL get_Id(std::uint32_t* id) = 0;
    virtual hresult RR_CALL get_Status(async_status* status) = 0;
    virtual hresult RR_CALL get_ErrorCode(hresult* code) = 0;
    virtual hresult RR_CALL Cancel() = 0;
    virtual hresult RR_CALL Close() = 0;
};

struct IAsyncOperation_StoreRateAndReviewResult;

// AsyncOperationCompletedHandler<StoreRateAndReviewResult>
struct AsyncOperationCompletedHandler_StoreRateAndReviewResult : IUnknown {
    virtual hresult RR_CALL Invoke(IAsyncOperation_StoreRateAndReviewResult* operation,
                                   async_status status) = 0;
};

// IAsyncOperation<StoreRateAndReviewResult>
struct IAsyncOperation_StoreRateAndReviewResult : IInspectable {
    virtual hresult RR_CALL put_Completed(AsyncOperationCompletedHandler_StoreRateAndReviewResult* handler) = 0;
    virtual hresult RR_CALL get_Completed(AsyncOperationCompletedHandler_StoreRateAndReviewResult** handler) = 0;
    virtual hresult RR_CALL GetResults(IStoreRateAndReviewResult** results) = 0;
};

struct IStoreContext4 : IInspectable {
    virtual hresult RR_CALL RequestRateAndReviewAppAsync(IAsyncOperation_StoreRateAndReviewResult** operation) = 0;
    virtual hresult RR_CALL SetInstallOrderForAssociatedStoreQueueItemsAsync(void* items, void** operation) = 0;
};

// AsyncStatus
namespace async {
constexpr async_status started = 0;
constexpr async_status completed = 1;
constexpr async_status canceled = 2;
constexpr async_status error = 3;
}  // namespace async

}  // namespace rr::abi
