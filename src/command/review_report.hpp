// The two endings of the guarded steps: the review result reported in the
// success line, or any failure reported in the failure line.
#pragma once

#include <cstdint>
#include <exception>

#include "command/line_writer.hpp"
#include "store/abi.hpp"

namespace rr {

// Reads the result, writes the success line, and maps a fresh read of the
// status to the exit code (0, 4 or 5).
std::int32_t report_review(abi::IStoreRateAndReviewResult& result, line_writer& out);

// Writes the failure line with the failure's code; the exit code is 1.
std::int32_t report_failure(std::exception_ptr const& failure, line_writer& out);

}  // namespace rr
