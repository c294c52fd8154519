#!/usr/bin/env bash
# Builds the Debian package and checks its contents and dependency fields.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(find "$out" -maxdepth 1 -name 'quorvane_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "no package was built"; exit 1; }
echo "package: $(basename "$deb")"

echo "--- contents"
dpkg-deb -c "$deb" | awk '{print $6}' | tee "$out/contents"
for file in ./usr/bin/quorvane \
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
for needed in fonts-wine libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libc6; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || { echo "Depends lacks $needed"; exit 1; }
done
grep -qE "(^|, )xdg-utils( |,|$)" <<<"$recommends" \
    || { echo "Recommends lacks xdg-utils"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = quorvane ]
