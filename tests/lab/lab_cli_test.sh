#!/usr/bin/env bash
# lanvista-cli in the lab's PC namespace with its built-in ports and a real limited
# broadcast: list finds the devices behind both adapters (the default route on a third one
# without devices), set changes a device and reads it back, update gets each device's
# verdict. The Linux tool besides: --interface narrows to one adapter, an address label names
# its adapter.
# With --wine the tool is lanvista-cli.exe under Wine, against devsim (a Linux program) across
# the lab's namespaces: scripts/wine.sh in-lab runs this in one prefix, with its wineserver in
# this namespace, once it has checked that Wine sees the lab's adapters only. The image then
# lies in a folder named in Korean: Windows hands a program such an argument intact only in
# UTF-16.
#   lab_cli_test.sh LANVISTA_CLI    (run by lab/lab.sh --wan --second N --run)
#   lab_cli_test.sh --wine LANVISTA_CLI.exe
#   (run by lab/lab.sh --wan --second N --run scripts/wine.sh in-lab --script LIST_ADAPTERS.exe)
set -uo pipefail
wine=false
[[ ${1:-} != --wine ]] || { wine=true; shift; }
cli=$1
if $wine; then
  [[ -n ${WINEPREFIX:-} && -n ${WINELOADER:-} ]] ||
    { echo "lab_cli_test --wine: not run by wine.sh in-lab --script" >&2; exit 1; }
  # Windows line ends are taken off what the tool prints.
  run_tool() { "$WINELOADER" "$cli" "$@" | tr -d '\r'; }
  search=(--timeout 2)
  read_back=(--timeout 2 --interface lvpc2)
  folder_name=펌웨어
  tool="lanvista-cli.exe under Wine"
else
  run_tool() { "$cli" "$@"; }
  search=(--timeout 1)
  read_back=(--timeout 1)
  folder_name=""
  tool="lanvista-cli"
fi
. "$(dirname "$0")/cli_test_harness.sh"

expected=$((LANVISTA_LAB_DEVICES + 1 + LANVISTA_LAB_SECOND_DEVICES))

run list --json "${search[@]}"
[[ $status -eq 0 ]] || fail "list exited $status: $(cat "$scratch/err")"
[[ $(count_of '"mac":') -eq $expected ]] || fail "list found $(count_of '"mac":') of $expected devices"
[[ $(count_of '"interface": "lvpc"') -eq $((LANVISTA_LAB_DEVICES + 1)) ]] ||
  fail "replies on lvpc: $(count_of '"interface": "lvpc"'): $(cat "$scratch/out")"
[[ $(count_of '"interface": "lvpc2"') -eq $LANVISTA_LAB_SECOND_DEVICES ]] ||
  fail "replies on lvpc2: $(count_of '"interface": "lvpc2"')"

if ! $wine; then
  run list --json "${search[@]}" --interface lvpc2
  [[ $status -eq 0 && $(count_of '"mac":') -eq $LANVISTA_LAB_SECOND_DEVICES ]] ||
    fail "list on lvpc2 alone: status $status, $(count_of '"mac":') devices"

  # An address with a label ("lvpc2:lab", as ifconfig-era scripts add them): the adapter is
  # still lvpc2 to the kernel, and the label names it as well as its own name does.
  ip addr add 10.213.80.77/32 dev lvpc2 label lvpc2:lab
  run list --json "${search[@]}" --interface lvpc2:lab
  [[ $status -eq 0 && $(count_of '"mac":') -eq $LANVISTA_LAB_SECOND_DEVICES ]] ||
    fail "list on the label lvpc2:lab: status $status, $(count_of '"mac":') devices"
  run list --json "${search[@]}" --interface lvpc2:nosuch
  [[ $status -eq 2 ]] || fail "list on an unknown label exited $status"

  run list --json "${search[@]}" --interface lvwan
  [[ $status -eq 0 && $(count_of '"mac":') -eq 0 ]] || fail "list on lvwan: status $status, $(cat "$scratch/out")"
fi

run set "$LANVISTA_LAB_SECOND_FIRST_MAC" --port 4001 --gateway 10.213.79.254 --timeout 2
[[ $status -eq 0 ]] || fail "set exited $status: $(cat "$scratch/err")"
run list --json "${read_back[@]}" --mac "$LANVISTA_LAB_SECOND_FIRST_MAC"
grep -q '"port": 4001' "$scratch/out" && grep -q '"gateway": "10.213.79.254"' "$scratch/out" ||
  fail "the saved device reports $(cat "$scratch/out") $(cat "$scratch/err")"

folder=$scratch/fw${folder_name:+/$folder_name}
mkdir -p "$folder"
image=$folder/Brimnet_v3.08.bin
# The image carries its name, as this family's images do: devsim's devices run its version
# once they have taken it.
{ printf 'Brimnet_v3.08'; head -c 300000 /dev/urandom; } >"$image"
run update "$LANVISTA_LAB_FIRST_IP" "$image" --timeout 20
[[ $status -eq 0 ]] && grep -q "updated  3.07 -> 3.08" "$scratch/out" ||
  fail "update of $LANVISTA_LAB_FIRST_IP exited $status: $(cat "$scratch/out" "$scratch/err")"
run update "$LANVISTA_LAB_NAK_IP" "$image" --timeout 20
[[ $status -eq 1 ]] && grep -q "the device reported failure" "$scratch/err" ||
  fail "update of the NAK device exited $status: $(cat "$scratch/err")"
# Every device at once: the one updated above is skipped, the NAK device fails, and every
# other one is updated and confirmed by a search.
run update --all "$image" --json --parallel 3 --timeout 20
[[ $status -eq 1 && $(count_of '"result": "skipped"') -eq 1 && $(count_of '"result": "failed"') -eq 1 &&
   $(count_of '"after": "3.08"') -eq $((expected - 2)) ]] ||
  fail "update --all exited $status: $(cat "$scratch/out" "$scratch/err")"

[[ $failures -eq 0 ]] || exit 1
echo "$tool in the lab: $expected devices listed, set, update and update --all checked"
