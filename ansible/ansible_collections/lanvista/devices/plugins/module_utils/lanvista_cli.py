# -*- coding: utf-8 -*-
# Copyright: Lanvista developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Runs lanvista-cli for the modules of this collection and reads what it answers.

import json
import re
import subprocess

# lanvista-cli's exit codes, for messages a playbook's reader understands.
EXIT_MEANINGS = {
    1: "a device failed, did not answer, or does not report the values asked for",
    2: "nothing was written",
    3: "UDP port 27700 stayed in use (an open Lanvista window?) or the network could not be used",
    4: "the firmware image was refused by its name or could not be read",
    5: "the download connection was refused, timed out or was closed early",
    6: "the results or the change record could not be written",
    130: "stopped by a termination request",
}

COMMON_OPTIONS = dict(
    cli=dict(type="str", default="lanvista-cli"),
    interface=dict(type="list", elements="str", default=[]),
    timeout=dict(type="float", default=2.0),
    wait_port=dict(type="float", default=600.0),
)

# The tool's flags in its hints, as the module option that does the same; a flag the module
# has no option for stays as the tool says it.
HINTS = (
    ("--allow-downgrade", "allow_downgrade", "allow_downgrade: true"),
    ("--force", "force", "force: true"),
    ("--dhcp off", "dhcp", "dhcp: false"),
    ("--via A.B.C.D", "via", "via"),
    ("--via", "via", "via"),
)


def common_arguments(params):
    """The options every command takes, as lanvista-cli arguments."""
    arguments = ["--timeout", str(params["timeout"])]
    for name in params["interface"]:
        arguments += ["--interface", name]
    # The port is one per machine: two hosts served by one jump host take turns for it.
    if params["wait_port"] > 0:
        arguments += ["--wait-port", str(params["wait_port"])]
    return arguments


def in_module_terms(text, options):
    """The tool's text with each hint's flag named as the module option that does the same."""
    for flag, option, said in HINTS:
        if option in options:
            text = re.sub(re.escape(flag) + r"(?![\w-])", said, text)
    return text


def tool_said(err):
    """What the tool said on stderr as one line, without its name and the help hint."""
    said = ""
    for line in err.splitlines():
        line = line.strip()
        if line.startswith("lanvista-cli: "):
            line = line[len("lanvista-cli: "):]
        if not line or line == "Try 'lanvista-cli --help'.":
            continue
        if said:
            # A line that ends in a colon introduces what follows it.
            said += " " if said.endswith(":") else "; "
        said += line
    return said


def failure_message(rc, err, options):
    """The message of a run that exited rc, in the module's terms."""
    meaning = EXIT_MEANINGS.get(rc, "unknown")
    return in_module_terms("%s (lanvista-cli exited %d: %s)" % (tool_said(err) or "no reason given", rc, meaning),
                           options)


def parse_json_report(out):
    """The JSON array a command printed with --json; ValueError when it is not one whole."""
    if not out.strip():
        return []
    report = json.loads(out)
    if not isinstance(report, list) or not all(isinstance(entry, dict) for entry in report):
        raise ValueError("not a JSON array of objects")
    return report


def parse_change_record(text):
    """The --report file's lines as objects; a line cut short by a killed run is left out."""
    entries = []
    for line in text.splitlines():
        try:
            entry = json.loads(line)
        except ValueError:
            continue
        if isinstance(entry, dict):
            entries.append(entry)
    return entries


def run_tool(module, command):
    """Runs lanvista-cli to its end; its exit code, standard output and standard error.

    Not module.run_command: in ansible-core 2.14, Debian 12's, that stops reading once a second
    passes with nothing to read and then finds the process ended, so whatever the tool wrote
    and exited on in between was lost, its reason or its JSON. Here both pipes are read to
    their end before the exit code is taken.
    """
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=False)
    except OSError as error:
        module.fail_json(msg="lanvista-cli could not be started: %s" % error, cmd=command)
    return (done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"))


def run_cli(module, arguments):
    """Runs lanvista-cli; fails the module, with the tool's own words, on a non-zero exit."""
    command = [module.params["cli"]] + arguments
    rc, out, err = run_tool(module, command)
    if rc != 0:
        module.fail_json(msg=failure_message(rc, err, module.params), rc=rc, stdout=out, stderr=err, cmd=command)
    return out, err


def list_devices(module, mac=None):
    """The devices a search finds (only the one with this MAC when given), as list --json prints them."""
    arguments = ["list", "--json"] + common_arguments(module.params)
    if mac:
        arguments += ["--mac", mac]
    out, err = run_cli(module, arguments)
    try:
        return parse_json_report(out)
    except ValueError as error:
        module.fail_json(msg="lanvista-cli printed no whole JSON list: %s" % error, stdout=out, stderr=err)
