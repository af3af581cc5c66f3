#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Brings device servers to the firmware of an image, with lanvista-cli's version rules.

DOCUMENTATION = r"""
module: device_firmware
short_description: Download a firmware image into device servers that run an older version
description:
  - Runs C(lanvista-cli update) for the devices given by MAC, or, with I(all), for every device
    a search of the host's segment finds, and returns the tool's report for each device.
  - An empty I(mac) without I(all) fails the task and touches nothing, so that a list a play
    builds and finds empty never means every device.
  - The image's version is read from its file name (C(Brimnet_v3.08.bin) is 3.08). A device
    that already runs it is skipped unless I(force); one that runs a newer version is refused
    (the task fails) unless I(allow_downgrade). An image whose file name holds no version goes
    where lanvista-cli's rules for such an image let it, and then reports C(changed) every time.
  - After a device reports success, lanvista-cli searches until it answers with the image's
    version; one that keeps its old version fails the task.
  - Reports C(changed) only when it downloaded. In check mode it runs C(update --dry-run),
    which searches and applies the version rules but downloads nothing.
options:
  image:
    description: The firmware image on the host; its path must contain C(Brimnet_v) and C(bin).
    type: path
    required: true
  mac:
    description: The devices' MAC addresses. Give this or I(all).
    type: list
    elements: str
  all:
    description: Every device the search finds, in place of I(mac).
    type: bool
    default: false
  parallel:
    description: Downloads at once, 1 to 64.
    type: int
    default: 4
  force:
    description: Download into devices that already run the image's version.
    type: bool
    default: false
  allow_downgrade:
    description: Download into devices that run a newer version.
    type: bool
    default: false
  timeout:
    description: The longest wait for a device at any step of a download, and for its answer
      afterwards (the search before lasts at most 2 s of it).
    type: float
    default: 60.0
extends_documentation_fragment: lanvista.devices.lanvista_cli
author: Lanvista developers (!UNKNOWN)
"""

EXAMPLES = r"""
- name: Bring the cabinet's device servers to 3.08
  lanvista.devices.device_firmware:
    image: /srv/firmware/Brimnet_v3.08.bin
    mac:
      - 00:A0:B1:C2:00:10
      - 00:A0:B1:C2:00:11

- name: Every device server of the segment to 3.08
  lanvista.devices.device_firmware:
    image: /srv/firmware/Brimnet_v3.08.bin
    all: true
"""

RETURN = r"""
devices:
  description: lanvista-cli's report, one entry per device.
  returned: always
  type: list
  elements: dict
  sample: [{"mac": "00:A0:B1:C2:00:10", "address": "10.20.0.11", "result": "updated",
            "before": "3.07", "after": "3.08", "reason": null}]
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.lanvista.devices.plugins.module_utils.lanvista_cli import (
    COMMON_OPTIONS,
    common_arguments,
    failure_message,
    in_module_terms,
    parse_json_report,
    run_tool,
)

# The results of a device the tool did not bring to the image, and that fail the task.
TROUBLES = ("failed", "refused", "absent")


def devices_chosen(module, params):
    """update's arguments that name the devices; fails the task when none are named."""
    if params["all"]:
        if params["mac"]:
            module.fail_json(msg="mac and all: true both given, so nothing was downloaded: give one of them", changed=False)
        return ["--all"]
    if not params["mac"]:
        module.fail_json(msg="mac is empty and all is not true: no device was named, so nothing was downloaded "
                             "(set all: true for every device the search finds)", changed=False)
    if not all(mac.strip() for mac in params["mac"]):
        module.fail_json(msg="mac holds an empty MAC: nothing was downloaded", changed=False)
    arguments = []
    for mac in params["mac"]:
        arguments += ["--mac", mac]
    return arguments


def troubles_message(devices, options):
    """Each device the task fails for, with its reason in the module's terms; refusals first."""
    refused = ["%s: %s" % (device.get("mac") or device.get("address"), device.get("reason"))
               for device in devices if device.get("result") == "refused"]
    others = ["%s: %s (%s)" % (device.get("mac") or device.get("address"), device.get("result"), device.get("reason"))
              for device in devices if device.get("result") in TROUBLES and device.get("result") != "refused"]
    parts = []
    if refused:
        parts.append("refused, nothing was downloaded into " + "; ".join(refused))
    if others:
        parts.append("; ".join(others))
    return in_module_terms("; ".join(parts), options)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            image=dict(type="path", required=True),
            mac=dict(type="list", elements="str"),
            all=dict(type="bool", default=False),
            parallel=dict(type="int", default=4),
            force=dict(type="bool", default=False),
            allow_downgrade=dict(type="bool", default=False),
            **dict(COMMON_OPTIONS, timeout=dict(type="float", default=60.0))
        ),
        supports_check_mode=True,
    )
    params = module.params
    arguments = ["update", "--json", "--parallel", str(params["parallel"])] + common_arguments(params)
    arguments += devices_chosen(module, params)
    if params["force"]:
        arguments.append("--force")
    if params["allow_downgrade"]:
        arguments.append("--allow-downgrade")
    if module.check_mode:
        arguments.append("--dry-run")
    # The image last: update takes its final argument as the image, even one that begins with -.
    arguments += ["--", params["image"]]

    command = [params["cli"]] + arguments
    rc, out, err = run_tool(module, command)
    try:
        devices = parse_json_report(out)
    except ValueError:
        devices = []
    changed = any(device.get("result") in ("updated", "would update") for device in devices)
    if rc != 0:
        message = troubles_message(devices, params) or failure_message(rc, err, params)
        module.fail_json(msg=message, rc=rc, changed=changed, devices=devices, stderr=err, cmd=command)
    module.exit_json(changed=changed, devices=devices)


if __name__ == "__main__":
    main()
