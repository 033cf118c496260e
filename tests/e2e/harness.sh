# The end-to-end harness: runs the real rate-review.exe under Wine against the
# fake store and checks what it left behind. Sourced by each table script,
# with the exe and the fake's DLL as its two arguments.
#
# A case is one run: begin_case names it, run_exe runs it, expect_* and
# log_* check it; the first check that fails marks the case failed, and all
# of its failures are printed under its label. summary prints the totals.
# shellcheck shell=bash

set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 RATE_REVIEW_EXE FAKE_STORE_DLL" >&2; exit 2; }
exe=$(realpath "$1")
fake_dll=$(realpath "$2")
: "${WINEPREFIX:?WINEPREFIX must name a prepared Wine prefix}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset FAKE_STORE FAKE_STORE_LOG

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_exec="$e2e_dir/../../scripts/wine-exec"
work=$(mktemp -d "${TMPDIR:-/tmp}/rate-review-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/out err=$work/err log=$work/log

class_key='HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId\Windows.Services.Store.StoreContext'
run_limit=20  # seconds for one run; a hang shows as exit 124

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

reg_call() {
    timeout -k 2 60 "$wine_exec" reg "$@" >/dev/null 2>&1
}

register_store() {
    reg_call add "$class_key" /v DllPath /t REG_SZ /d "$(windows_path "$fake_dll")" /f &&
        reg_call add "$class_key" /v ActivationType /t REG_DWORD /d 0 /f
}

unregister_store() { reg_call delete "$class_key" /f; }

# The wineserver stays up between runs: a cold start costs seconds per run.
wineserver -p >/dev/null 2>&1 || true
register_store || { echo "cannot register the fake store in $WINEPREFIX" >&2; exit 1; }

# --- cases

passed=0 failed=0 label='' case_failures=()

finish_case() {
    [ -n "$label" ] || return 0
    if [ ${#case_failures[@]} -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL: %s\n' "$label"
        printf '    %s\n' "${case_failures[@]}"
        if [ -s "$log" ]; then
            printf '    fake store log:\n'
            sed 's/^/        /' "$log"
        fi
    fi
    label='' case_failures=()
}

begin_case() {
    finish_case
    label=$1
}

fail() { case_failures+=("$*"); }

# A file's bytes on one line, control characters escaped (\r, $ at a line end).
shown() { head -c 400 "$1" | LC_ALL=C sed -n l | tr '\n' ' '; }

summary() {
    finish_case
    printf '%s passed, %s failed\n' "$passed" "$failed"
    [ "$failed" -eq 0 ]
}

# --- running

# run_exe SCRIPT ARG...: one run with FAKE_STORE=SCRIPT, standard output and
# error to files; sets $code. Set $limit for a shorter bound.
run_exe() {
    local script=$1
    shift
    rm -f "$out" "$err" "$log"
    FAKE_STORE=$script FAKE_STORE_LOG=$(windows_path "$log") \
        timeout -k 2 "${limit:-$run_limit}" "$wine_exec" "$exe" "$@" >"$out" 2>"$err"
    code=$?
    check_invariants
}

# What holds after every run, whatever the case.
check_invariants() {
    [ -s "$err" ] && fail "standard error is not empty: $(shown "$err")"
    [ -s "$log" ] || return 0
    grep -q '^Script error' "$log" && fail "the fake could not read its script: $(grep '^Script error' "$log")"
    # A process that ended by itself unloads the fake with nothing alive.
    if [ "$code" -ne 124 ] && [ "$(tail -n 1 "$log")" != 'Unload live=0' ]; then
        fail "objects left alive at unload (last log line: $(tail -n 1 "$log"))"
    fi
    # The store is activated on the main thread, which has joined the
    # multi-threaded apartment itself (not only the implicit one).
    grep -q '^DllGetActivationFactory' "$log" && ! grep -qx 'Apartment MTA NONE' "$log" &&
        fail "the store was activated outside the multi-threaded apartment: $(grep '^Apartment' "$log")"
    local handler_agile handler_other invokes
    handler_agile=$(grep '^Handler QueryInterface IAgileObject' "$log")
    handler_other=$(grep '^Handler QueryInterface IInspectable' "$log")
    [ -z "$handler_agile" ] || [ "$handler_agile" = 'Handler QueryInterface IAgileObject 0x00000000' ] ||
        fail "the handler is not agile: $handler_agile"
    [ -z "$handler_other" ] || [ "$handler_other" = 'Handler QueryInterface IInspectable 0x80004002' ] ||
        fail "the handler answers an interface it lacks: $handler_other"
    invokes=$(grep -c '^Invoke thread=' "$log")
    [ "$invokes" -le 1 ] || fail "the handler was invoked $invokes times"
    [ "$(grep -c '^put_Completed' "$log")" -le 1 ] || fail "put_Completed was called more than once"
}

# --- expectations

expect_exit() {
    [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"
}

# expect_stdout LINE...: exactly these lines, each ended by CR LF; one empty
# LINE means no bytes at all.
expect_stdout() {
    local file=$out
    if [ $# -eq 1 ] && [ -z "$1" ]; then
        [ -s "$file" ] && fail "standard output should be empty, got: $(shown "$file")"
        return 0
    fi
    printf "%s\r\n" "$@" >"$work/expected"
    cmp -s "$work/expected" "$file" ||
        fail "standard output: expected $(shown "$work/expected"), got: $(shown "$file")"
}

# Log checks: whole lines, as extended regular expressions.
log_has() {
    grep -Eqx -- "$1" "$log" 2>/dev/null || fail "the fake's log has no line '$1'"
}

log_lacks() {
    grep -Eqx -- "$1" "$log" 2>/dev/null && fail "the fake's log has a line '$1'"
}

# log_order LINE...: these lines appear in this order (others may come between).
log_order() {
    local pattern next=1 line
    local -a patterns=("$@")
    while IFS= read -r line; do
        [ "$next" -le ${#patterns[@]} ] || break
        pattern=${patterns[next - 1]}
        [[ $line =~ ^($pattern)$ ]] && next=$((next + 1))
    done <"$log"
    [ "$next" -gt ${#patterns[@]} ] ||
        fail "the fake's log lacks, in order: '${patterns[next - 1]}' (after '${patterns[*]:0:next-1}')"
}

log_empty() {
    [ -s "$log" ] && fail "the store was used: $(head -n 3 "$log" | tr '\n' '|')"
    return 0
}

# --- the program's lines

success_line() {  # success status wasUpdated error
    printf '{"success":%s,"status":"%s","wasUpdated":%s,"error":%s}' "$1" "$2" "$3" "$4"
}

failure_line() {  # hresult
    printf '{"success":false,"error":"NATIVE_REVIEW_FAILED","hresult":%s}' "$1"
}

invalid_line() { printf '%s' '{"success":false,"error":"INVALID_WINDOW_HANDLE"}'; }
