#!/usr/bin/env bash
# The routes of API v1 that vorlandine-server's manual page documents are
# those of the README's table, and the real server answers each of them:
# started on 127.0.0.1 and a free port with a database in a temporary
# folder, it answers every documented method and path otherwise than paths
# it does not know, without a 405 or a 5xx.
#   test_server_api.sh SERVER PAGE README
set -euo pipefail
server=${1:?the program}
page=${2:?its manual page}
readme=${3:?the README}

fail() { echo "FAIL: $*" >&2; exit 1; }

# "METHOD /path" a line, an id written {id}, without the query string.
page_routes() {
  sed -n '/^\.SH API V1/,/^\.SH /p' "$page" | sed 's/\\-/-/g; s/"//g' |
    sed -nE 's/^\.BI? (GET|POST|PUT|PATCH|DELETE) (\/[^ ?]*)[^ ]*( ID)?$/\1 \2\3/p' |
    sed 's| ID$|{id}|' | sort -u
}
readme_routes() {
  sed -n '/^### API v1/,/^##/p' "$readme" |
    sed -nE 's/^\| `(GET|POST|PUT|PATCH|DELETE) (\/[^`? ]*)[^`]*`.*/\1 \2/p' | sort -u
}

documented=$(page_routes)
[[ $(wc -l <<<"$documented") -ge 5 ]] || fail "$page: too few routes found in API V1: $documented"
difference=$(diff <(echo "$documented") <(readme_routes)) ||
  fail "the routes of $page (<) and of the README's API v1 table (>) differ: $difference"

scratch=$(mktemp -d)
board=
cleanup() {
  [[ -z $board ]] || kill "$board" 2>/dev/null || true
  [[ -z $board ]] || wait "$board" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

: >"$scratch/log"  # before the server's shell opens it, which is later
"$server" --listen 127.0.0.1:0 --db "sqlite:$scratch/board.sqlite" 2>"$scratch/log" &
board=$!
port=
for _ in $(seq 100); do
  port=$(sed -nE 's/.*listening on 127\.0\.0\.1:([0-9]+)$/\1/p' "$scratch/log")
  [[ -z $port ]] || break
  kill -0 "$board" 2>/dev/null || fail "the server did not start: $(cat "$scratch/log")"
  sleep 0.1
done
[[ -n $port ]] || fail "the server did not say where it listens within 10 s: $(cat "$scratch/log")"

/usr/bin/python3 - "$port" "$documented" <<'PYTHON'
import sys
import urllib.error
import urllib.request

port, documented = sys.argv[1], sys.argv[2]
some_id = "0123456789abcdef0123456789abcdef"


def answer(method, path):
    """The status and body of a request with an empty JSON object as its body."""
    request = urllib.request.Request(
        f"http://127.0.0.1:{port}{path}", method=method,
        data=b"{}" if method in ("POST", "PUT", "PATCH") else None,
        headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


failures = []
for line in documented.split("\n"):
    method, path = line.split(" ", 1)
    path = path.replace("{id}", some_id)
    known = answer(method, path)
    # What the same method gets on paths that no board has, in the API and
    # beside it.
    unknown = [answer(method, "/api/v1/no-such-route"), answer(method, "/no-such-page")]
    if known in unknown or known[0] == 405 or known[0] >= 500:
        failures.append(f"{method} {path}: {known[0]} {known[1][:200]!r}, as an unknown path")
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PYTHON
echo "$(wc -l <<<"$documented") routes documented alike and answered"
