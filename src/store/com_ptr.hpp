// Owner of one COM reference: every interface pointer the program holds sits in
// one of these, so each reference is released exactly once.
#pragma once

#include <cstddef>
#include <utility>

namespace rr {

template <class T>
class com_ptr {
public:
    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    com_ptr(com_ptr const& other) noexcept : ptr_(other.ptr_) { add_ref(); }
    com_ptr(com_ptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~com_ptr() { release(); }

    com_ptr& operator=(com_ptr other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    // Takes over a reference that the caller already owns.
    static com_ptr attach(T* owned) noexcept {
        com_ptr result;
        result.ptr_ = owned;
        return result;
    }

    // Shares a reference: adds one of its own.
    static com_ptr copy_from(T* shared) noexcept {
        com_ptr result = attach(shared);
        result.add_ref();
        return result;
    }

    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    T& operator*() const noexcept { return *ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

    // The out-parameter of a call that hands back a new reference.
    T** put() noexcept {
        release();
        return &ptr_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // Gives up ownership without releasing.
    T* detach() noexcept { return std::exchange(ptr_, nullptr); }

    void reset() noexcept { release(); }

private:
    void add_ref() const noexcept {
        if (ptr_) ptr_->AddRef();
    }
    void release() noexcept {
        if (T* p = std::exchange(ptr_, nullptr)) p->Release();
    }

    T* ptr_ = nullptr;
};

}  // namespace rr
