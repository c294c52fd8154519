#!/usr/bin/env bash
# tools/install-packages as a user who is not root, with stub tools: sudo
# clears the environment as the real one does, and apt-get must still be
# told not to ask questions.
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/tools/install-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
# sudo's own default: the command runs in a fresh environment.
printf '#!/bin/sh\nexec env -i PATH="$PATH" CALLS="$CALLS" "$@"\n' >"$work/bin/sudo"
printf '#!/bin/sh\necho "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >>"$CALLS"\n' \
    >"$work/bin/apt-get"
chmod +x "$work/bin"/*
printf 'hello\n' >"$work/list"

PATH=$work/bin:$PATH CALLS=$work/calls "$script" "$work/list" >/dev/null
cat "$work/calls"
grep -q '^DEBIAN_FRONTEND=noninteractive apt-get install .*hello' "$work/calls" || {
    echo "apt-get install ran without DEBIAN_FRONTEND=noninteractive"
    exit 1
}
