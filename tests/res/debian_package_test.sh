#!/usr/bin/env bash
# Builds the .deb of the build tree into a scratch folder, the way `make package` does, and
# reads it back with Debian's own tools: what it holds and with which modes and owners, the
# dependencies found from the program's libraries, a program that still runs once stripped,
# a manual page and a change log of this version that man and dpkg read without complaint, and
# no error from lintian.
set -euo pipefail

build_dir=$1
version=$2
app_id=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in $out: ${debs[*]}"
deb=${debs[0]}
case $(basename "$deb") in
  "versetta_${version}_$(dpkg --print-architecture).deb") ;;
  *) fail "the package is named $(basename "$deb")" ;;
esac

# Mode, owner and path of every entry, as dpkg will unpack them.
contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
while read -r mode path; do
  grep -qxF -- "$mode root/root ./$path" <<< "$contents" || fail "no $mode ./$path in the package"
done << EOF
-rwxr-xr-x usr/bin/versetta
-rw-r--r-- usr/share/applications/$app_id.desktop
-rw-r--r-- usr/share/metainfo/$app_id.metainfo.xml
-rw-r--r-- usr/share/mime/packages/versetta.xml
-rw-r--r-- usr/share/icons/hicolor/scalable/apps/versetta.svg
-rw-r--r-- usr/share/man/man1/versetta.1.gz
-rw-r--r-- usr/share/versetta/Readme.txt
-rw-r--r-- usr/share/versetta/Readme_en.txt
-rw-r--r-- usr/share/versetta/translations/versetta_en.qm
-rw-r--r-- usr/share/doc/versetta/copyright
-rw-r--r-- usr/share/doc/versetta/changelog.gz
EOF
strays=$(awk '$2 != "root/root" || $3 !~ "^\\./usr/" { print }' <<< "$contents")
[ -z "$strays" ] || fail "entries not owned by root or outside /usr: $strays"
bad_dirs=$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' <<< "$contents")
[ -z "$bad_dirs" ] || fail "folders not 0755: $bad_dirs"

[ "$(dpkg-deb -f "$deb" Package)" = versetta ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
# Names only: dpkg-shlibdeps chooses the versions.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g')
for package in libqt6widgets6 libqt6svg6 libgstreamer1.0-0 libgstreamer-plugins-base1.0-0 \
  libtag1v5 libstdc++6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
  grep -qxF "$package" <<< "$depends" || fail "Depends lacks $package: $(dpkg-deb -f "$deb" Depends)"
done

dpkg-deb -x "$deb" "$out/root"
version_line=$("$out/root/usr/bin/versetta" --version) || fail "the packaged program does not run"
case $version_line in
  Versetta\ *) ;;
  *) fail "the packaged program's --version says: $version_line" ;;
esac

# The warnings lintian would show for the manual page, read as man reads it.
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$out/root/usr/share/man/man1/versetta.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man warns about the manual page: $man_warnings"
man_title=$(zcat "$out/root/usr/share/man/man1/versetta.1.gz" | grep -m1 '^\.TH ')
grep -qF "\"Versetta $version\"" <<< "$man_title" || fail "the manual page is for another version: $man_title"
zcat "$out/root/usr/share/doc/versetta/changelog.gz" > "$out/changelog"
changelog_version=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the change log's newest entry is $changelog_version"

# lintian refuses nothing as root, but says so on every run. It leaves a cache file
# (mldbm-elf-*) in the temporary folder, so it is given the scratch folder as its own.
mkdir "$out/tmp"
if ! TMPDIR="$out/tmp" lintian --fail-on error --display-info "$deb" > "$out/lintian.log" 2>&1; then
  cat "$out/lintian.log" >&2
  fail "lintian found errors"
fi
errors=$(grep -E '^E: ' "$out/lintian.log" || true)
[ -z "$errors" ] || fail "lintian: $errors"
grep -v 'root privileges' "$out/lintian.log" || true
echo "debian package $(basename "$deb"): ok"
