// The fake's record of the calls it receives: one line per call, appended to
// the file that FAKE_STORE_LOG names, from whichever thread made the call.
#pragma once

#include <cstdint>
#include <string>

#include "store/abi.hpp"

namespace fake {

void log(std::string const& line);

// Marks the calling thread as the program's own; later calls from any other
// thread are the fake's.
void note_main_thread();
std::string thread_name();

// How many bytes standard output holds, when it is a file; "-" otherwise.
std::string stdout_bytes();

std::string hex(std::uint64_t value);
std::string hresult_text(rr::abi::hresult value);
std::string guid_text(rr::abi::guid const& value);

}  // namespace fake
