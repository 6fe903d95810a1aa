import os
import pathlib
import subprocess
import sys

import pytest


@pytest.fixture(scope="session")
def cli():
    """idquery-cli of the same build, which the module's answers are held against."""
    return os.environ["IDQUERY_CLI"]


@pytest.fixture(scope="session")
def million_numbers(cli):
    """The benchmark's million numbers (bench/make_numbers.py), written once into the build."""
    path = pathlib.Path(os.environ["IDQUERY_NUMBERS"])
    if not path.exists():
        partial = path.with_suffix(".partial")
        subprocess.run([sys.executable, os.environ["IDQUERY_MAKE_NUMBERS"], cli, str(partial)], check=True)
        partial.rename(path)
    return path
