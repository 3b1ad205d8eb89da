#!/bin/bash
# Runs a command with a throwaway PostgreSQL 15 up and VORLANDINE_TEST_PG_URL
# naming its database; the cluster goes whatever the command does. Exits
# with the command's status, or 77 (a skip) where PostgreSQL 15 is not
# installed.
#
#   tests/server/with_postgres.sh COMMAND [ARGUMENT...]
set -u
source "$(dirname "$0")/postgres_cluster.sh"
if ! pg_cluster_available; then
  echo "with_postgres.sh: PostgreSQL 15 is not installed: skipped" >&2
  exit 77
fi
trap pg_cluster_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
pg_cluster_start || exit 1
"$@"
