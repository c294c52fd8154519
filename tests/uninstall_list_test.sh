#!/usr/bin/env bash
# The Windows uninstaller's list of files: every file and folder of the
# portable folder, deepest folders last, with "$" and '"' in names escaped
# so that NSIS reads them as written.
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/tools/windows/uninstall-list
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stage/plugins\$dir/sub"
touch "$work/stage/quorvane.exe" "$work/stage/plugins\$dir/say \"hi\".dll"
expected='  Delete "$INSTDIR\plugins$$dir\say $\"hi$\".dll"
  Delete "$INSTDIR\quorvane.exe"
  RMDir "$INSTDIR\plugins$$dir\sub"
  RMDir "$INSTDIR\plugins$$dir"'
actual=$("$script" "$work/stage")
if [ "$actual" != "$expected" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$expected" "$actual"
    exit 1
fi
