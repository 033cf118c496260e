// What the fake store does in one run, read from the FAKE_STORE environment
// variable: `key=value` pairs separated by ';'. Numbers are decimal or 0x hex
// (a hex HRESULT is read as its 32-bit pattern); lists are separated by ','.
//
//   status=0,1,1          Status of the review result, one per read; the last repeats
//   status_hr=0,0x80004005  HRESULT of each Status read; the last repeats
//   was_updated=2         the WasUpdated byte (0-255); was_updated_hr=
//   extended_error=-2147023496; extended_error_hr=
//   complete=before       already finished when the request is handed out (the default)
//   complete=inside_put   reported Started, finished before put_Completed is called
//   complete=thread:200   finished by a thread of the fake's, 200 ms after put_Completed
//   complete=never        never finishes
//   async=completed|canceled|error|<number>   the final status; error_code= with error
//   error_code_hr=        HRESULT of IAsyncInfo::get_ErrorCode
//   get_default_hr=, get_default_null=1       GetDefault fails / hands out no context
//   qi_window_hr=         the context's answer to QueryInterface(IInitializeWithWindow)
//   initialize_hr=        Initialize(HWND)
//   qi_context4_hr=       the context's answer to QueryInterface(IStoreContext4)
//   request_hr=, request_null=1               RequestRateAndReviewAppAsync
//   qi_info_hr=           the request's answer to QueryInterface(IAsyncInfo)
//   info_status_hr=       IAsyncInfo::get_Status
//   put_completed_hr=     put_Completed (the handler is then neither kept nor called)
//   results_hr=, results_null=1               GetResults
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/abi.hpp"

namespace fake {

using rr::abi::hresult;

enum class completion { before, inside_put, thread, never };

struct script {
    std::vector<std::int32_t> status{0};
    std::vector<hresult> status_hr{0};
    std::uint8_t was_updated = 0;
    hresult was_updated_hr = 0;
    hresult extended_error = 0;
    hresult extended_error_hr = 0;

    completion complete = completion::before;
    std::uint32_t delay_ms = 0;
    rr::abi::async_status final_status = rr::abi::async::completed;
    hresult error_code = 0;
    hresult error_code_hr = 0;

    hresult get_default_hr = 0;
    bool get_default_null = false;
    hresult qi_window_hr = 0;
    hresult initialize_hr = 0;
    hresult qi_context4_hr = 0;
    hresult request_hr = 0;
    bool request_null = false;
    hresult qi_info_hr = 0;
    hresult info_status_hr = 0;
    hresult put_completed_hr = 0;
    hresult results_hr = 0;
    bool results_null = false;

    std::string error;  // why the text could not be read; empty when it could
};

script parse_script(std::string const& text);

// This run's script, read from the environment on first use.
script const& current_script();

}  // namespace fake
