#!/usr/bin/env bash
# lanvista-cli apply on a real segment: Ctrl+C while a save waits for its answer leaves a
# report and a change record that say what was written, a chain of moves goes holder first,
# a plan that robs a device it keeps of its address or gives a device this PC's address is
# refused, a swap passes through --via, and a row bound to an adapter finds its device there
# only.
#   lab_cli_apply_test.sh LANVISTA_CLI    (run by lab/lab.sh --devices 4 --wan --run)
set -uo pipefail
cli=$1
run_tool() { "$cli" "$@"; }
. "$(dirname "$0")/cli_test_harness.sh"

mac() { printf '02:4C:56:00:00:%02X' "$1"; }
subnet=${LANVISTA_LAB_FIRST_IP%.*}

# The device's settings as a search reports them: "ip port".
settings_of() {
  "$cli" list --json --timeout 1 --mac "$1" | jq -r '.[0] | "\(.ip) \(.port)"'
}

# Ctrl+C halfway: the first save is answered, every later save answer is lost on the way
# (devsim answers saves with command 21, at UDP payload byte 8), so the second save is in
# flight when the signal comes.
nft -f - <<'EOF' || fail "could not set up the rule that loses save answers"
table inet lost_saves {
  chain in {
    type filter hook input priority 0;
    udp sport 27700 @th,128,16 0x3231 quota over 200 bytes drop
  }
}
EOF
printf 'mac,port\n%s,4001\n%s,4002\n%s,4003\n%s,4004\n' "$(mac 1)" "$(mac 2)" "$(mac 3)" "$(mac 4)" >"$scratch/ports.csv"
record=$scratch/changes.jsonl
# SIGINT as a command typed at a terminal has it, not ignored as a script's background job's.
env --default-signal=INT "$cli" apply "$scratch/ports.csv" --timeout 3 --report "$record" \
  >"$scratch/out" 2>"$scratch/err" &
pid=$!
for ((tries = 0; tries < 50; tries++)); do
  grep -q '"result":"written"' "$record" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -INT "$pid"
status=0
wait "$pid" || status=$?
nft delete table inet lost_saves
[[ $status -eq 130 ]] || fail "apply stopped by SIGINT exited $status: $(cat "$scratch/err")"
grep -qx "$(mac 1)  written  port 9100 -> 4001" "$scratch/out" &&
  grep -q "^$(mac 2)  unknown  port 9100 -> 4002  (stopped before the device answered" "$scratch/out" &&
  grep -qx "$(mac 3)  not written  port 9100 -> 4003  (stopped before its save)" "$scratch/out" &&
  grep -qx "$(mac 4)  not written  port 9100 -> 4004  (stopped before its save)" "$scratch/out" ||
  fail "the report after SIGINT: $(cat "$scratch/out" "$scratch/err")"
results=$(jq -r '"\(.mac) \(.result)"' "$record" | tr '\n' ',')
[[ $results == "$(mac 1) written,$(mac 2) unknown,$(mac 1) written,$(mac 3) not written,$(mac 4) not written," ]] ||
  fail "the change record after SIGINT: $results"
[[ $(settings_of "$(mac 3)") == "$subnet.12 9100" ]] || fail "a device after the stop was written: $(settings_of "$(mac 3)")"

# A chain: device 2 takes device 1's address, which moves on first, though the plan names
# device 2 first.
printf 'mac,ip\n%s,%s.10\n%s,%s.60\n' "$(mac 2)" "$subnet" "$(mac 1)" "$subnet" >"$scratch/chain.csv"
run apply "$scratch/chain.csv" --timeout 1
[[ $status -eq 0 ]] || fail "the chain exited $status: $(cat "$scratch/out" "$scratch/err")"
grep -q "^  1  $(mac 1)  ip $subnet.60$" "$scratch/out" && grep -q "^  2  $(mac 2)  ip $subnet.10$" "$scratch/out" ||
  fail "the chain's saves: $(cat "$scratch/out")"
