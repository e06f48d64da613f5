#!/usr/bin/env python3
"""Reads Google Benchmark JSON with repetitions on stdin and prints each benchmark's fastest and
median time, the fastest being the figure least disturbed by other work on the machine."""
import json
import statistics
import sys

runs = {}
for entry in json.load(sys.stdin)["benchmarks"]:
    if entry.get("run_type") != "iteration":
        continue
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[entry["time_unit"]]
    runs.setdefault(entry["run_name"], []).append(entry["real_time"] * scale)
for name, times in runs.items():
    print(f"{name:40s} fastest {min(times):12.1f} ns   median {statistics.median(times):12.1f} ns")
