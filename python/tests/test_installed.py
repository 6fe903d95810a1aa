"""The package as cmake --install puts it, with the library, into a new prefix: the pandas
example runs against that copy."""

import os
import pathlib
import subprocess
import sys

EXAMPLE = pathlib.Path(__file__).parents[2] / "examples" / "python" / "check_column.py"


def test_the_example_runs_against_an_installed_copy(tmp_path):
    prefix = tmp_path / "prefix"
    for component in ("lib", "python"):
        subprocess.run(
            ["cmake", "--install", os.environ["IDQUERY_BUILD_DIR"], "--prefix", str(prefix), "--component", component],
            check=True,
            capture_output=True,
        )
    # Below any prefix but /usr, where Debian's python3 searches: lib/python3.X/dist-packages.
    package = prefix / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / "dist-packages" / "idquery"
    assert {"__init__.py", "__init__.pyi", "dask.py", "py.typed"} <= {path.name for path in package.iterdir()}
    library = next(prefix.rglob("libidquery.so.1"))
    people = tmp_path / "people.csv"
    people.write_text('name,id\n"Zhang, San",110101991301001\nLi Si,341302199001010011\nNo One,\n', encoding="utf-8")
    environment = dict(os.environ, PYTHONPATH=str(package.parent), LD_LIBRARY_PATH=str(library.parent))
    run = subprocess.run([sys.executable, str(EXAMPLE), str(people), "id"], env=environment, capture_output=True, text=True, check=True)
    assert run.stdout == "name,id,check_text,birth_date,province,locality\nLi Si,341302199001010011,失败,1990年01月01日,安徽省,(宿州市)埇桥区\n"


def test_the_example_without_its_arguments_says_how_to_call_it():
    run = subprocess.run([sys.executable, str(EXAMPLE), "people.csv"], capture_output=True, text=True)
    assert run.returncode != 0 and run.stderr.startswith("usage: ") and "Traceback" not in run.stderr

