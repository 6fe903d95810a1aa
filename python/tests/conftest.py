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
        # Tests run at once may each write it: each its own file, the last one put in place wins.
        partial = path.with_suffix(f".partial-{os.getpid()}")
        subprocess.run([sys.executable, os.environ["IDQUERY_MAKE_NUMBERS"], cli, str(partial)], check=True)
        os.replace(partial, path)
    return path
