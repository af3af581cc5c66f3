#!/usr/bin/python3
"""Lays out the virtual environments ansible-test's sanity tests run in, from Debian's packages.

ansible-test builds one environment per test under ~/.ansible/test/venv and fills it with pip
from the network, which a jump host, CI and the lab do not have. It reuses an environment it
finds already marked as built, at a path named by a hash of what it would have installed, so
this lays out each at that path, computed with ansible-test's own functions, and gives it the
Debian packages of the same tools instead.

The import test's environments get only what ansible-test would have put there (PyYAML,
Jinja2, MarkupSafe), linked from Debian's, so that a module importing anything else still fails
the test; the other tests' environments see every system package.

  python3 sanity_venvs.py TEST...    (in the collection's folder, with HOME set as for ansible-test)
"""
import json
import os
import pathlib
import subprocess
import sys

from ansible_test._internal.commands.sanity import hash_pip_commands
from ansible_test._internal.host_configs import NativePythonConfig
from ansible_test._internal.python_requirements import collect_requirements

# What the import test's environments would have been given, as Debian installs it.
IMPORT_PACKAGES = ("yaml", "_yaml", "jinja2", "markupsafe")
DIST_PACKAGES = "/usr/lib/python3/dist-packages"


def environment_path(python, name, minimize):
    """Where ansible-test looks for the environment of this test, or None when it needs none."""
    commands = collect_requirements(python=python, controller=True, virtualenv=False, command=None, ansible=False,
                                    cryptography=False, coverage=False, minimize=minimize, sanity=name)
    if not commands:
        return None
    return os.path.join(os.path.expanduser("~/.ansible/test/venv"), "sanity.%s" % name, python.version,
                        hash_pip_commands(commands)), commands


def lay_out(python, name, minimize):
    found = environment_path(python, name, minimize)
    if found is None:
        return
    path, commands = found
    isolated = name.startswith("import.")
    subprocess.run([python.path, "-m", "venv", "--without-pip"] + ([] if isolated else ["--system-site-packages"])
                   + [path], check=True)
    if isolated:
        site = subprocess.run([os.path.join(path, "bin", "python"), "-c",
                               "import sysconfig; print(sysconfig.get_paths()['purelib'])"],
                              check=True, stdout=subprocess.PIPE, universal_newlines=True).stdout.strip()
        for package in IMPORT_PACKAGES:
            os.symlink(os.path.join(DIST_PACKAGES, package), os.path.join(site, package))
    pathlib.Path(path, "meta.install.json").write_text(json.dumps([command.serialize() for command in commands],
                                                                  indent=4))
    pathlib.Path(path, "meta.yaml.json").write_text(json.dumps(True))
    pathlib.Path(path, "marker.txt").touch()
    print("sanity_venvs.py: %s from Debian's packages in %s" % (name, path))


def main():
    # The environments are made from the Python running this, the one ansible-test is told to use.
    python = NativePythonConfig(version="%d.%d" % sys.version_info[:2], path=sys.executable)
    names = sys.argv[1:]
    for name in names:
        # The import test asks for its environments minimized; the others as they are.
        lay_out(python, name, minimize=name.startswith("import."))


if __name__ == "__main__":
    main()
