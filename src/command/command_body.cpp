#include "command/command_body.hpp"

#include "command/argument.hpp"
#include "command/exit_codes.hpp"
#include "command/result_line.hpp"
#include "command/review_report.hpp"
#include "store/review_await.hpp"

namespace rr {

body_task start_command_body(std::span<const std::wstring_view> arguments, store& store, line_writer& out,
                             thread_pool& pool) {
    const auto owner_window = check_argument(arguments);
    if (!owner_window) {
        // Outside the failure handler: if even this line cannot be written,
        // the failure escapes the body.
        out.write_line(invalid_argument_line().text());
        co_return exit_codes::invalid_argument;
    }

    std::int32_t exit_code = exit_codes::platform_failed;
    try {
        auto outcome = begin_review_await(store.start_rate_and_review(*owner_window));
        const review_result result = co_await review_awaiter(std::move(outcome), pool);
        exit_code = report_review(*result, out);
    } catch (...) {
        // Any failure from the first store step through the exit code, of any
        // kind. A failure while writing the failure line escapes the body.
        exit_code = report_failure(std::current_exception(), out);
    }
    co_return exit_code;
}

std::int32_t run_command(std::span<const std::wstring_view> arguments, store& store, line_writer& out,
                         thread_pool& pool) {
    const body_task task = start_command_body(arguments, store, out, pool);
    if (!task.finished()) task.wait();
    return task.result();
}

}  // namespace rr
