#include "command/review_report.hpp"

#include "command/exit_codes.hpp"
#include "command/result_line.hpp"
#include "store/platform_failure.hpp"

namespace rr {
namespace {

// Each value is its own call into the platform; nothing is cached between reads.
abi::rate_and_review_status read_status(abi::IStoreRateAndReviewResult& result) {
    abi::rate_and_review_status status = 0;
    check(result.get_Status(&status));
    return status;
}

}  // namespace

std::int32_t report_review(abi::IStoreRateAndReviewResult& result, line_writer& out) {
    review_values values{};
    values.first_status = read_status(result);
    values.second_status = read_status(result);
    abi::boolean was_updated = 0;
    check(result.get_WasUpdated(&was_updated));
    values.was_updated = was_updated;
    abi::hresult extended_error = 0;
    check(result.get_ExtendedError(&extended_error));
    values.extended_error = extended_error;

    out.write_line(success_line(values).text());
    // The exit code comes from a read made after the line is out, not from the line.
    return exit_codes::for_status(read_status(result));
}

std::int32_t report_failure(std::exception_ptr const& failure, line_writer& out) {
    out.write_line(failure_line(error_code_of(failure)).text());
    return exit_codes::platform_failed;
}

}  // namespace rr
