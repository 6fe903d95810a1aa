"""Checks the winget manifest of the NSIS installer against the rules of winget's manifest schema
1.6.0 that apply to it: each file's required fields, their forms and lengths, no field the
schema does not know, the three files of one package version, and the installer's SHA-256 and
address. (No copy of the schema itself is packaged for Debian or npm, so its rules are here.)

Usage: winget_manifest.py MANIFEST_FOLDER INSTALLER VERSION URL"""

import glob
import hashlib
import os
import re
import sys

import yaml

IDENTIFIER = r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$"
VERSION = r"^[^\\/:*?\"<>|\x01-\x1f]{1,128}$"
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
MANIFEST_VERSION = r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){2}$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
COMMON = {"PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"}
# Each type's required fields, and the fields this package may use besides.
REQUIRED = {
    "version": COMMON | {"DefaultLocale"},
    "installer": COMMON | {"Installers"},
    "defaultLocale": COMMON
    | {"PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"},
}
OPTIONAL = {
    "version": set(),
    "installer": {"InstallerType", "Scope", "InstallModes", "InstallerSwitches",
                  "UpgradeBehavior", "ElevationRequirement", "InstallerLocale"},
    "defaultLocale": {"Moniker", "Description", "Copyright", "Tags", "PublisherUrl"},
}
INSTALLER_TYPES = {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                   "portable"}
SWITCHES = {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade",
            "Custom", "Repair"}
LENGTHS = {"Publisher": (2, 256), "PackageName": (2, 256), "License": (3, 512),
           "ShortDescription": (3, 256), "Moniker": (1, 40)}

problems = []


def check(condition, problem):
    if not condition:
        problems.append(problem)


def matches(pattern, value):
    return isinstance(value, str) and re.match(pattern, value) is not None


def main(folder, installer, version, url):
    manifests = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.yaml"))):
        with open(path, encoding="utf-8") as file:
            manifest = yaml.safe_load(file)
        name = os.path.basename(path)
        kind = manifest.get("ManifestType")
        check(kind in REQUIRED and kind not in manifests, f"{name}: ManifestType {kind!r}")
        if kind not in REQUIRED:
            continue
        manifests[kind] = manifest
        check(REQUIRED[kind] <= manifest.keys(), f"{name}: lacks {REQUIRED[kind] - manifest.keys()}")
        unknown = manifest.keys() - REQUIRED[kind] - OPTIONAL[kind]
        check(not unknown, f"{name}: fields the schema does not have here: {unknown}")
        check(matches(IDENTIFIER, manifest.get("PackageIdentifier")), f"{name}: PackageIdentifier")
        check(matches(VERSION, manifest.get("PackageVersion")), f"{name}: PackageVersion")
        check(matches(MANIFEST_VERSION, manifest.get("ManifestVersion")), f"{name}: ManifestVersion")
        check(name == manifest.get("PackageIdentifier") + {
            "version": ".yaml", "installer": ".installer.yaml",
            "defaultLocale": f".locale.{manifest.get('PackageLocale')}.yaml"}[kind],
            f"{name}: not named as winget names a {kind} manifest")
        for field, (low, high) in LENGTHS.items():
            if field in manifest:
                value = manifest[field]
                check(isinstance(value, str) and low <= len(value) <= high, f"{name}: {field}")
    check(manifests.keys() == REQUIRED.keys(), f"manifests: {sorted(manifests)}")
    if problems:
        return
    check(len({(m["PackageIdentifier"], m["PackageVersion"]) for m in manifests.values()}) == 1,
          "the manifests are not of one package version")
    check(manifests["version"]["PackageVersion"] == version, "not the build's version")
    check(os.path.basename(os.path.dirname(folder.rstrip("/"))) ==
          manifests["version"]["PackageIdentifier"] and
          os.path.basename(folder.rstrip("/")) == version, "not in IDENTIFIER/VERSION/")
    check(matches(LOCALE, manifests["version"]["DefaultLocale"]) and
          manifests["version"]["DefaultLocale"] == manifests["defaultLocale"]["PackageLocale"],
          "the default locale")

    installer_manifest = manifests["installer"]
    check(installer_manifest.get("Scope") in {"user", "machine"}, "Scope")
    check(set(installer_manifest.get("InstallerSwitches", {})) <= SWITCHES, "InstallerSwitches")
    with open(installer, "rb") as file:
        sha256 = hashlib.sha256(file.read()).hexdigest()
    entries = installer_manifest["Installers"]
    check(isinstance(entries, list) and len(entries) == 1, "one installer")
    for entry in entries:
        kind = entry.get("InstallerType", installer_manifest.get("InstallerType"))
        check(kind in INSTALLER_TYPES, f"InstallerType {kind!r}")
        check(entry.get("Architecture") in {"x86", "x64", "arm", "arm64", "neutral"}, "Architecture")
        check(matches(URL, entry.get("InstallerUrl")) and entry["InstallerUrl"] == url,
              f"InstallerUrl {entry.get('InstallerUrl')!r}")
        check(matches(SHA256, entry.get("InstallerSha256")) and
              entry["InstallerSha256"].lower() == sha256, "InstallerSha256 is not the installer's")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
    if problems:
        sys.exit("winget manifest: " + "; ".join(problems))
    print("winget manifest: valid")
