#!/usr/bin/env python3
"""The version resource of Windows programs, as Explorer's Details tab shows it: read from the
files themselves (no Windows needed), every field there and the version the project's.

Usage: version_info.py VERSION FILE[:MANIFEST_WORD[,MANIFEST_WORD]...]...
A FILE given with :MANIFEST_WORD must also carry a manifest resource that holds each word.
"""
import struct
import sys

RT_VERSION, RT_MANIFEST = 16, 24
FIELDS = ("CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName",
          "ProductVersion")


def resources(data):
    """{type id: [resource bytes]} of a PE file's resource section."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    root_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = [struct.unpack_from("<8xIIII", data, optional + optional_size + 40 * i)
             for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in table:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise ValueError("address outside every section")

    base = offset(root_rva) if root_rva else None
    if base is None:
        return {}

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, names in entries(0):
        for _, languages in entries(names & 0x7FFFFFFF):
            for _, leaf in entries(languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = offset(rva)
                found.setdefault(kind, []).append(data[start:start + size])
    return found


def strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO block."""
    values = {}

    def node(at, depth):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        cursor = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        if depth == 3:
            text = block[cursor:cursor + value_bytes].decode("utf-16-le")
            values[key] = text.rstrip("\0")
        cursor = (cursor + value_bytes + 3) & ~3
        while cursor < end:
            cursor = (node(cursor, depth + 1) + 3) & ~3
        return end

    node(0, 0)
    return values


def main():
    version = sys.argv[1]
    failed = False
    for argument in sys.argv[2:]:
        path, _, words = argument.partition(":")
        with open(path, "rb") as file:
            found = resources(file.read())
        problems = []
        blocks = found.get(RT_VERSION, [])
        values = strings(blocks[0]) if blocks else {}
        if not blocks:
            problems.append("no version resource")
        for field in FIELDS:
            if not values.get(field):
                problems.append("no %s" % field)
        for field in ("FileVersion", "ProductVersion"):
            if values.get(field) and not values[field].startswith(version):
                problems.append("%s %r is not %s" % (field, values[field], version))
        for word in filter(None, words.split(",")):
            if not any(word.encode() in manifest for manifest in found.get(RT_MANIFEST, [])):
                problems.append("no manifest with %s" % word)
        if problems:
            print("FAIL %s: %s" % (path, "; ".join(problems)), file=sys.stderr)
            failed = True
        else:
            print("%s: %s" % (path, ", ".join("%s=%s" % (f, values[f]) for f in FIELDS)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
