#!/usr/bin/env bash
# Ansible's own checks of the lanvista.devices collection, offline: ansible-test sanity with its
# default tests, in environments made from Debian's packages (tests/ansible/sanity_venvs.py),
# then ansible-test units with Debian's pytest. Prints each sanity test's result; exit
# 0 only when every test passed. The collection is copied first, so that ansible-test's output
# stays out of the source tree.
# The modules also run on the jump hosts' older Pythons (3.6 and up): compile, and import for
# the modules, run on each of those that is installed here as well.
#   scripts/ansible-checks.sh [SANITY TEST...]   (all of them when none is named)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
python=/usr/bin/python3
version=$($python -c 'import sys; print("%d.%d" % sys.version_info[:2])')
command -v ansible-test >/dev/null || { echo "ansible-checks.sh: ansible-test is missing (scripts/install-deps.sh)" >&2; exit 77; }

# A working pythonX.Y of the system or of pyenv (whose shims fail for a version not selected).
interpreter_of() {
  local candidate
  for candidate in "/usr/bin/python$1" "/usr/local/bin/python$1" "${PYENV_ROOT:-$HOME/.pyenv}/versions/$1".*/bin/"python$1"; do
    if [[ -x $candidate ]] && "$candidate" -c '' 2>/dev/null; then
      echo "$candidate"
      return
    fi
  done
}
older=()
for older_version in 3.6 3.7 3.8 3.9 3.10; do
  [[ $older_version == "$version" ]] || older+=("$older_version=$(interpreter_of "$older_version")")
done

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
# ansible-test keeps its environments under ~/.ansible: this run's own home.
export HOME=$work/home ANSIBLE_NOCOLOR=1
collection=$work/ansible_collections/lanvista/devices
mkdir -p "$HOME" "$(dirname "$collection")"
cp -r "$repo/ansible/ansible_collections/lanvista/devices" "$collection"
cd "$collection"

mapfile -t all < <(ansible-test sanity --list-tests 2>/dev/null)
tests=("$@")
[[ ${#tests[@]} -gt 0 ]] || tests=("${all[@]}")
# The environments the tests ask pip for, and those the import test asks for per kind of file.
$python "$repo/tests/ansible/sanity_venvs.py" "${tests[@]}" import.module import.plugin >/dev/null

failed=()
for test in "${tests[@]}"; do
  if ansible-test sanity -v --test "$test" --python "$version" --local --python-interpreter "$python" \
      >"$work/$test.out" 2>&1; then
    if skipped=$(grep -o "Skipping sanity test \"$test\".*" "$work/$test.out"); then
      echo "sanity $test: SKIPPED: $skipped"
      failed+=("$test")
    elif grep -q "^No tests applicable" "$work/$test.out"; then
      echo "sanity $test: passed (no file of the collection it applies to)"
    else
      echo "sanity $test: passed"
    fi
  else
    echo "sanity $test: FAILED"
    sed 's/^/    /' "$work/$test.out"
    failed+=("$test")
  fi
done

# On the older Pythons, the tests that run code on the target: compile, and import of the
# modules (the plugins' import runs on the controller's Python only, from 3.9 on).
for entry in "${older[@]}"; do
  older_version=${entry%%=*} interpreter=${entry#*=}
  checks=()
  for test in compile import; do
    [[ $test == import && ($older_version == 3.9 || $older_version == 3.10) ]] && continue
    [[ " ${tests[*]} " == *" $test "* ]] && checks+=("$test")
  done
  [[ ${#checks[@]} -gt 0 ]] || continue
  if [[ -z $interpreter ]]; then
    echo "sanity ${checks[*]} on Python $older_version: not installed here, not run"
    continue
  fi
  # ansible-test makes the import test's environment with the pythonX.Y it finds on PATH.
  if PATH=$(dirname "$interpreter"):$PATH ansible-test sanity "${checks[@]/#/--test=}" --python "$older_version" \
      --local --python-interpreter "$interpreter" >"$work/python$older_version.out" 2>&1; then
    echo "sanity ${checks[*]} on Python $older_version: passed"
  else
    echo "sanity ${checks[*]} on Python $older_version: FAILED"
    sed 's/^/    /' "$work/python$older_version.out"
    failed+=("python$older_version")
  fi
done

# ansible-test runs the unit tests with the system's pytest and its plugins as they are.
if ansible-test units --local --python "$version" --python-interpreter "$python" >"$work/units.out" 2>&1; then
  echo "units: passed"
  grep -E '^=+ .*(passed|failed|error)' "$work/units.out" | sed 's/^/    /'
else
  echo "units: FAILED"
  sed 's/^/    /' "$work/units.out"
  failed+=(units)
fi

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "ansible-checks.sh: not passed: ${failed[*]}" >&2
  exit 1
fi
echo "ansible-checks.sh: ${#tests[@]} sanity tests and the unit tests passed"
