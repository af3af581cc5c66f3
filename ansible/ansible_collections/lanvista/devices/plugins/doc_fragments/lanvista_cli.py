# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# The options every module of the collection passes to lanvista-cli.


class ModuleDocFragment(object):
    DOCUMENTATION = r"""
options:
  interface:
    description: Search (and save) through these network adapters only; every adapter when empty.
    type: list
    elements: str
    default: []
  timeout:
    description: Seconds a search lasts, and the wait for each save's answer.
    type: float
    default: 2.0
  wait_port:
    description:
      - Seconds to wait while another program holds UDP port 27700, which one lanvista-cli
        (or a Lanvista window) on the machine holds at a time. Two inventory hosts served by
        one jump host so take turns instead of failing. C(0) fails at once.
    type: float
    default: 600.0
  cli:
    description: The lanvista-cli program to run.
    type: str
    default: lanvista-cli
"""
