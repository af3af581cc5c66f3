#!/usr/bin/env bash
# Builds the Debian packages from a finished build and checks them as a user would meet them:
# lanvista (the dialog), lanvista-cli (the command-line tool, which must not need Qt) and
# lanvista-devsim. For each: the files it holds, its Depends and control files, lintian, and
# for the dialog the desktop entry and AppStream validators; then an install of all three
# with apt-get, the installed programs' --version, and a purge that leaves none of their
# files behind. Installs and removes the packages, so it runs as root (or through sudo).
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
packages=(lanvista lanvista-cli lanvista-devsim)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "package-check: installing the packages needs root" >&2; exit 1; }
  sudo=sudo
fi
fail() { echo "package-check: $*" >&2; exit 1; }
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }
dpkg_status() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true; }
installed_ones() { for p in "${packages[@]}"; do [[ $(dpkg_status "$p") =~ ^(|not-installed)$ ]] || echo "$p"; done; }

rm -f "$build"/lanvista*_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^#define LANVISTA_VERSION "\(.*\)"$/\1/p' "$build/generated/lanvista/Version.h")
package_version=$version-1  # the packaging's revision, LANVISTA_DEBIAN_REVISION
arch=$(dpkg --print-architecture)
declare -A deb
for p in "${packages[@]}"; do
  deb[$p]=$build/${p}_${package_version}_${arch}.deb
  [ -f "${deb[$p]}" ] || fail "cpack made no $(basename "${deb[$p]}") in $build"
  [ "$(dpkg-deb -f "${deb[$p]}" Package)" = "$p" ] || fail "$(basename "${deb[$p]}") is not package $p"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# files_of PACKAGE: the regular files it holds, without the leading ./
files_of() { dpkg-deb -c "${deb[$1]}" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort; }
dirs_of() {
  dpkg-deb -c "${deb[$1]}" | awk '$1 ~ /^d/ { sub(/^\.\//, "", $6); sub(/\/$/, "", $6); if ($6 != "") print $6 }' |
    sort -r
}
expect_files() {
  local p=$1 path files
  shift
  files=$(files_of "$p")
  for path in "$@"; do
    grep -qxF "$path" <<<"$files" || fail "$p lacks $path"
  done
}
expect_depends() {
  local p=$1 name depends
  shift
  depends=$(dpkg-deb -f "${deb[$p]}" Depends)
  for name in "$@"; do
    grep -qE "(^|, )$name( |,|$)" <<<"$depends" || fail "the Depends of $p do not name $name: $depends"
  done
}

desktop=$(files_of lanvista | grep -E '^usr/share/applications/[^/]+\.desktop$' || true)
[ "$(wc -w <<<"$desktop")" -eq 1 ] || fail "lanvista holds no single desktop entry: $desktop"
app_id=$(basename "$desktop" .desktop)
icons=()
for size in 16 32 48 128 256; do icons+=("usr/share/icons/hicolor/${size}x${size}/apps/lanvista.png"); done
expect_files lanvista usr/bin/lanvista usr/share/man/man1/lanvista.1.gz "usr/share/metainfo/$app_id.metainfo.xml" \
  "${icons[@]}"
expect_files lanvista-cli usr/bin/lanvista-cli usr/share/man/man1/lanvista-cli.1.gz \
  usr/lib/firewalld/services/lanvista.xml etc/ufw/applications.d/lanvista \
  usr/share/bash-completion/completions/lanvista-cli usr/share/zsh/vendor-completions/_lanvista-cli
expect_files lanvista-devsim usr/bin/lanvista-devsim usr/share/man/man1/lanvista-devsim.1.gz

expect_depends lanvista libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-wayland lanvista-cli
expect_depends lanvista-cli libc6
expect_depends lanvista-devsim libc6 libqt6core6 libqt6network6
# The tool installs where there is no Qt at all: nothing it depends on, however far down,
# is a Qt library.
cli_depends=$(dpkg-deb -f "${deb[lanvista-cli]}" Depends | sed 's/([^)]*)//g; s/|/,/g; s/,/ /g')
# shellcheck disable=SC2086  # one word per package name
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $cli_depends | grep -vE '^ |^<' | sort -u)
! grep -qiE '^(libqt|qt6)' <<<"$closure" || fail "lanvista-cli pulls Qt in: $(grep -iE '^(libqt|qt6)' <<<"$closure" | xargs)"

