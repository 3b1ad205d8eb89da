#!/usr/bin/env bash
# Checks the packages that tools/package.sh gathered:
#   tools/check_packages.sh [DIR]      (DIR: build/packages)
# Every Debian package: lintian finds no error and no warning; dpkg installs
# it into a scratch root (this machine's own packages stay as they are; the
# maintainer scripts run there too, told so by DPKG_ROOT).
# A vorlandine package: its vorlandine-cli prints the package's version
# (through qemu-user for an arm64 package), the desktop entry and the
# AppStream metadata validate, the icons are PNG files of their sizes and
# both manual pages are there.
# The vorlandine-server package: the server prints its version, its manual
# page is there, systemd-analyze verifies its unit as installed (beside this
# machine's own units) and rates the unit's exposure at most 2.0, the
# options file is a configuration file, and a purge leaves nothing behind.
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
# whatever the package's architecture. The maintainer scripts run on this
# machine's shell with DPKG_ROOT set to the root, which they and
# deb-systemd-helper keep to.
dpkg_install() {
  mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates"
  touch "$1/var/lib/dpkg/status"
  dpkg --root="$1" --log=/dev/null --force-depends --force-architecture --force-script-chrootless --install "$2"
}

dpkg_purge() {  # dpkg_purge ROOT PACKAGE
  dpkg --root="$1" --log=/dev/null --force-depends --force-script-chrootless --purge "$2"
}

# Prints what of ROOT is not dpkg's own database; fails if anything is.
nothing_left() {
  local left
  left=$(find "$1" -mindepth 1 -not -type d -not -path "$1/var/lib/dpkg/*")
  [ -z "$left" ] || { echo "left behind:"; echo "$left"; return 1; }
}

check_deb() {
  local deb=$1
  echo "== $(basename "$deb")"
  check "lintian reports no error and no warning" lintian --fail-on error,warning "$deb"
  case $(dpkg-deb --field "$deb" Package) in
    vorlandine-server) check_server_deb "$deb" ;;
    *) check_programs_deb "$deb" ;;
  esac
}

check_programs_deb() {
  local deb=$1 root version runner=()
  root=$scratch/$(basename "$deb" .deb)
  version=$(dpkg-deb --field "$deb" Version)
  case $(dpkg-deb --field "$deb" Architecture) in
    "$(dpkg --print-architecture)") ;;
    arm64) runner=(qemu-aarch64) ;;
  esac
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

# systemd-analyze verify UNIT_PATH in a copy of ROOT that also holds this
# machine's units (the targets the unit is ordered with), the manual page
# of its Documentation= found in the root: any line it prints is a fault.
unit_verifies() {  # unit_verifies ROOT UNIT_PATH
  local world=$scratch/verify output
  rm -rf "$world"
  cp -a "$1" "$world"
  cp -an /usr/lib/systemd/system/. "$world/usr/lib/systemd/system/"
  output=$(MANPATH=$world/usr/share/man systemd-analyze verify --root="$world" "$2" 2>&1) || {
    echo "$output"; return 1; }
  [ -z "$output" ] || { echo "$output"; return 1; }
}

# The overall exposure of systemd-analyze security, 0 (none) to 10 (all):
# its threshold counts tenths.
unit_exposure_at_most() {  # unit_exposure_at_most ROOT UNIT_PATH TENTHS
  systemd-analyze security --offline=yes --root="$1" --threshold="$3" "$2" >/dev/null || {
    systemd-analyze security --offline=yes --root="$1" "$2" | tail -n 1; return 1; }
}

is_conffile() {  # is_conffile ROOT PACKAGE PATH
  dpkg-query --admindir="$1/var/lib/dpkg" --showformat='${Conffiles}\n' --show "$2" | grep -q "^ $3 "
}

check_server_deb() {
  local deb=$1 root version unit=/usr/lib/systemd/system/vorlandine-server.service
  root=$scratch/$(basename "$deb" .deb)
  version=$(dpkg-deb --field "$deb" Version)
  check "installs into a scratch root" dpkg_install "$root" "$deb"
  check "vorlandine-server --version prints $version" \
    prints "vorlandine-server $version" "$root/usr/bin/vorlandine-server" --version
  check "the manual page is there, compressed" gzip --test "$root/usr/share/man/man8/vorlandine-server.8.gz"
  check "the copyright file and the changelog are there" \
    test -s "$root/usr/share/doc/vorlandine-server/copyright" -a -s "$root/usr/share/doc/vorlandine-server/changelog.gz"
  check "systemd-analyze verify accepts the unit" unit_verifies "$root" "$unit"
  check "the unit's exposure is at most 2.0 (systemd-analyze security)" unit_exposure_at_most "$root" "$unit" 20
  check "/etc/default/vorlandine-server is a configuration file" \
    is_conffile "$root" vorlandine-server /etc/default/vorlandine-server
  check "purges without a trace" dpkg_purge "$root" vorlandine-server
  check "nothing of it is left in the scratch root" nothing_left "$root"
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
