# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# The collection imports itself as ansible_collections.lanvista.devices: the folder that holds
# ansible_collections goes on the path when pytest runs outside ansible-test.

import json
import os
import sys

import pytest
from ansible.module_utils import basic
from ansible.module_utils.common.text.converters import to_bytes

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", ".."))
if ROOT not in sys.path:
    sys.path.insert(0, ROOT)


@pytest.fixture
def fake_cli(tmp_path):
    """A stand-in for lanvista-cli: keeps each command line it was run with, then runs script."""
    calls = tmp_path / "calls"

    def make(script):
        path = tmp_path / "lanvista-cli"
        path.write_text('#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n%s\n' % (calls, script))
        path.chmod(0o755)
        return str(path)

    make.calls = lambda: calls.read_text().splitlines() if calls.exists() else []
    return make


@pytest.fixture
def run_module(capsys, tmp_path):
    """Runs a module's main with these arguments; what it would have reported to Ansible."""
    def run(main, arguments, check_mode=False, diff=False):
        arguments = dict(arguments, _ansible_check_mode=check_mode, _ansible_diff=diff,
                         _ansible_tmpdir=str(tmp_path), _ansible_remote_tmp=str(tmp_path),
                         _ansible_keep_remote_files=True)
        basic._ANSIBLE_ARGS = to_bytes(json.dumps({"ANSIBLE_MODULE_ARGS": arguments}))
        with pytest.raises(SystemExit):
            main()
        return json.loads(capsys.readouterr().out)
    return run
