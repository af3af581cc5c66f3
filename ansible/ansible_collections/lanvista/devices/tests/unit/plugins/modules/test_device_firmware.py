# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Which devices device_firmware hands to lanvista-cli update, and how it tells a refusal.

import pytest

from ansible_collections.lanvista.devices.plugins.modules import device_firmware

IMAGE = "/srv/firmware/Brimnet_v3.08.bin"


@pytest.mark.parametrize("arguments", [
    dict(mac=[]),
    dict(),
    dict(mac=[], all=False),
    dict(mac=["02:4C:56:00:00:01"], all=True),
    dict(mac=["02:4C:56:00:00:01", " "]),
])
def test_an_empty_mac_or_one_with_all_runs_nothing(fake_cli, run_module, arguments):
    cli = fake_cli("exit 0")
    for check_mode in (False, True):
        result = run_module(device_firmware.main, dict(arguments, cli=cli, image=IMAGE), check_mode=check_mode)
        assert result["failed"] and not result["changed"]
        assert "mac" in result["msg"] and "nothing was downloaded" in result["msg"]
    assert fake_cli.calls() == []


@pytest.mark.parametrize("arguments, devices", [
    (dict(all=True), "--all"),
    (dict(mac=["02:4C:56:00:00:01", "02:4C:56:00:00:02"]), "--mac 02:4C:56:00:00:01 --mac 02:4C:56:00:00:02"),
])
def test_the_devices_named_are_those_updated(fake_cli, run_module, arguments, devices):
    cli = fake_cli("echo '[]'")
    result = run_module(device_firmware.main, dict(arguments, cli=cli, image=IMAGE))
    assert not result.get("failed") and not result["changed"]
    assert fake_cli.calls() == ["update --json --parallel 4 --timeout 60.0 --wait-port 600.0 %s -- %s" % (devices, IMAGE)]


def test_a_refused_device_is_named_with_the_option_that_allows_it(fake_cli, run_module):
    cli = fake_cli("""cat <<'END'
[{"mac": "02:4C:56:00:00:01", "address": "10.213.77.10", "result": "refused", "before": "3.09", "after": null,
  "reason": "runs 3.09, newer than the image's 3.08 (--allow-downgrade downloads it)"},
 {"mac": "02:4C:56:00:00:02", "address": "10.213.77.11", "result": "updated", "before": "3.07", "after": "3.08",
  "reason": null}]
END
exit 1""")
    result = run_module(device_firmware.main, dict(mac=["02:4C:56:00:00:01", "02:4C:56:00:00:02"], cli=cli, image=IMAGE))
    assert result["failed"] and result["changed"] and result["rc"] == 1
    assert result["msg"] == ("refused, nothing was downloaded into 02:4C:56:00:00:01: runs 3.09, newer than the image's "
                             "3.08 (allow_downgrade: true downloads it)")
