#!/usr/bin/python3
"""Which failed tests of a ctest run under wine never started: wine now and then fails to start a
process at all, and the test then fails within milliseconds without a byte of output. Prints
their ctest numbers, comma-separated, to run once more; exits 1, naming them, when any failure is
of another kind, which no second try may hide.

Usage: wine-start-failures.py JUNIT_XML LAST_TESTS_FAILED_LOG
"""

import sys
import xml.etree.ElementTree as ElementTree

# A failed start ends in milliseconds; the quickest test that runs at all takes tens of them.
START_FAILURE_SECONDS = 0.2


def main(junit_path, failed_log_path):
    root = ElementTree.parse(junit_path).getroot()
    cases = {case.get("name"): case for case in root.iter("testcase")}
    retries, others = [], []
    with open(failed_log_path, encoding="utf-8") as failed_log:
        for line in failed_log:
            number, _, name = line.rstrip("\n").partition(":")
            case = cases.get(name)
            never_started = (
                case is not None
                and case.get("status") == "fail"
                and not "".join(case.itertext()).strip()
                and float(case.get("time", "0")) < START_FAILURE_SECONDS
            )
            (retries if never_started else others).append((number, name))
    if others:
        print("failed: " + " ".join(name for _, name in others), file=sys.stderr)
        return 1
    print("not started by wine: " + " ".join(name for _, name in retries), file=sys.stderr)
    print(",".join(number for number, _ in retries))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
