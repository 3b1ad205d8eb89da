#!/usr/bin/python3
"""Submits fresh copies of one result document to a results board from
several clients at once, and records every acknowledgement as it arrives.

  load_client.py URL FIXTURE CLIENTS PER_CLIENT ACKS_FILE [--seconds N]

Each copy gets a result_id of its own (the only field that may change and
keep the document consistent). Each client sends its copies one after the
other on its own connection. A copy that the board acknowledged (201 or 200)
is appended to ACKS_FILE at once, as "ID<TAB>STATUS", flushed, so that a test
can kill the board at any moment and still know what it was promised. Any
other answer, or a broken connection, is counted by kind and the copy is not
sent again. Stops after the copies or after --seconds (default 60), whichever
comes first; prints one line of counts and exits 0.
"""

import http.client
import json
import os
import sys
import threading
import time
import urllib.parse
from collections import Counter


def main():
    args = sys.argv[1:]
    seconds = 60.0
    if "--seconds" in args:
        at = args.index("--seconds")
        seconds = float(args[at + 1])
        del args[at:at + 2]
    url, fixture, clients, per_client, acks_path = args
    clients, per_client = int(clients), int(per_client)
    target = urllib.parse.urlsplit(url)
    template = json.load(open(fixture), object_pairs_hook=dict)
    deadline = time.monotonic() + seconds
    counts = Counter()
    lock = threading.Lock()
    acks = open(acks_path, "a", buffering=1)

    def record(kind, result_id=None, status=None):
        with lock:
            counts[kind] += 1
            if result_id is not None:
                acks.write(f"{result_id}\t{status}\n")
                acks.flush()

    def client(number):
        connection = None
        for copy in range(per_client):
            if time.monotonic() > deadline:
                record("deadline")
                return
            document = dict(template)
            document["result_id"] = os.urandom(16).hex()
            body = json.dumps(document).encode()
            try:
                if connection is None:
                    connection = http.client.HTTPConnection(target.hostname, target.port, timeout=10)
                connection.request("POST", "/api/v1/results", body, {"Content-Type": "application/json"})
                response = connection.getresponse()
                response.read()
                if response.status in (200, 201):
                    record(str(response.status), document["result_id"], response.status)
                else:
                    record(str(response.status))
            except (OSError, http.client.HTTPException):
                record("connection")
                if connection is not None:
                    connection.close()
                connection = None
                time.sleep(0.05)

    threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    acks.close()
    print(" ".join(f"{kind}={count}" for kind, count in sorted(counts.items())))


if __name__ == "__main__":
    main()
