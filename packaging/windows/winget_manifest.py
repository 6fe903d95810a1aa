"""Writes the winget manifest of the NSIS installer: the three files of one package version
(version, installer, default locale) under OUT/IDENTIFIER/VERSION/, with the installer's SHA-256
and the address it is published at, given at release time.

Usage: winget_manifest.py INSTALLER URL OUT VERSION PUBLISHER LICENSE DESCRIPTION"""

import hashlib
import json
import os
import sys

MANIFEST_VERSION = "1.6.0"
LOCALE = "en-US"


def scalar(value):
    # A JSON string is a YAML double-quoted scalar: no quoting rule of YAML's own to get wrong.
    return json.dumps(value, ensure_ascii=False)


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as manifest:
        manifest.write("".join(line + "\n" for line in lines))


def main(installer, url, out, version, publisher, licence, description):
    if not url.lower().startswith("https://"):
        sys.exit(f"winget takes only an https address for the installer, not {url}")
    with open(installer, "rb") as file:
        sha256 = hashlib.sha256(file.read()).hexdigest().upper()
    identifier = "idquery.idquery"
    folder = os.path.join(out, identifier, version)
    os.makedirs(folder, exist_ok=True)
    head = [f"PackageIdentifier: {identifier}", f"PackageVersion: {scalar(version)}"]

    def tail(kind):
        return [f"ManifestType: {kind}", f"ManifestVersion: {MANIFEST_VERSION}"]

    write(os.path.join(folder, f"{identifier}.yaml"),
          head + [f"DefaultLocale: {LOCALE}"] + tail("version"))
    # The installer's own switches: /S silent, /D= the folder; it installs for every user, and
    # its entry in the list of installed programs is named idquery.
    write(os.path.join(folder, f"{identifier}.installer.yaml"), head + [
        "InstallerType: nullsoft",
        "Scope: machine",
        "InstallModes:",
        "  - interactive",
        "  - silent",
        "  - silentWithProgress",
        "InstallerSwitches:",
        "  Silent: /S",
        "  SilentWithProgress: /S",
        "  InstallLocation: /D=<INSTALLPATH>",
        "UpgradeBehavior: install",
        "ElevationRequirement: elevatesSelf",
        "Installers:",
        "  - Architecture: x64",
        f"    InstallerUrl: {scalar(url)}",
        f"    InstallerSha256: {sha256}",
        "    ProductCode: idquery",
    ] + tail("installer"))
    write(os.path.join(folder, f"{identifier}.locale.{LOCALE}.yaml"), head + [
        f"PackageLocale: {LOCALE}",
        f"Publisher: {scalar(publisher)}",
        "PackageName: idquery",
        f"License: {scalar(licence)}",
        f"ShortDescription: {scalar(description)}",
        "Moniker: idquery",
    ] + tail("defaultLocale"))
    print(f"winget manifest: {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    main(*sys.argv[1:])
