/*
 * Serves a review result whose getters log the call before they answer. For ExtendedError,
 * WasUpdated and Status the script supplies the answer: a negative HRESULT is returned with the
 * caller's output untouched, while zero or a positive one comes with the scripted value. The
 * atomic Status counter is what changes from read to read, so reads racing on two threads still
 * take different positions.
 */
#include "review_result.hpp"

#include "store/iids.hpp"

namespace fake {
namespace {

// Where each read came from and how much of the line was out by then.
std::string context() { return " thread=" + thread_name() + " stdout=" + stdout_bytes(); }

// Values must hold at least one element, because size() - 1 wraps around on an empty list.
template <class T>
T nth(std::vector<T> const& values, std::size_t index) {
    return values[index < values.size() ? index : values.size() - 1];
}

}  // namespace

rr::abi::hresult review_result::QueryInterface(rr::abi::guid const& iid, void** object) {
    namespace iids = rr::iids;
    if (iid == iids::IUnknown || iid == iids::IInspectable || iid == iids::IStoreRateAndReviewResult ||
        iid == iids::IAgileObject)
        return hand_out(this, object);
    log("ReviewResult QueryInterface " + guid_text(iid));
    return refuse(object);
}

rr::abi::hresult review_result::get_ExtendedError(rr::abi::hresult* value) {
    log("Result ExtendedError" + context());
    if (script_.extended_error_hr < 0) return script_.extended_error_hr;
    *value = script_.extended_error;
    return script_.extended_error_hr;
}

rr::abi::hresult review_result::get_ExtendedJsonData(rr::abi::hstring* value) {
    log("Result ExtendedJsonData");
    *value = nullptr;
    return e_notimpl;
}

rr::abi::hresult review_result::get_WasUpdated(rr::abi::boolean* value) {
    log("Result WasUpdated" + context());
    if (script_.was_updated_hr < 0) return script_.was_updated_hr;
    *value = script_.was_updated;
    return script_.was_updated_hr;
}

rr::abi::hresult review_result::get_Status(rr::abi::rate_and_review_status* value) {
    const std::size_t read = status_reads_.fetch_add(1);
    log("Result Status #" + std::to_string(read + 1) + context());
    // The two lists are indexed separately and may differ in length: with status=0,1 and
    // status_hr=0, the second read returns HRESULT 0 with status 1.
    const rr::abi::hresult hr = nth(script_.status_hr, read);
    if (hr < 0) return hr;
    *value = nth(script_.status, read);
    return hr;
}

}  // namespace fake
