#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file a desktop
# needs is there, and validates the desktop entry and the AppStream metainfo.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
id=org.quorvane.Quorvane

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/quorvane
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/doc/quorvane/copyright
    share/doc/quorvane/changelog.gz
    share/man/man6/quorvane.6.gz
)
for size in 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/quorvane" ] || { echo "bin/quorvane is not executable"; exit 1; }

# Every PNG icon has the size its folder names.
for size in 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    header=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
    printf -v want '%08x%08x' "$size" "$size"
    [ "$header" = "$want" ] || { echo "$png is not ${size}x${size}"; exit 1; }
done

# Nothing else is installed: no libraries, headers or test programs.
count=$(find "$prefix" -type f | wc -l)
[ "$count" -eq "${#expected[@]}" ] || {
    echo "unexpected files installed:"; find "$prefix" -type f; exit 1; }

grep -qx "Exec=quorvane" "$prefix/share/applications/$id.desktop"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
# The manual page reads without warnings.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/quorvane.6.gz" 2>&1 \
    >/dev/null)
[ -z "$warnings" ] || { echo "the manual page has warnings: $warnings"; exit 1; }
echo "installed and validated ${#expected[@]} files"
