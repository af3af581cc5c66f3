#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Puts the device servers of a segment into a plan's settings with one lanvista-cli apply.

DOCUMENTATION = r"""
module: device_plan
short_description: Put the device servers of a segment into a plan's settings at once
description:
  - Applies a plan, the devices of the host's segment by MAC and the settings each should
    have, with one C(lanvista-cli apply), and returns the tool's report for each device.
  - The whole plan is judged first, on the state it leaves, with the rules of
    M(lanvista.devices.device_settings) and more, planned and unplanned devices alike (two
    devices ending on one address, an address of the host itself); a refused plan fails the
    task and nothing is written. Devices that move onto addresses others leave are saved in
    an order that never puts two on one address; two that take each other's addresses need
    I(via).
  - Check mode runs C(apply --dry-run) (the same search and the same rules, nothing written),
    so it fails where the run would. With C(--diff) each device's fields before and after.
  - Reports C(changed) only when something was written.
options:
  devices:
    description:
      - The plan, one entry per device, with the keys lanvista-cli's plans take (C(mac), and any
        of C(ip), C(mask), C(gateway), C(port), C(dhcp), C(interface)). A key left out or null
        keeps that field.
      - Give this or I(src). An empty list fails the task, as the tool refuses a plan that names no device.
    type: list
    elements: dict
  src:
    description:
      - A plan file on the host, CSV with a header line or JSON, as C(lanvista-cli list --csv)
        or C(--json) writes them.
    type: path
  via:
    description: A free address of the segment a device passes through when devices take each
      other's addresses.
    type: str
  force:
    description: Write settings lanvista-cli's rules refuse.
    type: bool
    default: false
  report:
    description:
      - A file on the host to append lanvista-cli's change record to, one JSON object per
        device as it finishes, kept even when the run is killed. The entries of this run are
        returned as I(record) either way.
    type: path
extends_documentation_fragment: lanvista.devices.lanvista_cli
author: Lanvista developers (!UNKNOWN)
"""

EXAMPLES = r"""
- name: Renumber the cabinet's device servers in one go
  lanvista.devices.device_plan:
    interface: [eth1]
    devices:
      - {mac: "00:A0:B1:C2:00:10", ip: 10.20.0.11, mask: 255.255.255.0, gateway: 10.20.0.1}
      - {mac: "00:A0:B1:C2:00:11", ip: 10.20.0.12, mask: 255.255.255.0, gateway: 10.20.0.1}
    report: /var/log/lanvista/changes.jsonl

- name: Two devices that swap addresses, one through a free address
  lanvista.devices.device_plan:
    src: /srv/plans/cabinet-a.csv
    via: 10.20.0.250
"""

RETURN = r"""
devices:
  description: lanvista-cli's report, one entry per planned device.
  returned: always
  type: list
  elements: dict
  sample: [{"mac": "00:A0:B1:C2:00:10", "where": "entry 1", "result": "changed",
            "changes": {"ip": {"before": "10.0.0.5", "after": "10.20.0.11"}},
            "saves": [{"order": 1, "ip": "10.20.0.11"}], "reason": null}]
record:
  description: The change record lanvista-cli kept of this run, one entry per save and per device.
  returned: always
  type: list
  elements: dict
"""

import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.lanvista.devices.plugins.module_utils.lanvista_cli import (
    COMMON_OPTIONS,
    common_arguments,
    failure_message,
    in_module_terms,
    parse_change_record,
    parse_json_report,
    run_tool,
)

# A device's results that mean something was (or may have been) written to it.
WRITTEN = ("changed", "written", "unknown")


def plan_file(module, devices):
    """The plan given as a list, as a JSON plan file; keys left null are left out."""
    entries = [dict((key, value) for key, value in device.items() if value is not None) for device in devices]
    path = os.path.join(module.tmpdir, "plan.json")
    with open(path, "w") as file:
        json.dump(entries, file)
    return path


def record_since(path, start):
    """The change record's entries appended after the first start bytes."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as file:
        file.seek(start)
        return parse_change_record(file.read().decode("utf-8", "replace"))


def plan_diff(devices):
    """Each device's changed fields before and after, by MAC, as --diff shows them."""
    before, after = {}, {}
    for device in devices:
        changes = device.get("changes") or {}
        if changes:
            before[device.get("mac")] = dict((field, change["before"]) for field, change in changes.items())
            after[device.get("mac")] = dict((field, change["after"]) for field, change in changes.items())
    return dict(before=before, after=after)


def troubles_message(devices, options):
    """Each planned device that did not end as planned, with its result and reason."""
    troubles = []
    for device in devices:
        if device.get("result") in ("unchanged", "changed", "would change"):
            continue
        reason = device.get("reason")
        troubles.append("%s (%s): %s%s" % (device.get("mac"), device.get("where"), device.get("result"),
                                           ", " + reason if reason else ""))
    return in_module_terms("; ".join(troubles), options)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            devices=dict(type="list", elements="dict"),
            src=dict(type="path"),
            via=dict(type="str"),
            force=dict(type="bool", default=False),
            report=dict(type="path"),
            **COMMON_OPTIONS
        ),
        mutually_exclusive=[("devices", "src")],
        required_one_of=[("devices", "src")],
        supports_check_mode=True,
    )
    params = module.params
    plan = plan_file(module, params["devices"]) if params["src"] is None else os.path.abspath(params["src"])
    report = os.path.abspath(params["report"]) if params["report"] else os.path.join(module.tmpdir, "record.jsonl")
    start = os.path.getsize(report) if os.path.exists(report) else 0

    arguments = ["apply", "--json", "--report", report] + common_arguments(params)
    if params["via"]:
        arguments += ["--via", params["via"]]
    if params["force"]:
        arguments.append("--force")
    if module.check_mode:
        arguments.append("--dry-run")
    # An absolute path: a plan's name cannot be taken for an option.
    arguments.append(plan)

    command = [params["cli"]] + arguments
    rc, out, err = run_tool(module, command)
    try:
        devices, unreadable = parse_json_report(out), None
    except ValueError as error:
        devices, unreadable = [], error
    record = record_since(report, start)
    results = set(device.get("result") for device in devices)
    if module.check_mode:
        changed = "would change" in results
    else:
        written = [entry for entry in record if (entry.get("result") or "").startswith("written")]
        changed = bool(results.intersection(WRITTEN) or written)
    result = dict(changed=changed, devices=devices, record=record)
    if module._diff:
        result["diff"] = plan_diff(devices)
    if unreadable is not None:
        module.fail_json(msg="lanvista-cli printed no whole JSON report (%s); %s" % (unreadable, failure_message(rc, err, params)),
                         rc=rc, stdout=out, stderr=err, cmd=command, **result)
    if rc != 0:
        message = troubles_message(devices, params) if rc == 1 else ""
        module.fail_json(msg=message or failure_message(rc, err, params), rc=rc, stderr=err, cmd=command, **result)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
