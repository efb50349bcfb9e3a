#!/usr/bin/env bash
# Installs the project into a scratch prefix and checks what a file manager sees there: a valid
# desktop entry that takes a file argument, and MIME types for .lrc and .kok that the shared
# MIME database, built from the installed package files, gives to exactly those names.
set -euo pipefail

build_dir=$1
app_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

DESTDIR='' cmake --install "$build_dir" --prefix "$prefix" > /dev/null
entry=$prefix/share/applications/$app_id.desktop
package=$prefix/share/mime/packages/versetta.xml
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$entry" ] || fail "no desktop entry at $entry"
[ -f "$package" ] || fail "no MIME package at $package"

desktop-file-validate "$entry"
grep -Eq '^Exec=[^ ]+ %f$' "$entry" || fail "Exec does not pass the file: $(grep '^Exec=' "$entry")"

types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' ')
[ -n "$types" ] || fail "the desktop entry declares no MIME type"

# The database as a desktop builds it: the system's types and the installed package together.
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/"
update-mime-database "$prefix/share/mime"
globs=$prefix/share/mime/globs2
for extension in lrc kok; do
  owners=$(awk -F: -v glob="*.$extension" '$3 == glob { print $2 }' "$globs")
  [ "$(echo "$owners" | grep -c .)" -eq 1 ] || fail "*.$extension belongs to: ${owners:-nothing}"
  case " $types " in
    *" $owners "*) ;;
    *) fail "*.$extension is $owners, which the desktop entry does not declare ($types)" ;;
  esac
done
echo "desktop entry and MIME types: ok"
