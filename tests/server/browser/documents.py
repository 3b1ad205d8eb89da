"""Result documents for the board's browser and picture tests, made from a
real one (a template that vorlandine-cli wrote) with other runs, so that
every figure the board checks follows from the runs as the program computes
it: each run's index is floor(500 / seconds) and its theoretical index the
Number_of_Processors text times it; the summary, the outliers and the
ranking are those of the new runs.

  documents.py TEMPLATE --indexes 100,102,98 [--processors TEXT] [--model TEXT]
               [--tag TAG] [--note TEXT]

prints the document. Texts of Number_of_Processors must be whole numbers
(the program's reading of other texts is not repeated here).
"""

import argparse
import copy
import json
import math
import os
import statistics
import sys

# The reference scores of the program's table (app/score_table.cpp), rows 1 to 19.
REFERENCE_SCORES = [84, 134, 21, 133, 30, 2, 12, 35, 91, 109, 5, 70, 10, 97, 107, 1, 114, 78, 79]
OUTLIER_SCORE = 3.5
STABLE_VARIATION_PERCENT = 2.0
FEWEST_RUNS_FOR_INTERVAL = 6


def seconds_for(index):
    """Seconds whose index floor(500 / seconds) is `index`, well inside the
    interval of seconds that give it."""
    return 500.0 / (index + 0.5)


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return float(ordered[n // 2]) if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2.0


def modified_z_scores(indexes):
    middle = median(indexes)
    mad = max(median([abs(i - middle) for i in indexes]), 1.0)
    return [0.6745 * (i - middle) / mad for i in indexes]


def make_result(template, indexes, processors=None, model=None, tag=None, note=None):
    """A copy of `template` (a single-thread result) with runs of these
    indexes and a fresh result_id; fewer than 6 runs (no interval of the
    median)."""
    if not 1 <= len(indexes) < FEWEST_RUNS_FOR_INTERVAL:
        raise ValueError("1 to 5 runs")
    document = copy.deepcopy(template)
    document["result_id"] = os.urandom(16).hex()
    machine = document["machine"]
    if processors is not None:
        machine["number_of_processors"] = processors
    if model is not None:
        machine["processor_model"] = model
    if tag is not None:
        document["tag"] = tag
    if note is not None:
        document["note"] = note
    count = int(machine["number_of_processors"].strip() or "0")
    scores = modified_z_scores(indexes)
    runs, start = [], 0.0
    for number, (index, score) in enumerate(zip(indexes, scores), start=1):
        seconds = seconds_for(index)
        runs.append({"run": number, "start_seconds": start, "seconds": seconds, "index": index,
                     "primes": 1000000, "theoretical_index": count * index,
                     "modified_z_score": score, "outlier": abs(score) > OUTLIER_SCORE})
        start += seconds + 0.02
    document["runs"] = runs
    document["settings"]["runs"] = len(indexes)
    document["work_check"]["runs_made"] = len(indexes)
    middle = median(indexes)
    index = math.floor(middle)
    mean = statistics.fmean(indexes)
    deviation = statistics.stdev(indexes) if len(indexes) > 1 else 0.0
    variation = 100.0 * deviation / abs(mean) if mean else 0.0
    document["summary"].update({
        "index": index, "theoretical_index": count * index, "median": middle, "mean": mean,
        "minimum": min(indexes), "maximum": max(indexes), "standard_deviation": deviation,
        "coefficient_of_variation_percent": variation,
        "verdict": "single run" if len(indexes) == 1 else "stable" if variation <= STABLE_VARIATION_PERCENT else "noisy",
        "median_ci95": None, "median_ci95_coverage": None,
        "outliers": sum(run["outlier"] for run in runs), "stopped_by": "all_runs"})
    ranking = document["ranking"]
    ranking["index"] = index
    ranking["rank"] = 1 + sum(score > index for score in REFERENCE_SCORES)
    ranking["rows"][0]["score"] = index
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("template")
    parser.add_argument("--indexes", required=True)
    parser.add_argument("--processors")
    parser.add_argument("--model")
    parser.add_argument("--tag")
    parser.add_argument("--note")
    args = parser.parse_args()
    with open(args.template) as file:
        template = json.load(file)
    indexes = [int(text) for text in args.indexes.split(",")]
    json.dump(make_result(template, indexes, args.processors, args.model, args.tag, args.note), sys.stdout, indent=2)
    print()


if __name__ == "__main__":
    main()
