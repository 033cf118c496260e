# Shared by the scripts: installing what the build needs, and Wine prefixes.
# shellcheck shell=bash

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_loader=/usr/lib/wine/wine64

say() { printf '%s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Installs the Debian packages that are missing, as root or through sudo.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing: ${missing[*]}"
    local run_as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || die "need root or sudo to install: ${missing[*]}"
        run_as_root=(sudo)
    fi
    "${run_as_root[@]}" apt-get update -qq || die "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq "${missing[@]}" \
        >/dev/null || die "could not install: ${missing[*]}"
}

# wine brings the wineserver command, wine64 the 64-bit loader (installed
# with their recommended packages, as Wine is tested here).
build_packages=(cmake ninja-build g++ mingw-w64 wine wine64 googletest)

# Makes a Wine prefix in $1 if it has none yet, and keeps its wineserver warm
# (started first: a server that wineboot started would stop 3 s after it).
prepare_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
    [ -x "$wine_loader" ] || die "Wine is missing: $wine_loader"
    mkdir -p "$WINEPREFIX"
    wineserver -p >/dev/null 2>&1 || true
    # The registry files appear only when the wineserver saves them: a marker
    # of our own tells that the prefix was made in full.
    if [ ! -f "$WINEPREFIX/.rate-review-prefix" ]; then
        say "making a Wine prefix in $WINEPREFIX"
        "$wine_loader" wineboot -i >/dev/null 2>&1 || die "wineboot failed in $WINEPREFIX"
        : >"$WINEPREFIX/.rate-review-prefix"
    fi
}

stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
