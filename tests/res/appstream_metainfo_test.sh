#!/usr/bin/env bash
# Installs the project into a scratch prefix and checks its AppStream metainfo as a software
# centre reads it: valid on its own and together with the installed desktop entry it launches,
# its newest release the project's version, and each screenshot captioned and the size of the
# picture it shows.
set -euo pipefail

build_dir=$1
source_dir=$2
app_id=$3
version=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR='' cmake --install "$build_dir" --prefix "$prefix" > /dev/null
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"

appstreamcli validate --no-net --strict "$metainfo"
# The whole tree: the launchable's desktop entry must be installed beside it.
appstreamcli validate-tree --no-net --strict "$prefix"

python3 - "$metainfo" "$source_dir/docs/screenshot.png" "$app_id" "$version" << 'EOF'
import struct
import sys
import xml.etree.ElementTree as ET

metainfo, picture, app_id, version = sys.argv[1:]
root = ET.parse(metainfo).getroot()
problems = []
if root.findtext("id") != app_id:
    problems.append(f"id {root.findtext('id')!r}, the build calls it {app_id!r}")
releases = root.findall("releases/release")
if not releases or releases[0].get("version") != version:
    newest = releases[0].get("version") if releases else None
    problems.append(f"newest release {newest!r}, the project is {version!r}")
with open(picture, "rb") as f:
    header = f.read(24)
# A PNG's size is the first thing in its IHDR chunk.
width, height = struct.unpack(">II", header[16:24])
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
for screenshot in root.findall("screenshots/screenshot"):
    if not any(c.get(XML_LANG) is None and (c.text or "").strip() for c in screenshot.findall("caption")):
        problems.append("a screenshot without a caption")
for image in root.findall("screenshots/screenshot/image"):
    size = (int(image.get("width", 0)), int(image.get("height", 0)))
    if size != (width, height):
        problems.append(f"screenshot {image.text} is given as {size}, the picture is {(width, height)}")
if problems:
    sys.exit("FAIL: " + "; ".join(problems))
EOF
echo "AppStream metainfo: ok"
