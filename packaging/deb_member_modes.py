"""Sets the mode of every member of the Debian packages given to 0644, as dpkg-deb writes it:
cpack takes it from its temporary files, and so from the umask of whoever packs."""

import sys

HEADER = 60  # an ar member's header: name 16, date 12, owner 6, group 6, mode 8, size 10, magic 2


def fix(path):
    with open(path, "r+b") as deb:
        data = bytearray(deb.read())
        if not data.startswith(b"!<arch>\n"):
            sys.exit(f"{path}: not an ar archive")
        at = 8
        while at + HEADER <= len(data):
            data[at + 40 : at + 48] = b"100644  "
            size = int(data[at + 48 : at + 58])
            at += HEADER + size + size % 2
        deb.seek(0)
        deb.write(data)


for path in sys.argv[1:]:
    if path.endswith(".deb"):
        fix(path)
