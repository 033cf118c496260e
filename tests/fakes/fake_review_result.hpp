// A review result whose every read returns its own HRESULT and value; reads of
// Status take their answers in turn, so each of the separate reads can differ.
#pragma once

#include <string>
#include <vector>

#include "fakes/fake_inspectable.hpp"

namespace rr::fakes {

struct read_answer {
    abi::hresult result = codes::s_ok;
    std::int32_t value = 0;
};

class fake_review_result final : public fake_inspectable<abi::IStoreRateAndReviewResult> {
public:
    // Status reads past the end of the list repeat its last answer.
    std::vector<read_answer> status_reads{{codes::s_ok, 0}};
    read_answer was_updated{codes::s_ok, 0};
    read_answer extended_error{codes::s_ok, 0};

    void answer_with(std::vector<read_answer> statuses, read_answer updated, read_answer error) {
        status_reads = std::move(statuses);
        was_updated = updated;
        extended_error = error;
    }

    // The names of the reads in the order they were made.
    std::vector<std::string> reads;

    abi::hresult RR_CALL QueryInterface(abi::guid const& iid, void** object) override {
        return answer_query(this, {iids::IUnknown, iids::IInspectable, iids::IStoreRateAndReviewResult}, iid,
                            object);
    }
    abi::hresult RR_CALL get_ExtendedError(abi::hresult* value) override {
        reads.push_back("ExtendedError");
        return answer(extended_error, value);
    }
    abi::hresult RR_CALL get_ExtendedJsonData(abi::hstring*) override {
        reads.push_back("ExtendedJsonData");
        return codes::e_fail;
    }
    abi::hresult RR_CALL get_WasUpdated(abi::boolean* value) override {
        reads.push_back("WasUpdated");
        // The caller must have zeroed the place it reads into.
        if (*value != 0) return codes::e_fail;
        if (was_updated.result >= 0) *value = static_cast<abi::boolean>(was_updated.value);
        return was_updated.result;
    }
    abi::hresult RR_CALL get_Status(abi::rate_and_review_status* value) override {
        reads.push_back("Status");
        const std::size_t index = status_count < status_reads.size() ? status_count : status_reads.size() - 1;
        ++status_count;
        return answer(status_reads[index], value);
    }

private:
    static abi::hresult answer(read_answer const& a, std::int32_t* value) {
        if (*value != 0) return codes::e_fail;
        if (a.result >= 0) *value = a.value;
        return a.result;
    }

    std::size_t status_count = 0;
};

}  // namespace rr::fakes