for p in "${packages[@]}"; do
  mkdir -p "$work/$p/control" "$work/$p/root"
  dpkg-deb -e "${deb[$p]}" "$work/$p/control"
  dpkg-deb -x "${deb[$p]}" "$work/$p/root"
  extra=$(find "$work/$p/control" -type f ! -name control ! -name md5sums ! -name conffiles -printf '%f ')
  [ -z "$extra" ] || fail "$p has maintainer scripts: $extra"
  for page in $(files_of "$p" | grep -E '^usr/share/man/man1/'); do
    zcat "$work/$p/root/$page" | grep -q "^\.TH .* \"Lanvista $version\"" || fail "$page does not name version $version"
  done
done
[ "$(cat "$work/lanvista-cli/control/conffiles")" = /etc/ufw/applications.d/lanvista ] ||
  fail "the ufw profile is not lanvista-cli's one conffile"
for p in lanvista lanvista-devsim; do
  [ ! -e "$work/$p/control/conffiles" ] || fail "$p has conffiles"
done

root=$work/lanvista/root
for size in 16 32 48 128 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/lanvista.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size} px icon is not a ${size}x${size} PNG"
done
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$root/$desktop"
appstreamcli validate --no-net "$metainfo" >/dev/null ||
  { appstreamcli validate --no-net "$metainfo"; fail "appstreamcli validate failed"; }
grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not name release $version"

# lintian: every error fails.
for p in "${packages[@]}"; do
  expect_files "$p" "usr/share/doc/$p/copyright" "usr/share/doc/$p/changelog.Debian.gz"
  errors=$(lintian --no-cfg --fail-on none "${deb[$p]}" 2>/dev/null | grep '^E: ' || true)
  [ -z "$errors" ] || fail "lintian finds errors in $p:"$'\n'"$errors"
done

leftovers=$(installed_ones)
if [ -n "$leftovers" ]; then
  echo "package-check: purging $(xargs <<<"$leftovers") installed before" >&2
  # shellcheck disable=SC2086
  apt_get purge $leftovers >/dev/null
fi
apt_get install "${deb[lanvista-cli]}" "${deb[lanvista]}" "${deb[lanvista-devsim]}" >/dev/null
trap 'apt_get purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
for p in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${Status} ${Version}' "$p")
  [ "$state" = "install ok installed $package_version" ] || fail "dpkg says of $p: $state"
done
[ "$(/usr/bin/lanvista-devsim --version | head -1)" = "lanvista-devsim $version" ] ||
  fail "/usr/bin/lanvista-devsim --version does not say $version"
/usr/bin/lanvista-cli --version | grep -qF "$version" || fail "/usr/bin/lanvista-cli --version does not say $version"
for program in lanvista-cli lanvista-devsim; do
  /usr/bin/$program --version | grep -qF "License GPL-3.0-or-later" || fail "/usr/bin/$program --version names no licence"
done
! ldd /usr/bin/lanvista | grep -q "not found" || fail "/usr/bin/lanvista misses a library"
! ldd /usr/bin/lanvista-cli | grep -qi "libqt" || fail "/usr/bin/lanvista-cli links Qt"

apt_get purge "${packages[@]}" >/dev/null
trap 'rm -rf "$work"' EXIT
for p in "${packages[@]}"; do
  status=$(dpkg_status "$p")
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still knows $p as $status"
  left=()
  while IFS= read -r path; do
    if [ -e "/$path" ] || [ -L "/$path" ]; then left+=("/$path"); fi
  done < <(files_of "$p")
  # A folder of the package's own that dpkg could not take away stays empty and unowned.
  while IFS= read -r dir; do
    if [ -d "/$dir" ] && [ -z "$(ls -A "/$dir")" ] && ! dpkg-query -S "/$dir" >/dev/null 2>&1; then
      left+=("/$dir/")
    fi
  done < <(dirs_of "$p")
  [ ${#left[@]} -eq 0 ] || fail "left behind after purging $p: ${left[*]}"
done

for p in "${packages[@]}"; do
  echo "package-check: $(basename "${deb[$p]}"), $(stat -c %s "${deb[$p]}") bytes; Depends: $(dpkg-deb -f "${deb[$p]}" Depends)"
done
echo "package-check: the three packages hold their files, pass lintian, install, run and purge cleanly"
