#!/usr/bin/env bash
# rate-review.exe with standard output on a file of a full disk. The empty
# probe write succeeds there and the line's write fails, so the failure line
# is tried and fails too: with no way left to answer, the process ends at once
# with the write's HRESULT (0x80070070) as its exit status; Unix sees its low
# byte, 0x70. Needs a small tmpfs, so it runs as root only; otherwise skipped.
# Usage: full_disk.sh RATE_REVIEW_EXE FAKE_STORE_DLL
# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"

full=$work/full
mkdir -p "$full"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=4k tmpfs "$full" 2>/dev/null; then
    echo "skipped: a small tmpfs cannot be mounted here"
    exit 77
fi
trap 'umount "$full"; rm -rf "$work"' EXIT
# Fill it to the last block.
dd if=/dev/zero of="$full/filler" bs=1k count=64 2>/dev/null || true

cases=(
    "invalid argument|abc"
    "a review that succeeded|12345"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name argument <<<"$row"
    begin_case "full disk: $name"
    rm -f "$full/out" "$err"
    timeout -k 2 "$run_limit" "$wine_exec" "$exe" "$argument" >"$full/out" 2>"$err"
    code=$?
    expect_exit 112
    [ -s "$full/out" ] && fail "a line reached the full disk: $(shown "$full/out")"
    [ -s "$err" ] && fail "standard error is not empty: $(shown "$err")"
done

# The whole 32-bit status, as a Windows parent sees it.
begin_case "full disk: the exit status is the write's HRESULT"
status=$(timeout -k 2 "$run_limit" "$wine_exec" cmd /c \
    "$(windows_path "$exe") abc > $(windows_path "$full/out") & echo %errorlevel%" 2>"$err" | tr -d '\r')
[ "$status" = -2147024784 ] || fail "exit status $status, expected -2147024784 (0x80070070)"

summary
