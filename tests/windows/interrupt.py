"""idquery-cli.exe interrupted while it writes: wine turns SIGINT into the console's Ctrl+C
event. Every line out must be whole, the run must stop early, and its status must be that of a
Ctrl+C (STATUS_CONTROL_C_EXIT, 0xC000013A, of which wine gives the low byte).
Usage: interrupt.py WINDOWS_CLI WINE_RUN"""

import os
import signal
import subprocess
import sys
import tempfile

LINES = 200_000


def main():
    cli, wine_run = sys.argv[1], sys.argv[2]
    failures = []
    for run_number in range(3):
        with tempfile.TemporaryFile() as numbers:
            numbers.write(b"110101209901010017\n" * LINES)
            numbers.seek(0)
            run = subprocess.Popen([wine_run, cli, "--jobs", "4"], stdin=numbers,
                                   stdout=subprocess.PIPE)
            output = run.stdout.read(1_000_000)
            os.kill(run.pid, signal.SIGINT)
            output += run.stdout.read()
            status = run.wait(timeout=120)
        last = output[output.rfind(b"\n", 0, len(output) - 1) + 1:]
        if status != 0xC000013A & 0xFF:
            failures.append(f"run {run_number}: status {status}")
        if not output.endswith(b"\n") or last.count(b"\t") != 8:
            failures.append(f"run {run_number}: last line {last!r}")
        if output.count(b"\n") >= LINES:
            failures.append(f"run {run_number}: every line answered, not stopped")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"interrupted 3 times: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
