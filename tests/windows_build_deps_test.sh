#!/usr/bin/env bash
# tools/windows/build-deps with stub tools in a scratch folder (nothing is
# fetched or built): a step that fails stops the script with an error and
# leaves no stamp, the next run builds that part again, a finished build is
# reused; apt is only ever pointed at the script's private list, which holds
# Debian's archives alone with their keys, and whose indexes are read again
# when a day old, when a wanted version is missing, or after a failed read.
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/tools/windows/build-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache CALLS=$work/calls APT_CALLS=$work/apt-calls
cache=$XDG_CACHE_HOME/quorvane
mkdir -p "$work/bin"
: >"$CALLS"
: >"$APT_CALLS.updates"

# cmake: configure remembers the install prefix, install fills it. A step
# fails when FAIL is "STEP:NAME" (configure, build or install; sqlite, qt,
# libjpeg-turbo, googletest or mbedtls).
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
# The system's apt sources: Debian's archives and a vendor's, in both formats.
mkdir -p "$work/etc"
cat >"$work/etc/system.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

# A vendor's archive, signed by its own key.
Types: deb
URIs: https://vendor.example/apt
Suites: stable
Components: main
Signed-By: /usr/share/keyrings/vendor.gpg
SOURCES
cat >"$work/etc/extra.list" <<'SOURCES'
deb [signed-by=/usr/share/keyrings/vendor.gpg] https://vendor.example/apt stable main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES
export ETC=$work/etc
# apt-get: indextargets names the entries above with their archives' origins;
# "update" fails when FAIL is "update"; "source" unpacks a folder named after
# the package, or fails when FAIL is "source" (always) or "stale" (until the
# indexes have been read again).
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_CALLS"
for arg; do last=$arg; done
case " $* " in
    *" indextargets "*)
        printf '%s\n' "Debian $ETC/system.sources:1" "Debian $ETC/system.sources:1" \
            "Vendor $ETC/system.sources:2" "Vendor $ETC/extra.list:1" "Debian $ETC/extra.list:2" ;;
    *" update "*)
        [ "${FAIL:-}" = update ] && { echo "stub: no network"; exit 100; }
        echo updated >>"$APT_CALLS.updates" ;;
    *" source "*)
        [ "${FAIL:-}" = source ] && { echo "stub: no source"; exit 100; }
        if [ "${FAIL:-}" = stale ] && [ "$(wc -l <"$APT_CALLS.updates")" -lt 2 ]; then
            echo "stub: no such version"; exit 100
        fi
        mkdir "${last%%=*}-1.0"
        # SQLite's source is configured natively before its amalgamation is made.
        printf '#!/bin/sh\necho "configure $*" >>"$CALLS"\n' >"${last%%=*}-1.0/configure"
        chmod +x "${last%%=*}-1.0/configure" ;;
esac
STUB
# make: makes SQLite's amalgamation, or fails when FAIL is "make".
cat >"$work/bin/make" <<'STUB'
#!/bin/sh
echo "make $*" >>"$CALLS"
[ "${FAIL:-}" = make ] && { echo "stub: make fails"; exit 2; }
exit 0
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
check "... saying so" 'grep -q "cannot fetch the source of sqlite3" "$work/err"'
check "... with nothing unpacked or built" \
    '[ -z "$(find "$cache" -name .unpacked)" ] && [ -z "$(stamps)" ]'

FAIL=make run && status=0 || status=$?
check "a failing amalgamation stops the script" '[ "$status" -ne 0 ]'
check "... saying so" 'grep -q "making sqlite.s amalgamation failed" "$work/err"'
check "... with no stamp and nothing built after it" '[ -z "$(stamps)" ] && ! grep -q qt "$CALLS"'

FAIL=install:qt run && status=0 || status=$?
check "a failing install stops the script" '[ "$status" -ne 0 ]'
check "... saying so" 'grep -q "installing qt failed" "$work/err"'
check "... and leaves no stamp but SQLite's, finished before it" '[ "$(stamps)" = sqlite ]'
check "... and builds nothing after it" '! grep -q libjpeg "$CALLS"'

