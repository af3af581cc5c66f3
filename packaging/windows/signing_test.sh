#!/usr/bin/env bash
# Signing: with a throw-away self-signed certificate given to a build of its own, every program
# the packages carry, the setup and the MSI carry a signature by it that osslsigncode verifies;
# the build given none (the caller's) signed nothing. That build packages the caller's
# programs (from PROGRAMS_DIR) rather than building them again.
#   signing_test.sh SOURCE_DIR TOOLCHAIN_FILE UNSIGNED_SETUP.exe PROGRAMS_DIR [COMPILER_LAUNCHER]
set -uo pipefail
source_dir=$1 toolchain=$2 unsigned=$3 programs=$4 launcher=${5:-}
temp=$(mktemp -d)
trap 'rm -rf -- "$temp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Lanvista signing test" \
  -addext extendedKeyUsage=codeSigning -keyout "$temp/key.pem" -out "$temp/cert.pem" 2>/dev/null ||
  { echo "FAIL: openssl made no certificate" >&2; exit 1; }
launch=()
[[ -n $launcher ]] && launch=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher")
build=$temp/build
start=$SECONDS
if ! cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launch[@]}" \
       -DLANVISTA_SIGN_CERT="$temp/cert.pem" -DLANVISTA_SIGN_KEY="$temp/key.pem" \
       -DLANVISTA_PACKAGE_PROGRAMS="$programs" >"$temp/log" 2>&1 ||
   ! cmake --build "$build" -j 2 --target lanvista_windows_packages >>"$temp/log" 2>&1; then
  tail -20 "$temp/log" >&2
  echo "FAIL: the signed build failed" >&2
  exit 1
fi
echo "signed build: $((SECONDS - start)) s"

signed=("$build"/programs/*.exe "$build"/packaging/windows/programs/*.exe "$build"/*-setup.exe "$build"/*.msi)
for f in "${signed[@]}"; do
  [[ -e $f ]] || continue
  out=$(osslsigncode verify -CAfile "$temp/cert.pem" -in "$f" 2>&1)
  status=$?
  ((status == 0)) && grep -q 'Signature verification: ok' <<<"$out" && grep -q 'CN=Lanvista signing test' <<<"$out" ||
    fail "$(basename "$f") is not signed by the test certificate (exit $status): $(tail -3 <<<"$out")"
  echo "signed: $(basename "$f")"
done
for name in lanvista.exe lanvista-cli.exe lanvista-path-entry.exe; do
  [[ -e $build/packaging/windows/programs/$name ]] || fail "the signed build made no $name"
done
ls "$build"/*-setup.exe "$build"/*.msi >/dev/null 2>&1 || fail "the signed build made no setup or no MSI"
osslsigncode verify -in "$unsigned" >/dev/null 2>&1 && fail "the build given no certificate signed $(basename "$unsigned")"

[[ $failures -eq 0 ]] || exit 1
echo "signing: every package file signed and verified; without a certificate nothing signed"
