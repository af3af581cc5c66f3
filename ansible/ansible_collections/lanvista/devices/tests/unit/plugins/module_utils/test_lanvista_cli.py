# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# How the modules read what lanvista-cli prints: its JSON reports, its change record and its
# reasons on stderr, turned into the modules' terms.

import pytest

from ansible_collections.lanvista.devices.plugins.module_utils.lanvista_cli import (
    common_arguments,
    failure_message,
    in_module_terms,
    parse_change_record,
    parse_json_report,
)

REPORT = '[\n  {"mac": "02:4C:56:00:00:01", "where": "entry 1", "result": "changed", "changes": {"port": ' \
         '{"before": "9100", "after": "4001"}}, "saves": [{"order": 1, "ip": "10.213.77.10"}], "reason": null}\n]\n'


@pytest.mark.parametrize("out, devices", [
    (REPORT, [{"mac": "02:4C:56:00:00:01", "where": "entry 1", "result": "changed",
               "changes": {"port": {"before": "9100", "after": "4001"}},
               "saves": [{"order": 1, "ip": "10.213.77.10"}], "reason": None}]),
    ("[]\n", []),
    # A refusal prints nothing on stdout: no device, not an error of its own.
    ("", []),
    ("\n", []),
])
def test_a_whole_report_is_read(out, devices):
    assert parse_json_report(out) == devices


@pytest.mark.parametrize("out", [
    REPORT[:len(REPORT) // 2],          # cut short by a killed run
    '{"mac": "02:4C:56:00:00:01"}',     # an object, not a list of them
    '["02:4C:56:00:00:01"]',
    "lanvista-cli: no device answered\n",
])
def test_a_report_that_is_not_whole_is_an_error(out):
    with pytest.raises(ValueError):
        parse_json_report(out)


def test_the_change_record_keeps_whole_lines_only():
    record = ('{"command": "apply", "mac": "02:4C:56:00:00:01", "result": "written", "reason": null}\n'
              '\n'
              '{"command": "apply", "mac": "02:4C:56:00:00:01", "result": "changed", "reason": null}\n'
              '{"command": "apply", "mac": "02:4C:56:00:00:02", "resu')
    assert parse_change_record(record) == [
        {"command": "apply", "mac": "02:4C:56:00:00:01", "result": "written", "reason": None},
        {"command": "apply", "mac": "02:4C:56:00:00:01", "result": "changed", "reason": None},
    ]


@pytest.mark.parametrize("text, options, said", [
    ("runs 3.09, newer than the image's 3.08 (--allow-downgrade downloads it)", ["allow_downgrade", "force"],
     "runs 3.09, newer than the image's 3.08 (allow_downgrade: true downloads it)"),
    ("already runs 3.08 (--force downloads it again)", ["force"], "already runs 3.08 (force: true downloads it again)"),
    ("02:4C:56:00:00:01 uses DHCP, so it would keep its lease's address; give --dhcp off with its address",
     ["dhcp"], "02:4C:56:00:00:01 uses DHCP, so it would keep its lease's address; give dhcp: false with its address"),
    ("two devices take each other's address; --via A.B.C.D names a free address to pass through", ["via"],
     "two devices take each other's address; via names a free address to pass through"),
    ("--via 10.0.0.250 is not free: 02:4C:56:00:00:03 holds it", ["via"], "via 10.0.0.250 is not free: 02:4C:56:00:00:03 holds it"),
    # A flag the module has no option for stays the tool's.
    ("runs 3.09 (--allow-downgrade downloads it)", ["force"], "runs 3.09 (--allow-downgrade downloads it)"),
    # Only the whole flag.
    ("--forcefully and --force-all", ["force"], "--forcefully and --force-all"),
])
def test_hints_name_the_modules_options(text, options, said):
    assert in_module_terms(text, options) == said


@pytest.mark.parametrize("rc, err, message", [
    (2, "lanvista-cli: refused, nothing was written:\n  mask 255.0.255.0 is not contiguous\n"
        "  (--force writes it all the same)\n",
     "refused, nothing was written: mask 255.0.255.0 is not contiguous; (force: true writes it all the same) "
     "(lanvista-cli exited 2: nothing was written)"),
    (2, "lanvista-cli: unknown option --wait-port\nTry 'lanvista-cli --help'.\n",
     "unknown option --wait-port (lanvista-cli exited 2: nothing was written)"),
    (1, "lanvista-cli: no device 02:4C:56:00:00:01 answered within 2 s\n",
     "no device 02:4C:56:00:00:01 answered within 2 s (lanvista-cli exited 1: a device failed, did not answer, "
     "or does not report the values asked for)"),
    (3, "", "no reason given (lanvista-cli exited 3: UDP port 27700 stayed in use (an open Lanvista window?) "
            "or the network could not be used)"),
    (99, "lanvista-cli: odd\n", "odd (lanvista-cli exited 99: unknown)"),
])
def test_a_failure_says_the_tools_reason_and_what_its_exit_means(rc, err, message):
    assert failure_message(rc, err, {"force": False}) == message


def test_a_refusal_is_not_called_a_failure_of_the_device():
    message = failure_message(2, "lanvista-cli: refused, nothing was written:\n  the gateway is outside the subnet\n", {})
    assert "nothing was written" in message
    assert "device reported failure" not in message


@pytest.mark.parametrize("wait_port, arguments", [
    (600.0, ["--timeout", "2.0", "--interface", "eth1", "--wait-port", "600.0"]),
    # The tool takes only a positive wait: none means fail at once, as before.
    (0.0, ["--timeout", "2.0", "--interface", "eth1"]),
])
def test_every_command_waits_its_turn_for_the_port(wait_port, arguments):
    assert common_arguments({"timeout": 2.0, "interface": ["eth1"], "wait_port": wait_port}) == arguments