FAIL=build:googletest run && status=0 || status=$?
check "a failing build stops the script" '[ "$status" -ne 0 ]'
check "... with stamps only for what was finished" '[ "$(stamps)" = "libjpeg-turbo qt sqlite" ]'
check "... Qt's SQL driver built against that SQLite" \
    'grep "^cmake -S .*qt6-base" "$CALLS" | grep -q "SQLite3_LIBRARY=$cache/sqlite-[^ ]*/lib/libsqlite3.a"'

: >"$CALLS"
run && status=0 || status=$?
check "the next run succeeds" '[ "$status" -eq 0 ]'
check "... building only what had no stamp" \
    '[ "$(grep -c "^cmake --install" "$CALLS")" -eq 2 ] &&
     grep -q "install.*googletest" "$CALLS" && grep -q "install.*mbedtls" "$CALLS"'
check "... and prints the four prefixes" '[ "$(printed)" = "qt libjpeg-turbo googletest mbedtls" ]'
check "... all stamped" '[ "$(stamps)" = "googletest libjpeg-turbo mbedtls qt sqlite" ]'

cp "$work/out" "$work/first"
: >"$CALLS"
run && status=0 || status=$?
check "a finished build is reused" '[ "$status" -eq 0 ] && ! grep -q "^cmake" "$CALLS"'
check "... with the same prefixes" 'cmp -s "$work/out" "$work/first"'

private="Dir::Etc::SourceList=$cache/apt/sources.list"
check "apt reads only the private list" \
    '[ "$(grep -c " update\| source " "$APT_CALLS")" -ge 2 ] &&
     ! grep -v " indextargets " "$APT_CALLS" | grep -vq "$private"'
check "... which has Debian's one-line entry as deb-src, its options kept" \
    '[ "$(cat "$cache/apt/sources.list")" = "deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main" ]'
stanza=$cache/apt/sources.list.d/debian.sources
check "... and Debian's deb822 entry as deb-src, with its Signed-By" \
    'grep -qx "Types: deb-src" "$stanza" && grep -qx "Suites: bookworm bookworm-updates" "$stanza" &&
     grep -qx "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "$stanza" &&
     [ "$(grep -c "^Types:" "$stanza")" -eq 1 ]'
check "... and nothing of the vendor's archive" \
    '! grep -q vendor "$cache/apt/sources.list" "$stanza"'

# The indexes across Debian's updates.
updates() { wc -l <"$APT_CALLS.updates"; }
rm -rf "$cache"/*/.complete "$cache"/src
: >"$APT_CALLS.updates"
run
check "indexes read less than a day ago are not read again" '[ "$(updates)" -eq 0 ]'

touch -d "2 days ago" "$cache/apt/.updated"
rm -rf "$cache"/*/.complete "$cache"/src
run
check "indexes a day old are read again" '[ "$(updates)" -eq 1 ]'

rm -rf "$cache"/*/.complete "$cache"/src
: >"$APT_CALLS.updates"
echo updated >"$APT_CALLS.updates"
FAIL=stale run && status=0 || status=$?
check "a version the indexes do not know has them read again, and is fetched" \
    '[ "$status" -eq 0 ] && [ "$(updates)" -eq 2 ] &&
     [ "$(stamps)" = "googletest libjpeg-turbo mbedtls qt sqlite" ]'

rm -rf "$cache"/*/.complete "$cache"/src
touch -d "2 days ago" "$cache/apt/.updated"
FAIL=update run && status=0 || status=$?
check "indexes that cannot be read stop the script" \
    '[ "$status" -ne 0 ] && grep -q "reading Debian.s source indexes failed" "$work/err"'
check "... and leave no stamp, so the next run reads them" '[ ! -f "$cache/apt/.updated" ]'
: >"$APT_CALLS.updates"
run && status=0 || status=$?
check "... which it does" '[ "$status" -eq 0 ] && [ "$(updates)" -eq 1 ]'

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
