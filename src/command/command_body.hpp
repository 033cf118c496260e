// The command: check the argument, start the request, await it, report.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "command/body_task.hpp"
#include "command/line_writer.hpp"
#include "store/store.hpp"
#include "store/thread_pool.hpp"

namespace rr {

// Runs on the calling thread until it finishes or has to wait for the store;
// in that case it returns a pending task and goes on later on another thread.
// The arguments are read only before that point; the writer and the pool must
// live until the task has finished.
body_task start_command_body(std::span<const std::wstring_view> arguments, store& store, line_writer& out,
                             thread_pool& pool);

// The process entry's part: starts the body and blocks until its task has
// finished. Returns the exit code, or raises the failure that escaped the body.
std::int32_t run_command(std::span<const std::wstring_view> arguments, store& store, line_writer& out,
                         thread_pool& pool);

}  // namespace rr
