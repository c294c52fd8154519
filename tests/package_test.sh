#!/usr/bin/env bash
# Builds the Debian package as `make package` does, checks its contents and
# dependency fields, and has lintian check it: no errors, no warnings.
#
#   package_test.sh PACKAGE_BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

deb=$("$(dirname "$0")/../tools/build-package" "$build" 2>/dev/null)
[ -n "$deb" ] && [ -f "$deb" ] || { echo "no package was built"; exit 1; }
echo "package: $(basename "$deb")"

echo "--- contents"
dpkg-deb -c "$deb" | awk '{print $6}' | tee "$out/contents"
for file in ./usr/games/quorvane \
            ./usr/share/doc/quorvane/copyright \
            ./usr/share/doc/quorvane/changelog.gz \
            ./usr/share/man/man6/quorvane.6.gz \
            ./usr/share/applications/org.quorvane.Quorvane.desktop \
            ./usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg \
            ./usr/share/icons/hicolor/256x256/apps/org.quorvane.Quorvane.png; do
    grep -qx "$file" "$out/contents" || { echo "missing from the package: $file"; exit 1; }
done

echo "--- fields"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for needed in fonts-wine libqt6sql6-sqlite libqt6sql6 libqt6widgets6 libqt6gui6 libqt6core6 \
        libjpeg62-turbo libc6; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || { echo "Depends lacks $needed"; exit 1; }
done
grep -qE "(^|, )xdg-utils( |,|$)" <<<"$recommends" \
    || { echo "Recommends lacks xdg-utils"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = quorvane ]

echo "--- lintian"
# Run as whoever builds; lintian only notes that root is not recommended.
lintian -I --pedantic --fail-on error,warning "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --pedantic --fail-on error,warning "$deb" >/dev/null 2>&1 \
    || { echo "lintian reports errors or warnings"; exit 1; }
echo "lintian: no errors, no warnings"
