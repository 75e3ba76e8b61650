#!/usr/bin/env python3
# Reads a CSV file with Python's csv module (strict) and prints each record
# as one line of fields separated by blanks, each an "x" and its bytes in
# hex, so that the tests see exactly what a CSV reader makes of the file.
# Exit 1 when it is not valid CSV.
import csv
import sys

try:
    with open(sys.argv[1], newline="", encoding="utf-8") as f:
        for record in csv.reader(f, strict=True):
            print(" ".join("x" + field.encode("utf-8").hex() for field in record))
except csv.Error as e:
    print(f"not valid CSV: {e}", file=sys.stderr)
    sys.exit(1)
