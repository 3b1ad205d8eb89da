"""A stand-in results board for the CLI's tests: it answers POST
.../api/v1/results with the statuses of a script, one per request (the last
one over and over), on 127.0.0.1 and a port the kernel picks, over https when
given a certificate. It writes the port to a file once it listens, and notes
every request as a JSON line (method, path, the fields that matter, the
result_id of the body) in a log.

  stub_board.py --port-file FILE --log FILE --script 503,201 [--cert PEM --key PEM]

Script steps: a status (201, 200, 400, 401, 413, 429, 503, ...) answered
with a body as the board's, or "board": 201 for a result_id not seen
before, 200 for one seen (what a real board does with a retry).
"""

import argparse
import http.server
import json
import os
import ssl
import threading

ERRORS = {
    400: {"error": "run 1: index 99 is not floor(500 / 5) = 100", "field": "/runs/0/index"},
    401: {"error": "token missing or wrong"},
    413: {"error": "more than 256 KiB"},
    415: {"error": "not JSON"},
    429: {"error": "too many submissions"},
    503: {"error": "database unavailable"},
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()

    steps = arguments.script.split(",")
    state = {"next": 0, "seen": set()}
    lock = threading.Lock()

    class Board(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, document, fields=()):
            body = json.dumps(document).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            for name, value in fields:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            try:
                result_id = json.loads(body).get("result_id")
            except ValueError:
                result_id = None
            with lock:
                step = steps[min(state["next"], len(steps) - 1)]
                state["next"] += 1
                if step == "board":
                    status = 200 if result_id in state["seen"] else 201
                else:
                    status = int(step)
                if status in (200, 201):
                    state["seen"].add(result_id)
                with open(arguments.log, "a") as log:
                    log.write(json.dumps({
                        "method": "POST", "path": self.path, "status": status, "result_id": result_id,
                        "content_type": self.headers.get("Content-Type"),
                        "authorization": self.headers.get("Authorization"),
                        "host": self.headers.get("Host"), "bytes": len(body)}) + "\n")
            if not self.path.endswith("/api/v1/results"):
                self.answer(404, {"error": "no such page"})
            elif status in (200, 201):
                board_id = "stub-" + (result_id or "none")
                self.answer(status, {"id": board_id, "url": "/results/" + board_id})
            elif status == 429:
                self.answer(status, ERRORS[429], [("Retry-After", "1")])
            else:
                self.answer(status, ERRORS.get(status, {"error": "stub status %d" % status}))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Board)
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # Written whole under another name first, so that a reader never sees
    # half a port.
    with open(arguments.port_file + ".part", "w") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(arguments.port_file + ".part", arguments.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
