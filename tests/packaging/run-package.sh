#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it: lintian finds
# no error and no warning, and the package holds both programs, the desktop entry, the icons
# and the metainfo, and depends on no build-only package.
# Usage: run-package.sh <source folder> <build folder>
set -euo pipefail
source_folder="$1"
build="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }

deb="$(bash "$source_folder/scripts/package.sh" "$build" 2>"$build/package.log")" || {
  cat "$build/package.log" >&2
  fail "scripts/package.sh failed"
}
echo "# $deb"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
for path in ./usr/bin/tavrin ./usr/bin/tavrin-serve ./usr/lib/tavrin/tavrin-reader \
  ./usr/share/applications/com.orlenvo.tavrin.desktop \
  ./usr/share/metainfo/com.orlenvo.tavrin.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/com.orlenvo.tavrin.svg \
  ./usr/share/icons/hicolor/16x16/apps/com.orlenvo.tavrin.png \
  ./usr/share/icons/hicolor/48x48/apps/com.orlenvo.tavrin.png \
  ./usr/share/icons/hicolor/256x256/apps/com.orlenvo.tavrin.png \
  ./usr/share/man/man1/tavrin.1.gz \
  ./usr/share/man/man1/tavrin-serve.1.gz \
  ./usr/share/doc/tavrin/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# Each manual page names every option its program's --help lists.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
for program in tavrin tavrin-serve; do
  page="$(MANWIDTH=200 man -l "$unpacked/usr/share/man/man1/$program.1.gz" 2>/dev/null | col -b)"
  for option in $("$unpacked/usr/bin/$program" --help | grep -oE -- '--[a-z-]+' | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "the manual page of $program does not name $option"
  done
done

depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
for needed in gstreamer1.0-libav libgtk-4-1 libwebkitgtk-6.0-4 libsqlite3-0 libzip4 libpoppler126; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed"
done
if grep -qE -- '-dev( |,|$)' <<<"$depends"; then fail "the package depends on a build-only package"; fi
echo "PASS: the Debian package"
