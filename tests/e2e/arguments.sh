#!/usr/bin/env bash
# The window-handle argument as rate-review.exe receives it from Wine: what is
# refused before the store is touched, and what reaches Initialize, all 64 bits.
# Usage: arguments.sh RATE_REVIEW_EXE FAKE_STORE_DLL
# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"

nbsp=$'\xc2\xa0'                                      # U+00A0, not a space to the parser
full_width_123=$'\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93'  # U+FF11..U+FF13, not digits to it

# refused LABEL ARG...: the 51-byte line, exit 2, and no activation at all.
refused() {
    begin_case "refused: $1"
    shift
    run_exe '' "$@"
    expect_exit 2
    expect_stdout "$(invalid_line)"
    [ "$(stat -c %s "$out")" -eq 51 ] || fail "standard output is $(stat -c %s "$out") bytes, not 51"
    log_empty
}

refused 'no argument'
refused 'two arguments' 1 2
refused '0' 0
refused '-0' -0
refused "' +0 '" ' +0 '
refused 'empty' ''
refused 'abc' abc
refused 'digits then letters' 12abc
refused 'hex' 0x10
refused 'a space inside' '12 34'
refused 'INT64_MAX + 1' 9223372036854775808
refused 'INT64_MIN - 1' -9223372036854775809
refused '20 significant digits' 12345678901234567890
refused 'U+00A0 before the number' "${nbsp}123"
refused 'full-width digits' "$full_width_123"

# accepted LABEL ARG HEX: the store is used, and Initialize gets the handle HEX.
accepted() {
    begin_case "accepted: $1"
    run_exe '' "$2"
    expect_exit 0
    expect_stdout "$(success_line true Succeeded false null)"
    log_has "Initialize $3"
}

accepted '-1 as all 64 bits set' -1 0xffffffffffffffff
accepted '2^32 keeps its upper half' 4294967296 0x100000000
accepted 'INT64_MAX' 9223372036854775807 0x7fffffffffffffff
accepted 'INT64_MIN' -9223372036854775808 0x8000000000000000
accepted 'spaces and a plus sign around it' ' +42 ' 0x2a
accepted 'leading zeros are not significant' 000000000000000000000000012345 0x3039

summary
