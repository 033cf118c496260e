#!/usr/bin/env bash
# rate-review.exe with standard output on a file, a pipe, closed, on a full
# device and on a pipe whose reader has gone. Where the line cannot go out it
# is lost, quietly: the exit code is the one the result calls for.
# Usage: stdout_faults.sh RATE_REVIEW_EXE FAKE_STORE_DLL
# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"

# run_to SINK SCRIPT ARG...: like run_exe, with standard output on SINK; what a
# pipe's reader received goes to $out.
run_to() {
    local sink=$1 script=$2
    shift 2
    rm -f "$out" "$err" "$log"
    : >"$out"
    local -a run=(env FAKE_STORE="$script" FAKE_STORE_LOG="$(windows_path "$log")"
        timeout -k 2 "$run_limit" "$wine_exec" "$exe" "$@")
    case $sink in
    file) "${run[@]}" >"$out" 2>"$err"; code=$? ;;
    pipe) "${run[@]}" 2>"$err" | cat >"$out"; code=${PIPESTATUS[0]} ;;
    closed) "${run[@]}" >&- 2>"$err"; code=$? ;;
    full) "${run[@]}" >/dev/full 2>"$err"; code=$? ;;
    gone)
        # The reader has ended before the program starts.
        local pipe
        exec {pipe}> >(exec true)
        wait $!
        "${run[@]}" 1>&"$pipe" 2>"$err"
        code=$?
        exec {pipe}>&-
        ;;
    esac
    check_invariants
}

# One result of each kind: its exit code, its line, and what makes it.
outcomes=(
    "4|$(success_line false NetworkError false null)|status=2|12345"
    "1|$(failure_line -2147467259)|request_hr=0x80004005|12345"
    "2|$(invalid_line)||0"
)

for sink in file pipe closed full gone; do
    for outcome in "${outcomes[@]}"; do
        IFS='|' read -r exit_code line script argument <<<"$outcome"
        begin_case "stdout $sink, exit $exit_code"
        run_to "$sink" "$script" "$argument"
        expect_exit "$exit_code"
        # Elsewhere the line is lost; the exit code above is what must not change.
        case $sink in file | pipe) expect_stdout "$line" ;; esac
    done
done

summary