[[ $(settings_of "$(mac 1)") == "$subnet.60 4001" && $(settings_of "$(mac 2)") == "$subnet.10 4002" ]] ||
  fail "after the chain: $(settings_of "$(mac 1)"), $(settings_of "$(mac 2)")"

# Refused before anything is written: device 4 given the address device 3 keeps, and a device
# given this PC's own address.
printf 'mac,ip,port\n%s,,5003\n%s,%s.12,\n' "$(mac 3)" "$(mac 4)" "$subnet" >"$scratch/robbed.csv"
run apply "$scratch/robbed.csv" --timeout 1
[[ $status -eq 2 ]] && grep -q "line 3: $(mac 4): address $subnet.12 is already reported by another device on the segment: $(mac 3) (line 2) keeps it" "$scratch/err" ||
  fail "a plan robbing a kept address exited $status: $(cat "$scratch/err")"
printf 'mac,ip,gateway\n%s,%s,0.0.0.0\n' "$(mac 4)" "$LANVISTA_LAB_PC_IP" >"$scratch/own.csv"
run apply "$scratch/own.csv" --timeout 1
[[ $status -eq 2 ]] && grep -q "$LANVISTA_LAB_PC_IP is this PC's own (lvpc)" "$scratch/err" ||
  fail "a plan giving the PC's address exited $status: $(cat "$scratch/err")"
[[ $(settings_of "$(mac 3)") == "$subnet.12 9100" && $(settings_of "$(mac 4)") == "$subnet.13 9100" ]] ||
  fail "a refused plan wrote: $(settings_of "$(mac 3)"), $(settings_of "$(mac 4)")"

# A swap: refused naming both devices, then done through a free address in three saves.
printf 'mac,ip\n%s,%s.13\n%s,%s.12\n' "$(mac 3)" "$subnet" "$(mac 4)" "$subnet" >"$scratch/swap.csv"
run apply "$scratch/swap.csv" --timeout 1
[[ $status -eq 2 ]] && grep -q "$(mac 3) (line 2, $subnet.12 -> $subnet.13) and $(mac 4) (line 3, $subnet.13 -> $subnet.12) take each other's addresses" "$scratch/err" ||
  fail "a swap without --via exited $status: $(cat "$scratch/err")"
run apply "$scratch/swap.csv" --timeout 1 --via "$subnet.250" --report "$scratch/swap.jsonl"
[[ $status -eq 0 ]] && grep -q "^  1  $(mac 3)  ip $subnet.250 (passing through)$" "$scratch/out" &&
  grep -q "^  2  $(mac 4)  ip $subnet.12$" "$scratch/out" && grep -q "^  3  $(mac 3)  ip $subnet.13$" "$scratch/out" ||
  fail "the swap through --via exited $status: $(cat "$scratch/out" "$scratch/err")"
[[ $(jq -r .result "$scratch/swap.jsonl" | head -1) == "written through --via" ]] ||
  fail "the swap's record: $(cat "$scratch/swap.jsonl")"
[[ $(settings_of "$(mac 3)") == "$subnet.13 9100" && $(settings_of "$(mac 4)") == "$subnet.12 9100" ]] ||
  fail "after the swap: $(settings_of "$(mac 3)"), $(settings_of "$(mac 4)")"

# A row bound to an adapter its device is not heard on finds no device there and writes nothing.
printf 'mac,port,interface\n%s,5004,lvwan\n' "$(mac 4)" >"$scratch/bound.csv"
run apply "$scratch/bound.csv" --timeout 1
[[ $status -eq 1 ]] && grep -q "^$(mac 4)  absent" "$scratch/out" ||
  fail "a row bound to lvwan exited $status: $(cat "$scratch/out" "$scratch/err")"
[[ $(settings_of "$(mac 4)") == "$subnet.12 9100" ]] || fail "the row bound elsewhere wrote: $(settings_of "$(mac 4)")"

[[ $failures -eq 0 ]] || exit 1
echo "apply in the lab: a stop halfway recorded, a chain ordered, robbery and this PC's address refused, a swap through --via"
