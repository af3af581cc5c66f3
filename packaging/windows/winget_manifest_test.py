#!/usr/bin/env python3
"""The winget manifest the build wrote, against the multi-file schema's required fields and
patterns, and its installers' SHA-256 against the files the build made.

    winget_manifest_test.py WINGET_DIR VERSION FILE...   (the installers, by their names)
"""
import hashlib
import pathlib
import re
import sys

import yaml

# The schema's required fields of each manifest type, and the patterns that apply to them.
REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"],
}
INSTALLER_REQUIRED = ["Architecture", "InstallerType", "InstallerUrl", "InstallerSha256"]
IDENTIFIER = re.compile(r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$')
VERSION = re.compile(r'^[^\\/:\*\?"<>\|\x01-\x1f]+$')
MANIFEST_VERSION = re.compile(r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
                              r"(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){2}$")
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"}
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")


def check(directory, version, files):
    problems = []
    manifests = {}
    for path in sorted(pathlib.Path(directory).glob("*.yaml")):
        document = yaml.safe_load(path.read_text(encoding="utf-8"))
        kind = document.get("ManifestType")
        if kind not in REQUIRED:
            problems.append(f"{path.name}: ManifestType {kind!r}")
            continue
        if kind in manifests:
            problems.append(f"two {kind} manifests")
        manifests[kind] = (path.name, document)
    for kind, fields in REQUIRED.items():
        if kind not in manifests:
            problems.append(f"no {kind} manifest")
            continue
        name, document = manifests[kind]
        problems += [f"{name}: no {field}" for field in fields if document.get(field) in (None, "", [])]
        if not IDENTIFIER.match(str(document.get("PackageIdentifier", ""))):
            problems.append(f"{name}: PackageIdentifier {document.get('PackageIdentifier')!r}")
        # unquoted, YAML reads 1.10 as the number 1.1
        if not isinstance(document.get("PackageVersion"), str) or document["PackageVersion"] != version \
                or not VERSION.match(version):
            problems.append(f"{name}: PackageVersion {document.get('PackageVersion')!r}, not {version}")
        if not MANIFEST_VERSION.match(str(document.get("ManifestVersion", ""))):
            problems.append(f"{name}: ManifestVersion {document.get('ManifestVersion')!r}")
    if problems:
        return problems
    identifier = manifests["version"][1]["PackageIdentifier"]
    expected = {"version": f"{identifier}.yaml", "installer": f"{identifier}.installer.yaml",
                "defaultLocale": f"{identifier}.locale.{manifests['version'][1]['DefaultLocale']}.yaml"}
    for kind, (name, document) in manifests.items():
        if name != expected[kind]:
            problems.append(f"the {kind} manifest is {name}, not {expected[kind]}")
        for field in ("PackageIdentifier", "ManifestVersion"):
            if document[field] != manifests["version"][1][field]:
                problems.append(f"{name}: {field} {document[field]!r} differs from the version manifest's")
    if manifests["defaultLocale"][1]["PackageLocale"] != manifests["version"][1]["DefaultLocale"]:
        problems.append("the default locale manifest is not of the DefaultLocale")
    sha_of = {pathlib.Path(f).name: hashlib.sha256(pathlib.Path(f).read_bytes()).hexdigest().upper() for f in files}
    listed = set()
    for index, installer in enumerate(manifests["installer"][1]["Installers"]):
        where = f"installer {index}"
        problems += [f"{where}: no {field}" for field in INSTALLER_REQUIRED if not installer.get(field)]
        if installer.get("Architecture") not in ARCHITECTURES:
            problems.append(f"{where}: Architecture {installer.get('Architecture')!r}")
        if installer.get("InstallerType") not in INSTALLER_TYPES:
            problems.append(f"{where}: InstallerType {installer.get('InstallerType')!r}")
        url = str(installer.get("InstallerUrl", ""))
        if not re.match(r"^https?://", url) or len(url) > 2048:
            problems.append(f"{where}: InstallerUrl {url!r}")
        sha = str(installer.get("InstallerSha256", ""))
        name = url.rsplit("/", 1)[-1]
        if not SHA256.match(sha):
            problems.append(f"{where}: InstallerSha256 {sha!r}")
        elif name not in sha_of:
            problems.append(f"{where}: {name} is none of the built installers {sorted(sha_of)}")
        elif sha_of[name] != sha:
            problems.append(f"{where}: InstallerSha256 of {name} is {sha}, the file's is {sha_of[name]}")
        listed.add(name)
    problems += [f"{name} is not in the installer manifest" for name in sorted(set(sha_of) - listed)]
    return problems


def main():
    problems = check(sys.argv[1], sys.argv[2], sys.argv[3:])
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    print(f"winget manifest: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
