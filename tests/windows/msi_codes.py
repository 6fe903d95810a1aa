"""The MSI's product code names what is installed: the same staged files and version give the
same code, and any change to a file, the set of files or the version gives another, so that
another build of one version replaces the one installed instead of being refused as the same
product. The cabinet's files get the time SOURCE_DATE_EPOCH.

Usage: msi_codes.py MSI_STAMP_PY IDQUERY.WXS"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

UPGRADE = "471B16D3-3F10-4868-B9AC-5C18398840B2"


def product_code(stamp, stage, version):
    out = os.path.join(stage, "build.wxi")
    subprocess.run([sys.executable, "-B", stamp, "codes", stage, version, UPGRADE, out],
                   check=True, env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000"})
    with open(out, encoding="utf-8") as wxi:
        return re.search(r'ProductCode = "([-0-9A-F]{36})"', wxi.read()).group(1)


def main(stamp, wxs):
    with tempfile.TemporaryDirectory() as stage:
        shutil.copy(wxs, stage)
        sources = re.findall(r'<File [^>]*Source="([^"]+)"', open(wxs, encoding="utf-8").read())
        for source in sources:
            os.makedirs(os.path.join(stage, os.path.dirname(source)), exist_ok=True)
            with open(os.path.join(stage, source), "w") as file:
                file.write(source)
        first = product_code(stamp, stage, "1.1.0")
        assert product_code(stamp, stage, "1.1.0") == first, "the same build, another code"
        assert os.stat(os.path.join(stage, sources[0])).st_mtime == 1700000000, "a file's time"
        # Each change on top of the last: every code must be new.
        codes = {"the first build": first, "another version": product_code(stamp, stage, "1.1.1")}
        with open(os.path.join(stage, sources[0]), "a") as file:
            file.write("!")
        codes["a file changed"] = product_code(stamp, stage, "1.1.0")
        with open(os.path.join(stage, "extra.txt"), "w") as file:
            file.write("x")
        codes["a file added"] = product_code(stamp, stage, "1.1.0")
        assert len(set(codes.values())) == len(codes), f"a product code given twice: {codes}"
    print("MSI product codes: named by the version and the package's content")


if __name__ == "__main__":
    main(*sys.argv[1:])
