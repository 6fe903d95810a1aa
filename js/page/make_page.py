"""Writes the single-file web page: the window's page with the WebAssembly module, the API over
it, the page's own script and the division table inlined, so that it works opened from disk.

    make_page.py TEMPLATE CORE.js API.js PAGE.js TABLE.txt VERSION OUTPUT.html
"""

import html
import sys


def script(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if "</script" in text.lower():
        sys.exit(f"{path} holds a closing script tag")
    return text


def main():
    template, core, api, page, table, version, output = sys.argv[1:]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    with open(table, encoding="utf-8") as f:
        rows = f.read()
    # One row a line; the last row is empty. api.js is an ES module; here its one export is a function of the page's script.
    api_text = script(api).replace("export function bindCore", "function bindCore")
    for marker, value in [("@VERSION@", version), ("@TABLE@", html.escape(rows.removesuffix("\n"))),
                          ("@CORE@", script(core)), ("@API@", api_text), ("@PAGE@", script(page))]:
        if marker not in text:
            sys.exit(f"{template} has no {marker}")
        text = text.replace(marker, value, 1)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
