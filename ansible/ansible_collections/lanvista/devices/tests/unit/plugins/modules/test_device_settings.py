# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# device_settings asks lanvista-cli to judge a change in check mode as in a run.

import pytest

from ansible_collections.lanvista.devices.plugins.modules import device_settings

MAC = "02:4C:56:00:00:01"
DEVICE = ('[{"mac": "%s", "ip": "10.213.77.10", "mask": "255.255.255.0", "gateway": "10.213.77.1", "port": 9100, '
          '"dhcp": false, "version": "3.07", "from": "10.213.77.10", "interface": "lvpc"}]' % MAC)


def tool(set_rc, set_err):
    return """case $1 in
list) echo '%s' ;;
set) echo '%s' >&2; exit %d ;;
esac""" % (DEVICE, set_err, set_rc)


@pytest.mark.parametrize("check_mode", [False, True])
def test_a_change_the_rules_refuse_fails_in_check_mode_too(fake_cli, run_module, check_mode):
    cli = fake_cli(tool(2, "lanvista-cli: refused, nothing was written:\n  mask 255.0.255.0 is not contiguous\n"
                           "  (--force writes it all the same)"))
    result = run_module(device_settings.main, dict(cli=cli, mac=MAC, mask="255.0.255.0"), check_mode=check_mode)
    assert result["failed"] and result["rc"] == 2
    assert result["msg"] == ("refused, nothing was written: mask 255.0.255.0 is not contiguous; (force: true writes it "
                             "all the same) (lanvista-cli exited 2: nothing was written)")
    assert ("--dry-run" in fake_cli.calls()[1].split()) is check_mode


@pytest.mark.parametrize("arguments, changed, saves", [
    (dict(port=4001), True, ["set %s --timeout 2.0 --wait-port 600.0 --port 4001 --dry-run" % MAC]),
    (dict(port=9100, gateway="10.213.77.1"), False, []),
    (dict(dhcp=True), True, ["set %s --timeout 2.0 --wait-port 600.0 --dhcp on --dry-run" % MAC]),
])
def test_check_mode_asks_the_tool_only_when_something_differs(fake_cli, run_module, arguments, changed, saves):
    cli = fake_cli(tool(0, "lanvista-cli: would be saved (dry run: nothing was written)"))
    result = run_module(device_settings.main, dict(arguments, cli=cli, mac=MAC), check_mode=True)
    assert not result.get("failed") and result["changed"] is changed
    assert fake_cli.calls()[1:] == saves


@pytest.mark.parametrize("mac", ["", "  "])
def test_an_empty_mac_never_reaches_the_only_device_of_a_segment(fake_cli, run_module, mac):
    cli = fake_cli(tool(0, ""))
    result = run_module(device_settings.main, dict(cli=cli, mac=mac, port=4001))
    assert result["failed"] and not result["changed"] and "mac is empty" in result["msg"]
    assert fake_cli.calls() == []
