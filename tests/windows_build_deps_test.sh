#!/usr/bin/env bash
# tools/windows/build-deps with stub tools in a scratch folder (nothing is
# fetched or built): a step that fails stops the script with an error and
# leaves no stamp, the next run builds that part again, a finished build is
# reused, and apt is only ever pointed at the script's private list.
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/tools/windows/build-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache CALLS=$work/calls APT_CALLS=$work/apt-calls
cache=$XDG_CACHE_HOME/quorvane
mkdir -p "$work/bin"
: >"$CALLS"

# cmake: configure remembers the install prefix, install fills it. A step
# fails when FAIL is "STEP:NAME" (configure, build or install; qt,
# libjpeg-turbo or googletest).
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$CALLS"
case $1 in
    -S) step=configure dir=$4 ;;
    --build) step=build dir=$2 ;;
    --install) step=install dir=$2 ;;
esac
name=$(basename "$dir" | sed 's/-[0-9].*//')
[ "${FAIL:-}" = "$step:$name" ] && { echo "stub: $step of $name fails"; exit 1; }
case $step in
    configure)
        mkdir -p "$dir"
        echo "$*" | sed 's/.*-DCMAKE_INSTALL_PREFIX=\([^ ]*\).*/\1/' >"$dir/prefix" ;;
    install) mkdir -p "$(cat "$dir/prefix")/bin" && touch "$(cat "$dir/prefix")/bin/library.dll" ;;
esac
STUB
# apt-get: one Debian archive configured; "source" unpacks a folder named
# after the package, or fails when FAIL is "source".
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_CALLS"
for arg; do last=$arg; done
case " $* " in
    *" indextargets "*) echo "http://deb.debian.org/debian/ bookworm main" ;;
    *" source "*)
        [ "${FAIL:-}" = source ] && { echo "stub: no source"; exit 100; }
        mkdir "${last%%=*}-1.0" ;;
esac
STUB
printf '#!/bin/sh\nprintf "1.0-1"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "x86_64-w64-mingw32-g++-posix (GCC) 12-posix"\necho "Copyright"\n' \
    >"$work/bin/x86_64-w64-mingw32-g++-posix"
chmod +x "$work/bin"/*
export PATH=$work/bin:$PATH

failures=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
# The names of the builds that have their stamps, in order.
stamps() {
    find "$cache" -maxdepth 2 -name .complete | sed "s|$cache/||; s|-[0-9].*||" | sort | xargs
}
# The names of the prefixes the script printed.
printed() { tr ";" "\n" <"$work/out" | xargs -n1 basename | sed "s/-[0-9].*//" | xargs; }
run() { "$script" >"$work/out" 2>"$work/err"; }

FAIL=source run && status=0 || status=$?
check "a source that cannot be fetched stops the script" '[ "$status" -ne 0 ]'
check "... saying so" 'grep -q "cannot fetch the source of qt6-base" "$work/err"'
check "... with nothing unpacked or built" \
    '[ -z "$(find "$cache" -name .unpacked)" ] && [ -z "$(stamps)" ]'

FAIL=install:qt run && status=0 || status=$?
check "a failing install stops the script" '[ "$status" -ne 0 ]'
check "... saying so" 'grep -q "installing qt failed" "$work/err"'
check "... and leaves no stamp" '[ -z "$(stamps)" ]'
check "... and builds nothing after it" '! grep -q libjpeg "$CALLS"'

FAIL=build:googletest run && status=0 || status=$?
check "a failing build stops the script" '[ "$status" -ne 0 ]'
check "... with stamps only for what was finished" '[ "$(stamps)" = "libjpeg-turbo qt" ]'

: >"$CALLS"
run && status=0 || status=$?
check "the next run succeeds" '[ "$status" -eq 0 ]'
check "... building only what had no stamp" \
    '[ "$(grep -c "^cmake --install" "$CALLS")" -eq 1 ] && grep -q "install.*googletest" "$CALLS"'
check "... and prints the three prefixes" '[ "$(printed)" = "qt libjpeg-turbo googletest" ]'
check "... all stamped" '[ "$(stamps)" = "googletest libjpeg-turbo qt" ]'

cp "$work/out" "$work/first"
: >"$CALLS"
run && status=0 || status=$?
check "a finished build is reused" '[ "$status" -eq 0 ] && ! grep -q "^cmake" "$CALLS"'
check "... with the same prefixes" 'cmp -s "$work/out" "$work/first"'

private="Dir::Etc::SourceList=$cache/apt/sources.list"
check "apt reads only the private list" \
    '[ "$(grep -c " update\| source " "$APT_CALLS")" -ge 2 ] &&
     ! grep -v " indextargets " "$APT_CALLS" | grep -vq "$private"'
check "... which has a deb-src entry for the system's archive" \
    'grep -qx "deb-src http://deb.debian.org/debian/ bookworm main" "$cache/apt/sources.list"'

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
