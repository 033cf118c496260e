#!/usr/bin/env bash
# rate-review.exe against the fake store: every road from activation to the
# exit code, one row per case. Usage: store_roads.sh RATE_REVIEW_EXE FAKE_STORE_DLL
# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"

# store_case LABEL FAKE_STORE EXIT LINE: one run for the window 12345; the
# checks after a row look at that run.
store_case() {
    begin_case "$1"
    run_exe "$2" 12345
    expect_exit "$3"
    expect_stdout "$4"
}

# Short names for the rows.
ok() { success_line "$@"; }
failed() { failure_line "$1"; }

# --- the result: the line takes success from the first Status read and the
# status from the second; the exit code comes from the third.
store_case 'Succeeded'                  'status=0'  0 "$(ok true Succeeded false null)"
log_order 'GetDefault' 'QueryInterface IInitializeWithWindow' 'Initialize 0x3039' \
    'Release IInitializeWithWindow refs=0' 'QueryInterface IStoreContext4' 'RequestRateAndReviewAppAsync' \
    'Release IStoreContext4 refs=0' 'QueryInterface IAsyncInfo' 'AsyncInfo get_Status' 'GetResults' \
    'Result Status #1 .*stdout=0' 'Result Status #2 .*stdout=0' 'Result WasUpdated .*stdout=0' \
    'Result ExtendedError .*stdout=0' 'Result Status #3 thread=main stdout=71'
log_lacks 'put_Completed'
store_case 'CanceledByUser'             'status=1'  0 "$(ok false CanceledByUser false null)"
store_case 'NetworkError exits 4'       'status=2;was_updated=1' 4 "$(ok false NetworkError true null)"
store_case 'Error exits 5'              'status=3'  5 "$(ok false Error false null)"
store_case 'status 4 as a number, exit 5'  'status=4'  5 "$(ok false 4 false null)"
store_case 'status -1 as a number, exit 5' 'status=-1' 5 "$(ok false -1 false null)"
store_case 'status INT32_MIN as a number'  'status=0x80000000' 5 "$(ok false -2147483648 false null)"
store_case 'reads differ: 0 then 1'     'status=0,1,1' 0 "$(ok true CanceledByUser false null)"
store_case 'exit code from the third read, after the line' 'status=1,0,2' 4 "$(ok false Succeeded false null)"
store_case 'WasUpdated byte 2 is true'  'was_updated=2' 0 "$(ok true Succeeded true null)"
store_case 'ExtendedError negative'     'extended_error=-2147023496' 0 "$(ok true Succeeded false -2147023496)"
store_case 'ExtendedError INT32_MIN'    'extended_error=0x80000000' 0 "$(ok true Succeeded false -2147483648)"
store_case 'ExtendedError 1 is null'    'extended_error=1' 0 "$(ok true Succeeded false null)"

# --- how the request finishes
store_case 'finished inside put_Completed: the handler runs on the caller thread' \
    'complete=inside_put;status=2' 4 "$(ok false NetworkError false null)"
log_order 'AsyncInfo get_Status' 'put_Completed' 'Invoke thread=main status=1' 'GetResults' 'Result Status #3 .*'
store_case 'finished later on another thread: the line goes out inside Invoke' \
    'complete=thread:200' 0 "$(ok true Succeeded false null)"
log_order 'put_Completed' 'Invoke thread=other status=1' 'GetResults' 'Result Status #3 thread=other stdout=71' \
    'Invoke returned 0x00000000 stdout=71' 'Release handler refs=0'
store_case 'finished on another thread at once, racing the await' \
    'complete=thread:0;status=1' 0 "$(ok false CanceledByUser false null)"
begin_case 'never finished: no line, no exit until killed'
limit=3 run_exe 'complete=never' 12345
expect_exit 124
expect_stdout ''
log_has 'put_Completed'

