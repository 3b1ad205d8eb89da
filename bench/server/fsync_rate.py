#!/usr/bin/python3
"""The disk's durable write rate: 4 KiB appended and fsync'd, N times, in a
folder on the disk to measure (default: the current one). Prints syncs/s.

  fsync_rate.py [FOLDER] [N]
"""
import os
import sys
import tempfile
import time

folder = sys.argv[1] if len(sys.argv) > 1 else "."
count = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
block = os.urandom(4096)
with tempfile.NamedTemporaryFile(dir=folder) as file:
    start = time.perf_counter()
    for _ in range(count):
        file.write(block)
        file.flush()
        os.fsync(file.fileno())
    seconds = time.perf_counter() - start
print(f"fsync: {count / seconds:.0f} syncs/s ({count} x 4 KiB in {seconds:.2f} s)")
