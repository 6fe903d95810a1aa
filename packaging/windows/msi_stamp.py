"""Makes the MSI the same from every build of the same sources.

codes STAGE VERSION UPGRADE_CODE OUT.wxi [FILE...]
    Gives every staged file the time SOURCE_DATE_EPOCH (the cabinet stores them) and writes for
    wixl into OUT.wxi the product code, a name-based UUID of the upgrade code, the version and
    the content of the staged files and of FILE... (what else goes into the package), and the
    size of the files STAGE/idquery.wxs installs, for the list of installed programs. Another
    build of the same version that differs gets another product code, so it replaces the one
    installed (the upgrade table takes the same version in); the same build gets the same one.

summary MSI
    Sets the package code to a name-based UUID of the finished database and its creation,
    saving and printing times to SOURCE_DATE_EPOCH (wixl writes a random code and the clock).

Without SOURCE_DATE_EPOCH the time is the present one."""

import hashlib
import os
import struct
import sys
import time
import uuid
import xml.etree.ElementTree

import olefile

# The namespace of the codes: the upgrade code's, which never changes.
NAMESPACE = uuid.UUID("471B16D3-3F10-4868-B9AC-5C18398840B2")
SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER, PID_TIMES = 9, (11, 12, 13)  # the package code; printed, created, saved
VT_LPSTR, VT_FILETIME = 30, 64
FILETIME_EPOCH = 116444736000000000  # 1970-01-01 in 100 ns steps from 1601-01-01


def epoch():
    value = os.environ.get("SOURCE_DATE_EPOCH")
    return int(value) if value else int(time.time())


def code(name):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, name)).upper()


def content_digest(paths):
    digest = hashlib.sha256()
    for path, name in paths:
        with open(path, "rb") as file:
            body = file.read()
        digest.update(b"%s\0%d\0" % (name.encode(), len(body)) + body)
    return digest.hexdigest()


def codes(stage, version, upgrade, out, *others):
    when = epoch()
    staged = []
    for folder, _, names in os.walk(stage):
        for name in names:
            path = os.path.join(folder, name)
            os.utime(path, (when, when))
            staged.append((path, os.path.relpath(path, stage).replace(os.sep, "/")))
    staged = sorted(p for p in staged if os.path.abspath(p[0]) != os.path.abspath(out))
    staged += [(path, os.path.basename(path)) for path in others]
    product = code(f"{upgrade} {version} {content_digest(staged)}")
    with open(out, "w", encoding="utf-8") as wxi:
        wxi.write(
            '<?xml version="1.0" encoding="utf-8"?>\n<Include>\n'
            f'  <?define ProductCode = "{product[1:-1]}"?>\n'
            f'  <?define InstalledSize = "{installed_kib(stage)}"?>\n</Include>\n'
        )


def installed_kib(stage):
    """The size of the files the package installs, in KiB as Windows lists programs' sizes: those
    of the wxs that are staged (the web page is only when the build has one)."""
    files = xml.etree.ElementTree.parse(os.path.join(stage, "idquery.wxs")).getroot()
    paths = [
        os.path.join(stage, element.get("Source"))
        for element in files.iter("{http://schemas.microsoft.com/wix/2006/wi}File")
    ]
    total = sum(os.path.getsize(path) for path in paths if os.path.exists(path))
    return (total + 1023) // 1024


def summary(msi):
    ole = olefile.OleFileIO(msi, write_mode=True)
    stream = bytearray(ole.openstream(SUMMARY).read())
    # A property set: its header, one section named by its format id and offset; the section:
    # its size, the number of properties and (id, offset) pairs, each property a type and value.
    (section,) = struct.unpack_from("<I", stream, 44)
    (count,) = struct.unpack_from("<I", stream, section + 4)
    where = {}
    for i in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        where[pid] = section + offset
    ole.close()

    filetime = FILETIME_EPOCH + epoch() * 10_000_000
    for pid in PID_TIMES:
        if pid in where:
            at = where[pid]
            if struct.unpack_from("<I", stream, at)[0] != VT_FILETIME:
                sys.exit(f"{msi}: summary property {pid} is not a time")
            struct.pack_into("<Q", stream, at + 4, filetime)
    at = where[PID_REVNUMBER]
    kind, length = struct.unpack_from("<II", stream, at)
    if kind != VT_LPSTR or length != len(code("")) + 1:
        sys.exit(f"{msi}: the package code is not a code wixl writes")
    # The code is of the database with every other field set and the code itself blank.
    stream[at + 8 : at + 8 + length] = bytes(length)
    write_summary(msi, stream)
    with open(msi, "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    stream[at + 8 : at + 8 + length] = code(f"package {digest}").encode("ascii") + b"\0"
    write_summary(msi, stream)


def write_summary(msi, stream):
    ole = olefile.OleFileIO(msi, write_mode=True)
    ole.write_stream(SUMMARY, bytes(stream))
    ole.close()

if __name__ == "__main__":
    {"codes": codes, "summary": summary}[sys.argv[1]](*sys.argv[2:])
