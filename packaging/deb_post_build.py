"""Finishes the Debian packages cpack wrote, so that they are those dpkg-buildpackage gives:

- every member of the ar archive gets mode 0644, as dpkg-deb writes it (cpack takes the mode
  from its temporary files, and so from the umask of whoever packs);
- a package that debian/control marks Multi-Arch gets the field in its control file, which
  CPack cannot write.

Usage: deb_post_build.py DEBIAN_CONTROL PACKAGE.deb..."""

import gzip
import io
import re
import sys
import tarfile

MAGIC = b"!<arch>\n"
HEADER = 60  # an ar member's header: name 16, date 12, owner 6, group 6, mode 8, size 10, magic 2


def multi_arch(control_path):
    """{package: Multi-Arch value} of the binary packages in debian/control."""
    with open(control_path, encoding="utf-8") as control:
        stanzas = re.split(r"\n\s*\n", control.read())
    fields = {}
    for stanza in stanzas:
        package = re.search(r"^Package:\s*(\S+)", stanza, re.M)
        value = re.search(r"^Multi-Arch:\s*(\S+)", stanza, re.M)
        if package and value:
            fields[package.group(1)] = value.group(1)
    return fields


def read_members(path, data):
    if not data.startswith(MAGIC):
        sys.exit(f"{path}: not an ar archive")
    members, at = [], len(MAGIC)
    while at + HEADER <= len(data):
        header = bytearray(data[at : at + HEADER])
        size = int(header[48:58])
        members.append((header, data[at + HEADER : at + HEADER + size]))
        at += HEADER + size + size % 2
    return members


def write_members(members):
    out = bytearray(MAGIC)
    for header, body in members:
        header[40:48] = b"100644  "
        header[48:58] = str(len(body)).encode().ljust(10)
        out += header + body + (b"\n" if len(body) % 2 else b"")
    return bytes(out)


def with_field(control_tar, name, value):
    """control.tar.gz with NAME: VALUE added to its control file, in the alphabetical order
    cpack writes the fields in; every other member and attribute as it was."""
    source = tarfile.open(fileobj=io.BytesIO(gzip.decompress(control_tar)))
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as target:
        for member in source.getmembers():
            body = source.extractfile(member).read() if member.isfile() else None
            if member.name in ("./control", "control"):
                lines = body.decode("utf-8").splitlines(keepends=True)
                if any(line.startswith(name + ":") for line in lines):
                    sys.exit(f"control already has {name}")
                at = next(
                    (i for i, line in enumerate(lines) if line[:1] not in " \t" and line > name),
                    len(lines),
                )
                lines.insert(at, f"{name}: {value}\n")
                body = "".join(lines).encode("utf-8")
                member.size = len(body)
            target.addfile(member, io.BytesIO(body) if body is not None else None)
    return gzip.compress(packed.getvalue(), compresslevel=9, mtime=0)


def package_name(members):
    for header, body in members:
        if header.startswith(b"control.tar.gz"):
            source = tarfile.open(fileobj=io.BytesIO(gzip.decompress(body)))
            control = source.extractfile("./control").read().decode("utf-8")
            return re.search(r"^Package:\s*(\S+)", control, re.M).group(1)
    sys.exit("a package without control.tar.gz")


def finish(path, fields):
    with open(path, "rb") as deb:
        members = read_members(path, deb.read())
    value = fields.get(package_name(members))
    if value:
        members = [
            (header, with_field(body, "Multi-Arch", value))
            if header.startswith(b"control.tar.gz")
            else (header, body)
            for header, body in members
        ]
    with open(path, "wb") as deb:
        deb.write(write_members(members))


fields = multi_arch(sys.argv[1])
for path in sys.argv[2:]:
    if path.endswith(".deb"):
        finish(path, fields)
