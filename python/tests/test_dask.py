"""The Dask example on a LocalCluster of two worker processes: its answer must equal the
single-process answer row for row."""

import csv
import os
import pathlib
import signal
import subprocess
import sys

EXAMPLE = pathlib.Path(__file__).parents[2] / "examples" / "dask" / "query_cluster.py"
TIMEOUT = 240  # seconds; the whole run takes a few here


def test_the_cluster_answers_as_one_process_does(million_numbers, tmp_path):
    numbers = million_numbers.read_text(encoding="utf-8").splitlines()[:120_000]
    people = tmp_path / "people.csv"
    with people.open("w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(["name", "id"])
        writer.writerows([f"p{i}", number] for i, number in enumerate(numbers))
    # A session of its own, so that a run past its time is ended with every worker it started.
    run = subprocess.Popen(
        [sys.executable, str(EXAMPLE), "--workers", "2", "--blocksize", "256KB", "--check", "--timeout", str(TIMEOUT), str(people)],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        start_new_session=True,
    )
    try:
        out, err = run.communicate(timeout=TIMEOUT + 30)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        run.communicate()
        raise
    assert run.returncode == 0, err
    present = sum(1 for number in numbers if number)
    assert out.startswith(f"{present} numbers on 2 workers: ")
    assert f"row for row ({len(numbers)} rows)" in out
