#!/usr/bin/env bash
# The Ansible collection against devsim's devices in the lab, as jump hosts would run it. The
# collection is built and installed offline as a user would; each module's documentation
# loads; the example playbook provisions both segments, its two hosts at once on this one
# machine (check mode writes nothing, the first run changes, the second is all ok, as devsim's
# logs show); then the collection's integration targets run with ansible-test integration
# (facts; settings, with idempotence and check mode; a plan with a chain and a swap; firmware
# with all: true and an empty list of MACs).
#   ansible_lab_test.sh LANVISTA_CLI    (run by lab/lab.sh --second N --run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$here/../..
export LANVISTA_CLI
LANVISTA_CLI=$(realpath "$1")
export ANSIBLE_LOCAL_TEMP ANSIBLE_HOME ANSIBLE_COLLECTIONS_PATH LANVISTA_LAB_IMAGES
ANSIBLE_HOME=$(mktemp -d)
ANSIBLE_LOCAL_TEMP=$ANSIBLE_HOME/tmp
ANSIBLE_COLLECTIONS_PATH=$ANSIBLE_HOME/collections
LANVISTA_LAB_IMAGES=$ANSIBLE_HOME/images
trap 'rm -rf -- "$ANSIBLE_HOME"' EXIT
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
# Both of the lab's "jump hosts" are this one machine, whose UDP port 27700 one lanvista-cli
# holds at a time: the modules wait their turn for it (wait_port), so they play at once.

ansible-galaxy collection build --output-path "$ANSIBLE_HOME/dist" "$repo/ansible/ansible_collections/lanvista/devices"
ansible-galaxy collection install --offline -p "$ANSIBLE_COLLECTIONS_PATH" "$ANSIBLE_HOME"/dist/lanvista-devices-*.tar.gz
for module in device_facts device_settings device_plan device_firmware; do
  ansible-doc "lanvista.devices.$module" >/dev/null
done

# Images that carry their name, as this family's do, so devsim's devices run that version once
# they took one; the 3.09 one carries none, so a device keeps what it ran.
mkdir -p "$LANVISTA_LAB_IMAGES"
for version in 3.07 3.08; do
  { printf 'Brimnet_v%s' "$version"; head -c 200000 /dev/urandom; } >"$LANVISTA_LAB_IMAGES/Brimnet_v$version.bin"
done
head -c 200000 /dev/zero >"$LANVISTA_LAB_IMAGES/Brimnet_v3.09.bin"

# What devsim's devices have taken so far: saves answered, and images run.
writes() { cat "$LANVISTA_LAB_LOGS"/*.log | grep -cE 'save 10 .* -> 21|now runs firmware' || true; }
changed_of() { sed -nE "s/^$1 +: ok=[0-9]+ +changed=([0-9]+).*/\1/p" "$ANSIBLE_HOME/play.out"; }
provision() {
  local start=$SECONDS
  ansible-playbook -i "$here/lab_inventory.yml" "$repo/ansible/examples/provision.yml" \
    -e "lanvista_image=$LANVISTA_LAB_IMAGES/Brimnet_v3.08.bin" "$@" | tee "$ANSIBLE_HOME/play.out"
  echo "provision.yml $*: $((SECONDS - start)) s"
}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

before=$(writes)
provision --check --diff
[[ $(writes) -eq $before ]] || fail "check mode wrote: $before writes before, $(writes) after"
[[ $(changed_of segment_a) -eq 2 && $(changed_of segment_b) -eq 2 ]] || fail "check mode did not plan both tasks on both segments"

provision
[[ $(changed_of segment_a) -eq 2 && $(changed_of segment_b) -eq 2 ]] || fail "the first run did not change both segments"
[[ $(writes) -eq $((before + 4)) ]] || fail "the first run wrote $(($(writes) - before)) times, not 4 (2 saves, 2 images)"

before=$(writes)
provision
[[ $(changed_of segment_a) -eq 0 && $(changed_of segment_b) -eq 0 ]] || fail "the second run changed something"
[[ $(writes) -eq $before ]] || fail "the second run wrote $(($(writes) - before)) times"

# The integration targets, in a copy of the collection with the lab's values beside them.
mac_after() { printf '%s:%02X' "${1%:*}" $((16#${1##*:} + $2)); }
collection=$ANSIBLE_HOME/test/ansible_collections/lanvista/devices
mkdir -p "$(dirname "$collection")"
cp -r "$repo/ansible/ansible_collections/lanvista/devices" "$collection"
cat >"$collection/tests/integration/integration_config.yml" <<EOF
lanvista_cli: $LANVISTA_CLI
lanvista_interface_a: lvpc
lanvista_interface_b: lvpc2
lanvista_devices: $((LANVISTA_LAB_DEVICES + 1 + LANVISTA_LAB_SECOND_DEVICES))
lanvista_first_mac: "$LANVISTA_LAB_FIRST_MAC"
lanvista_second_mac: "$(mac_after "$LANVISTA_LAB_FIRST_MAC" 1)"
lanvista_third_mac: "$(mac_after "$LANVISTA_LAB_FIRST_MAC" 2)"
lanvista_subnet_a: "${LANVISTA_LAB_FIRST_IP%.*}"
lanvista_pc_ip: "$LANVISTA_LAB_PC_IP"
lanvista_images: $LANVISTA_LAB_IMAGES
EOF
python=/usr/bin/python3
(cd "$collection" && HOME=$ANSIBLE_HOME ansible-test integration --local --allow-unsupported \
  --python "$($python -c 'import sys; print("%d.%d" % sys.version_info[:2])')" --python-interpreter "$python") ||
  fail "the integration targets failed"

[[ $failures -eq 0 ]] || exit 1
echo "the collection built, installed and played in the lab: provision.yml changed both segments once, then nothing;" \
  "the integration targets passed"
