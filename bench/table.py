"""Prints the query benchmark's medians as a table: ns per query and the ratios between them."""

import json
import sys

NAMES = {
    "BM_QueryIdNumber": "QueryIdNumber",
    "BM_ViewIdNumber": "ViewIdNumber (the texts as a view)",
    "BM_QueryWithoutIndex": "same, table without index (a)",
    "BM_QueryRowByRow": "same, row-by-row search (b)",
    "BM_MemchrFloor": "memchr floor over the bytes to scan (c)",
    "BM_LibraryBatchGbk": "library batch, 1 thread, GBK in and out",
    "BM_LibraryBatchUtf8": "library batch, 1 thread, UTF-8 in and out",
}


def main(path):
    with open(path) as file:
        report = json.load(file)
    medians = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"].split("/")[0]] = run["per_query"] * 1e9
    query = medians["BM_QueryIdNumber"]
    print(f"{'benchmark':42} {'ns/query':>10} {'vs QueryIdNumber':>17}")
    for name, label in NAMES.items():
        if name in medians:
            print(f"{label:42} {medians[name]:10.1f} {medians[name] / query:16.2f}x")
    print()
    print(f"{'goal':58} {'ratio':>7} {'goal':>7}")
    goal("QueryIdNumber / memchr floor (c)", query / medians["BM_MemchrFloor"], 0.40)
    if "BM_ViewIdNumber" in medians:
        view = medians["BM_ViewIdNumber"]
        goal("ViewIdNumber / memchr floor (c)", view / medians["BM_MemchrFloor"], 0.40)
    for name in ("BM_LibraryBatchGbk", "BM_LibraryBatchUtf8"):
        if name not in medians:
            continue
        goal(f"{NAMES[name]} / QueryIdNumber", medians[name] / query, 1.15)


def goal(label, ratio, at_most):
    """A ratio beside its goal, which it meets at or below."""
    print(f"{label:58} {ratio:7.2f} {at_most:7.2f}  {'met' if ratio <= at_most else 'not met'}")


if __name__ == "__main__":
    main(sys.argv[1])