# --- a request that did not complete
store_case 'cancelled before the first read' 'async=canceled' 1 "$(failed -2146233029)"
log_lacks 'GetResults'
store_case 'cancelled, told by the handler' 'async=canceled;complete=thread:50' 1 "$(failed -2146233029)"
store_case 'Error with a negative ErrorCode' 'async=error;error_code=0x80070578' 1 "$(failed -2147023496)"
store_case 'Error with a negative ErrorCode, told by the handler' \
    'async=error;error_code=0x80070578;complete=inside_put' 1 "$(failed -2147023496)"
store_case 'Error with ErrorCode 0 at the first read' 'async=error;error_code=0' 1 "$(failed -2147467261)"
store_case 'Error with ErrorCode 1, told by the handler' \
    'async=error;error_code=1;complete=thread:50' 1 "$(failed -2146233079)"
store_case 'unknown async status 7' 'async=7' 1 "$(failed -2146233079)"
log_has 'Invoke thread=main status=7'

# --- a step that fails
store_case 'GetDefault fails with RO_E_CLOSED, passed on as it is' 'get_default_hr=0x80000013' 1 "$(failed -2147483629)"
log_lacks 'QueryInterface IInitializeWithWindow'
store_case 'GetDefault hands out no context' 'get_default_null=1' 1 "$(failed -2147467261)"
store_case 'IInitializeWithWindow query answers RO_E_CLOSED' 'qi_window_hr=0x80000013' 1 "$(failed -2146232798)"
store_case 'no IInitializeWithWindow' 'qi_window_hr=0x80004002' 1 "$(failed -2147467262)"
store_case 'Initialize fails: released, and nothing requested' 'initialize_hr=0x80070578' 1 "$(failed -2147023496)"
log_order 'Initialize 0x3039' 'Release IInitializeWithWindow refs=0'
log_lacks 'QueryInterface IStoreContext4'
log_lacks 'RequestRateAndReviewAppAsync'
store_case 'no IStoreContext4' 'qi_context4_hr=0x80004002' 1 "$(failed -2147467262)"
log_lacks 'RequestRateAndReviewAppAsync'
store_case 'IStoreContext4 query answers RO_E_CLOSED' 'qi_context4_hr=0x80000013' 1 "$(failed -2146232798)"
store_case 'RequestRateAndReviewAppAsync fails' 'request_hr=0x80004005' 1 "$(failed -2147467259)"
store_case 'the request comes back empty' 'request_null=1' 1 "$(failed -2147467261)"
store_case 'no IAsyncInfo on the request' 'qi_info_hr=0x80004002' 1 "$(failed -2147467262)"
store_case 'IAsyncInfo Status read fails' 'info_status_hr=0x8000000E' 1 "$(failed -2147483634)"
store_case 'put_Completed fails' 'complete=thread:50;put_completed_hr=0x80004005' 1 "$(failed -2147467259)"
log_lacks 'Invoke thread=.*'
store_case 'GetResults fails' 'results_hr=0x80070005' 1 "$(failed -2147024891)"
store_case 'GetResults fails inside the handler' 'results_hr=0x80070005;complete=thread:50' 1 "$(failed -2147024891)"
store_case 'GetResults hands out nothing' 'results_null=1' 1 "$(failed -2147467261)"
store_case 'a Status read before the line fails: only the failure line' 'status_hr=0,0x80070005' \
    1 "$(failed -2147024891)"
store_case 'the WasUpdated read fails' 'was_updated_hr=0x8000000E' 1 "$(failed -2147483634)"
begin_case "the third Status read fails after the line: the failure line follows it"
run_exe "status_hr=0,0,0x80070005" 12345
expect_exit 1
expect_stdout "$(ok true Succeeded false null)" "$(failed -2147024891)"

# --- no store at all
begin_case "no store class registered"
if unregister_store; then
    run_exe "" 12345
    expect_exit 1
    expect_stdout "$(failed -2147221164)"
    log_empty
    register_store || fail "cannot register the fake store again"
else
    fail "cannot remove the store class"
fi

summary
