#!/usr/bin/python3
"""Checks that a results board kept what it acknowledged.

  check_stored.py URL FIXTURE ACKS_FILE [--exactly]

Every id in ACKS_FILE (written by load_client.py) must be served by
GET /api/v1/results/{id} as the whole document that was sent: the fixture
with that result_id, plus the board's received_at. With --exactly, the
board must hold no other result either (stored = acknowledged); without it,
results that were stored but whose acknowledgement was lost with a killed
board are allowed. Prints one line of counts; exits 1 on the first fault.
"""

import http.client
import json
import sys
import urllib.parse


def fail(message):
    print(f"check_stored: {message}")
    sys.exit(1)


def main():
    args = sys.argv[1:]
    exactly = "--exactly" in args
    args = [a for a in args if a != "--exactly"]
    url, fixture, acks_path = args
    target = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(target.hostname, target.port, timeout=30)
    template = json.load(open(fixture))

    def get(path):
        connection.request("GET", path)
        response = connection.getresponse()
        return response.status, response.read()

    acknowledged = set()
    for line in open(acks_path):
        acknowledged.add(line.split("\t")[0])
    for result_id in sorted(acknowledged):
        status, body = get(f"/api/v1/results/{result_id}")
        if status != 200:
            fail(f"acknowledged {result_id} answers {status}")
        stored = json.loads(body)
        if not isinstance(stored.pop("received_at", None), str):
            fail(f"{result_id} has no received_at")
        expected = dict(template, result_id=result_id)
        if stored != expected:
            fail(f"{result_id} is not the document that was sent")

    listed = set()
    path = "/api/v1/results?limit=500"
    while True:
        status, body = get(path)
        if status != 200:
            fail(f"the list answers {status}")
        page = json.loads(body)
        listed.update(r["result_id"] for r in page["results"])
        cursor = page.get("next_cursor")
        if not cursor:
            break
        path = "/api/v1/results?limit=500&cursor=" + urllib.parse.quote(cursor, safe="")
    missing = acknowledged - listed
    if missing:
        fail(f"{len(missing)} acknowledged results are not listed, e.g. {sorted(missing)[0]}")
    if exactly and listed != acknowledged:
        fail(f"{len(listed - acknowledged)} results are stored that were never acknowledged")
    print(f"acknowledged={len(acknowledged)} stored={len(listed)} all whole")


if __name__ == "__main__":
    main()
