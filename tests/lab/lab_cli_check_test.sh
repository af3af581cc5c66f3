#!/usr/bin/env bash
# lanvista-cli check on two benches at factory defaults (lab --second N --second-same-subnet):
# one address on two benches is no conflict; a device of the second bench given its
# neighbour's address is one, named with both MACs and the adapter, and makes check exit 1;
# list warns of it on stderr and keeps its JSON.
#   lab_cli_check_test.sh LANVISTA_CLI
set -uo pipefail
cli=$1
run_tool() { "$cli" "$@"; }
. "$(dirname "$0")/cli_test_harness.sh"

expected=$((LANVISTA_LAB_DEVICES + 1 + LANVISTA_LAB_SECOND_DEVICES))
first=$LANVISTA_LAB_SECOND_FIRST_MAC
second=${first%:*}:$(printf '%02X' $((16#${first##*:} + 1)))

run check --timeout 1
[[ $status -eq 0 ]] && grep -qx "$expected devices heard; nothing wrong." "$scratch/out" ||
  fail "check of two sound benches exited $status: $(cat "$scratch/out" "$scratch/err")"
grep -qE "^3\.07 +$expected$" "$scratch/out" || fail "versions counted: $(cat "$scratch/out")"

run set "$second" --ip "$LANVISTA_LAB_SECOND_FIRST_IP" --force --timeout 1
[[ $status -eq 0 ]] || fail "set $second onto its neighbour's address exited $status: $(cat "$scratch/err")"

conflict="$LANVISTA_LAB_SECOND_FIRST_IP on lvpc2 is reported by $first and $second"
run check --timeout 1
[[ $status -eq 1 ]] || fail "check of a bench with a conflict exited $status: $(cat "$scratch/err")"
grep -qx "address conflict  $conflict" "$scratch/out" || fail "check's table: $(cat "$scratch/out")"
[[ $(count_of '^address conflict') -eq 1 ]] || fail "conflicts reported: $(cat "$scratch/out")"

run check --json --timeout 1
[[ $status -eq 1 && $(count_of '"kind": "address_conflict"') -eq 1 && $(count_of '"kind"') -eq 1 ]] ||
  fail "check --json exited $status: $(cat "$scratch/out")"

# The first bench alone is sound still.
run check --timeout 1 --interface lvpc
[[ $status -eq 0 ]] || fail "check on lvpc alone exited $status: $(cat "$scratch/out")"

run list --json --timeout 1
[[ $status -eq 0 && $(count_of '"mac":') -eq $expected ]] || fail "list exited $status: $(cat "$scratch/out")"
grep -qx "lanvista-cli: warning: address conflict: $conflict" "$scratch/err" ||
  fail "list's warning: $(cat "$scratch/err")"

[[ $failures -eq 0 ]] || exit 1
echo "lab_cli_check: two benches of one subnet sound; a conflict on the second found by check and list"
