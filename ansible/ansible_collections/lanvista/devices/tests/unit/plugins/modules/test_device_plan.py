# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# device_plan's one apply: the plan it writes, when it says changed, its diff and its failures.

import json

import pytest

from ansible_collections.lanvista.devices.plugins.modules import device_plan

MAC = "02:4C:56:00:00:01"


def report(result, changes=None, reason=None):
    return json.dumps([{"mac": MAC, "where": "entry 1", "result": result, "changes": changes or {},
                        "saves": [], "reason": reason}])


def record(*results):
    return "\n".join(json.dumps({"command": "apply", "mac": MAC, "result": result}) for result in results)


def tool(out, rc=0, recorded="", err=""):
    """A script that prints out, appends recorded to the --report file and exits rc."""
    return """while [ $# -gt 0 ]; do [ "$1" = --report ] && report=$2; shift; done
cat <<'END'
%s
END
cat <<'END' >>"$report"
%s
END
cat <<'END' >&2
%s
END
exit %d""" % (out, recorded, err, rc)


PORT = {"port": {"before": "9100", "after": "4001"}}


@pytest.mark.parametrize("check_mode, out, recorded, rc, changed", [
    (False, report("changed", PORT), record("written", "changed"), 0, True),
    (False, report("unchanged"), "", 0, False),
    (True, report("would change", PORT), "", 0, True),
    (True, report("unchanged"), "", 0, False),
    # Written, then not seen as planned: it was changed all the same.
    (False, report("failed", PORT, "reports port 9100"), record("written", "failed"), 1, True),
    # Written through --via, then stopped: the record alone knows.
    (False, "[]", record("written through --via"), 130, True),
])
def test_changed_only_when_something_was_written(fake_cli, run_module, check_mode, out, recorded, rc, changed):
    cli = fake_cli(tool(out, rc, recorded))
    result = run_module(device_plan.main, dict(cli=cli, devices=[{"mac": MAC, "port": 4001}]), check_mode=check_mode)
    assert result["changed"] is changed
    assert bool(result.get("failed")) is (rc != 0)
    assert ("--dry-run" in fake_cli.calls()[0].split()) is check_mode


def test_the_plan_keeps_only_the_fields_given(fake_cli, run_module, tmp_path):
    cli = fake_cli('plan=$(eval echo "\\${$#}"); cp "$plan" "%s"; echo "[]"' % (tmp_path / "sent.json"))
    devices = [{"mac": MAC, "ip": "10.213.77.30", "gateway": None, "dhcp": False}, {"mac": "02:4C:56:00:00:02", "port": 4002}]
    run_module(device_plan.main, dict(cli=cli, devices=devices))
    assert json.loads((tmp_path / "sent.json").read_text()) == [
        {"mac": MAC, "ip": "10.213.77.30", "dhcp": False}, {"mac": "02:4C:56:00:00:02", "port": 4002}]


def test_the_diff_shows_each_device_before_and_after(fake_cli, run_module):
    cli = fake_cli(tool(report("would change", dict(PORT, ip={"before": "10.213.77.10", "after": "10.213.77.30"}))))
    result = run_module(device_plan.main, dict(cli=cli, devices=[{"mac": MAC, "port": 4001, "ip": "10.213.77.30"}]),
                        check_mode=True, diff=True)
    assert result["diff"] == {"before": {MAC: {"port": "9100", "ip": "10.213.77.10"}},
                              "after": {MAC: {"port": "4001", "ip": "10.213.77.30"}}}


def test_the_record_of_this_run_only_is_returned(fake_cli, run_module, tmp_path):
    kept = tmp_path / "changes.jsonl"
    kept.write_text(record("written", "changed") + "\n")
    cli = fake_cli(tool(report("changed", PORT), 0, record("written", "changed")))
    result = run_module(device_plan.main, dict(cli=cli, src=str(tmp_path / "plan.csv"), report=str(kept)))
    assert [entry["result"] for entry in result["record"]] == ["written", "changed"]
    assert len(kept.read_text().splitlines()) == 4


@pytest.mark.parametrize("out, rc, err, message", [
    ("", 2, "lanvista-cli: the plan is refused, nothing was written:\n  entry 2: 02:4C:56:00:00:02 and "
     "02:4C:56:00:00:01 take each other's addresses; --via A.B.C.D names a free address to pass through\n",
     "the plan is refused, nothing was written: entry 2: 02:4C:56:00:00:02 and 02:4C:56:00:00:01 take each other's "
     "addresses; via names a free address to pass through (lanvista-cli exited 2: nothing was written)"),
    (report("absent"), 1, "", MAC + " (entry 1): absent"),
    (report("failed", PORT, "reports port 9100"), 1, "", MAC + " (entry 1): failed, reports port 9100"),
])
def test_a_failure_says_why_in_the_modules_terms(fake_cli, run_module, out, rc, err, message):
    cli = fake_cli(tool(out, rc, "", err))
    result = run_module(device_plan.main, dict(cli=cli, devices=[{"mac": MAC, "port": 4001}]))
    assert result["failed"] and result["rc"] == rc
    assert result["msg"] == message
