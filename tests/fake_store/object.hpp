// What every object of the fake shares: a real atomic reference count whose
// every Release is logged with what remains, a count of the objects alive
// (logged when the library is unloaded, to show nothing leaked), and the
// IInspectable methods nobody calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "call_log.hpp"
#include "store/abi.hpp"

namespace fake {

constexpr rr::abi::hresult s_ok = 0;
constexpr rr::abi::hresult e_notimpl = static_cast<rr::abi::hresult>(0x80004001);
constexpr rr::abi::hresult e_nointerface = static_cast<rr::abi::hresult>(0x80004002);
constexpr rr::abi::hresult e_pointer = static_cast<rr::abi::hresult>(0x80004003);
constexpr rr::abi::hresult e_illegal_method_call = static_cast<rr::abi::hresult>(0x8000000E);
constexpr rr::abi::hresult e_illegal_delegate_assignment = static_cast<rr::abi::hresult>(0x80000018);

extern std::atomic<int> live_objects;

class ref_count {
public:
    explicit ref_count(const char* name) noexcept : name_(name) { ++live_objects; }
    ~ref_count() { --live_objects; }
    ref_count(ref_count const&) = delete;
    ref_count& operator=(ref_count const&) = delete;

    std::uint32_t add() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t release() {
        const std::uint32_t remaining = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        log(std::string("Release ") + name_ + " refs=" + std::to_string(remaining));
        return remaining;
    }

    // Releases, and frees the owner with its last reference.
    template <class Free>
    std::uint32_t release(Free free_owner) {
        const std::uint32_t remaining = release();
        if (remaining == 0) free_owner();
        return remaining;
    }

private:
    const char* name_;
    std::atomic<std::uint32_t> count_{1};
};

template <class Interface>
class inspectable : public Interface {
public:
    rr::abi::hresult RR_CALL GetIids(std::uint32_t*, rr::abi::guid**) override { return e_notimpl; }
    rr::abi::hresult RR_CALL GetRuntimeClassName(rr::abi::hstring*) override { return e_notimpl; }
    rr::abi::hresult RR_CALL GetTrustLevel(std::int32_t*) override { return e_notimpl; }
};

// Hands out `self` with a new reference.
inline rr::abi::hresult hand_out(rr::abi::IUnknown* self, void** object) {
    self->AddRef();
    *object = self;
    return s_ok;
}

inline rr::abi::hresult refuse(void** object, rr::abi::hresult why = e_nointerface) {
    *object = nullptr;
    return why;
}

}  // namespace fake
