#!/usr/bin/env bash
# rate-review.exe with standard output on a file of a full disk. The empty
# probe write succeeds there and the line's write fails, so the failure line
# is tried and fails too: with no way left to answer, the process ends at once
# with the write's HRESULT (0x80070070) as its exit status; Unix sees its low
# byte, 0x70.
#
# The full disk is a small tmpfs, mounted in a private mount namespace that
# the script re-enters itself in, so the mount never shows in the host's
# namespace and goes away with the script. Root gets a plain one; any other
# user a user namespace that maps it to itself, since Wine accepts a prefix,
# and reaches its running wineserver, only under the same uid. Skipped only
# where no such namespace can be made or no tmpfs mounted in it.
# Usage: full_disk.sh RATE_REVIEW_EXE FAKE_STORE_DLL

# First pass, in the caller's namespace: re-run this script in a new one.
if [ -z "${RATE_REVIEW_FULL_DISK_NAMESPACE:-}" ]; then
    : "${WINEPREFIX:?WINEPREFIX must name a prepared Wine prefix}"
    # A wineserver started inside would hold the namespace, and its view of
    # the mounts, for as long as it stays up.
    WINEDEBUG=-all wineserver -p >/dev/null 2>&1 || true
    namespace=(--user --map-current-user --keep-caps --mount)
    [ "$(id -u)" -eq 0 ] && namespace=(--mount)
    if ! said=$(unshare "${namespace[@]}" true 2>&1); then
        echo "skipped: no private mount namespace here: ${said:-unshare failed}"
        exit 77
    fi
    RATE_REVIEW_FULL_DISK_NAMESPACE=1 exec unshare "${namespace[@]}" bash "$0" "$@"
fi

# shellcheck source-path=SCRIPTDIR source=harness.sh
source "$(dirname "$0")/harness.sh"

full=$work/full
mkdir -p "$full"
if ! said=$(mount -t tmpfs -o size=4k tmpfs "$full" 2>&1); then
    echo "skipped: no small tmpfs can be mounted in the private namespace: $said"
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

# The whole 32-bit status, as a Windows parent sees it. cmd's redirection is
# opened by the wineserver, which runs outside this namespace: it reaches the
# tmpfs through this process's root.
begin_case "full disk: the exit status is the write's HRESULT"
status=$(timeout -k 2 "$run_limit" "$wine_exec" cmd /c \
    "$(windows_path "$exe") abc > $(windows_path "/proc/$$/root$full/out") & echo %errorlevel%" 2>"$err" | tr -d '\r')
[ "$status" = -2147024784 ] || fail "exit status $status, expected -2147024784 (0x80070070)"

summary
