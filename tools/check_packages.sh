#!/usr/bin/env bash
# Checks the packages that tools/package.sh gathered:
#   tools/check_packages.sh [DIR]      (DIR: build/packages)
# Every Debian package: lintian finds no error; dpkg installs it into a
# scratch root (this machine's own packages stay as they are), where its
# vorlandine-cli prints the package's version (through qemu-user for an
# arm64 package), the desktop entry and the AppStream metadata validate, the
# icons are PNG files of their sizes and both manual pages are there.
# The Windows zip: it holds exactly the two exes, the README, the licence
# and the glyphs' notice; vorlandine.exe carries the icon and the version
# resource, vorlandine-cli.exe the version resource, and it prints the
# version under Wine.
# Says "ok" or "FAIL" for each check; exits 1 if any failed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build/packages}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # check DESCRIPTION COMMAND...: runs the command, its output shown only when it fails
  local description=$1 output
  shift
  if output=$("$@" 2>&1); then
    echo "ok: $description"
  else
    echo "FAIL: $description"
    [ -z "$output" ] || printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

prints() {  # prints EXPECTED COMMAND...: the command succeeds and prints EXPECTED
  local expected=$1 actual
  shift
  actual=$("$@") || return 1
  actual=${actual//$'\r'/}  # a Windows program ends its lines with CR LF
  [ "$actual" = "$expected" ] || { echo "printed '$actual', not '$expected'"; return 1; }
}

png_of_size() {  # png_of_size FILE SIZE
  local kind
  kind=$(file -b "$1") || return 1
  [[ $kind == "PNG image data, $2 x $2,"* ]] || { echo "$1: $kind"; return 1; }
}

# dpkg_install ROOT DEB: into a scratch root with a dpkg database of its own,
# whatever the package's architecture.
dpkg_install() {
  mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates"
  touch "$1/var/lib/dpkg/status"
  dpkg --root="$1" --log=/dev/null --force-depends --force-architecture --install "$2"
}

check_deb() {
  local deb=$1 root version runner=()
  root=$scratch/$(basename "$deb" .deb)
  version=$(dpkg-deb --field "$deb" Version)
  case $(dpkg-deb --field "$deb" Architecture) in
    "$(dpkg --print-architecture)") ;;
    arm64) runner=(qemu-aarch64) ;;
  esac
  echo "== $(basename "$deb")"
  check "lintian reports no error" lintian --fail-on error "$deb"
  check "installs into a scratch root" dpkg_install "$root" "$deb"
  check "vorlandine-cli --version prints $version" \
    prints "vorlandine-cli $version" "${runner[@]}" "$root/usr/bin/vorlandine-cli" --version
  check "the desktop entry validates" desktop-file-validate "$root/usr/share/applications/vorlandine.desktop"
  check "the AppStream metadata validates" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.vorlandine.metainfo.xml"
  for size in 16 32 48 64 128 256; do
    check "the ${size}x$size icon is a PNG of that size" \
      png_of_size "$root/usr/share/icons/hicolor/${size}x$size/apps/vorlandine.png" "$size"
  done
  check "both manual pages are there, compressed" \
    gzip --test "$root/usr/share/man/man1/vorlandine.1.gz" "$root/usr/share/man/man1/vorlandine-cli.1.gz"
}

zip_holds_exactly() {  # zip_holds_exactly ZIP NAME...: the zip's files, in any order
  python3 - "$@" <<'PYTHON'
import sys, zipfile
names = {name for name in zipfile.ZipFile(sys.argv[1]).namelist() if not name.endswith("/")}
expected = set(sys.argv[2:])
if names != expected:
    sys.exit(f"missing: {sorted(expected - names)}, unexpected: {sorted(names - expected)}")
PYTHON
}

has_resources() {  # has_resources EXE VERSION [icon]: the version resource, and the icon group if asked
  local rc major minor patch
  IFS=. read -r major minor patch <<<"$2"
  rc=$(x86_64-w64-mingw32-windres --input "$1" --output-format rc) || return 1
  [[ ${3:-} != icon ]] || grep -q "RT_GROUP_ICON" <<<"$rc" || { echo "no icon"; return 1; }
  grep -q "FILEVERSION $major, $minor, $patch, 0" <<<"$rc" || { echo "no file version $2"; return 1; }
  grep -q "VALUE \"ProductVersion\", \"$2\"" <<<"$rc" || { echo "no product version $2"; return 1; }
}

check_zip() {
  local zip=$1 top version
  top=$(basename "$zip" .zip)
  version=${top#vorlandine-}
  version=${version%-windows-x86_64}
  echo "== $(basename "$zip")"
  check "holds the exes, the README, the licence and the notice" \
    zip_holds_exactly "$zip" "$top/vorlandine.exe" "$top/vorlandine-cli.exe" "$top/README.md" "$top/LICENSE" "$top/NOTICE"
  python3 -m zipfile --extract "$zip" "$scratch"
  check "vorlandine.exe carries its icon and version $version" has_resources "$scratch/$top/vorlandine.exe" "$version" icon
  check "vorlandine-cli.exe carries version $version" has_resources "$scratch/$top/vorlandine-cli.exe" "$version"
  check "vorlandine-cli.exe --version prints $version under Wine" \
    prints "vorlandine-cli $version" "$here/tools/wine_run.sh" "$scratch/$top/vorlandine-cli.exe" --version
}

shopt -s nullglob
debs=("$dir"/*.deb)
zips=("$dir"/*.zip)
[ ${#debs[@]} -gt 0 ] && [ ${#zips[@]} -gt 0 ] || { echo "FAIL: no .deb or no .zip in $dir" >&2; exit 1; }
for deb in "${debs[@]}"; do check_deb "$deb"; done
for zip in "${zips[@]}"; do check_zip "$zip"; done
[ "$failures" -eq 0 ] || { echo "$failures package checks failed" >&2; exit 1; }
echo "All package checks passed"
