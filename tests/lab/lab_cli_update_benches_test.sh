#!/usr/bin/env bash
# update on a PC with two benches of one subnet on two adapters (lab --second N
# --second-same-subnet): the routing table knows one way to 10.213.77.0/24, yet each download
# leaves through the adapter its device was heard on, so each device gets its own image, as
# the simulators' logs show; an address answered for on both adapters is refused unless
# --interface picks one.
#   lab_cli_update_benches_test.sh LANVISTA_CLI
set -uo pipefail
cli=$1
run_tool() { "$cli" "$@"; }
. "$(dirname "$0")/cli_test_harness.sh"

first=$LANVISTA_LAB_LOGS/devices.log
second=$LANVISTA_LAB_LOGS/second.log
ip=$LANVISTA_LAB_FIRST_IP
[[ $LANVISTA_LAB_SECOND_FIRST_IP == "$ip" ]] || { echo "lab_cli_update_benches: needs --second-same-subnet" >&2; exit 1; }
# The namesake on the first bench is the one a routed connection reaches.
ip route get "$ip" | grep -q "dev lvpc " || fail "the routing table does not send $ip to lvpc: $(ip route get "$ip")"

# Images carry their name, as this family's do: devsim's devices run its version once taken.
mkdir "$scratch/fw1" "$scratch/fw2"
image() { { printf 'Brimnet_v%s' "$2"; head -c 200000 /dev/urandom; } >"$1"; }
image "$scratch/fw1/Brimnet_v3.08.bin" 3.08
image "$scratch/fw2/Brimnet_v3.09.bin" 3.09
# mac12 of a MAC with colons, as devsim logs it.
taken() { grep -c "tcp: ${2//:/} now runs firmware $3" "$1"; }

second_mac=$LANVISTA_LAB_SECOND_FIRST_MAC
run update --mac "$second_mac" "$scratch/fw2/Brimnet_v3.09.bin" --timeout 20
[[ $status -eq 0 ]] && grep -q "updated  3.07 -> 3.09" "$scratch/out" ||
  fail "update --mac $second_mac exited $status: $(cat "$scratch/out" "$scratch/err")"
[[ $(taken "$second" "$second_mac" 3.09) -eq 1 ]] || fail "$second_mac on the second bench did not take 3.09"
grep -q "now runs firmware" "$first" && fail "the first bench took an image: $(grep "now runs firmware" "$first")"

run update --mac "$LANVISTA_LAB_FIRST_MAC" "$scratch/fw1/Brimnet_v3.08.bin" --timeout 20
[[ $status -eq 0 ]] && grep -q "updated  3.07 -> 3.08" "$scratch/out" ||
  fail "update --mac $LANVISTA_LAB_FIRST_MAC exited $status: $(cat "$scratch/out" "$scratch/err")"
[[ $(taken "$first" "$LANVISTA_LAB_FIRST_MAC" 3.08) -eq 1 ]] || fail "$LANVISTA_LAB_FIRST_MAC did not take 3.08"
[[ $(grep -c "now runs firmware" "$second") -eq 1 ]] || fail "the second bench took another image"

# The next address answers on both adapters: by address alone it is refused, with the reason.
# The adapters are named in the order their replies came in, which either bench may win.
next=${ip%.*}.$((${ip##*.} + 1))
run update "$next" "$scratch/fw1/Brimnet_v3.08.bin" --timeout 20
[[ $status -eq 1 ]] &&
  grep -Eq "refused  \(this address answers on several adapters \((.* on lvpc and .* on lvpc2|.* on lvpc2 and .* on lvpc)\); --interface picks" "$scratch/out" ||
  fail "update $next exited $status: $(cat "$scratch/out" "$scratch/err")"
run update "$next" --interface lvpc2 "$scratch/fw2/Brimnet_v3.09.bin" --timeout 20
[[ $status -eq 0 ]] && grep -q "updated  3.07 -> 3.09" "$scratch/out" ||
  fail "update $next --interface lvpc2 exited $status: $(cat "$scratch/out" "$scratch/err")"
[[ $(grep -c "now runs firmware" "$second") -eq 2 && $(grep -c "now runs firmware" "$first") -eq 1 ]] ||
  fail "after $next through lvpc2 the benches took: $(grep -h "now runs firmware" "$first" "$second" | xargs)"

[[ $failures -eq 0 ]] || exit 1
echo "lab_cli_update_benches: each bench's device at $ip got its own image; $next by address alone refused"
