#pragma once

// The board's store in a PostgreSQL database, for fleets: several server
// processes may share it, each with a pool of connections.

#include <memory>
#include <string>

#include "server/storage.h"

// Connects to the database that `url` names ("postgresql://..." or
// "postgres://...", libpq's URI, with connect_timeout=2 added unless it
// names one) and creates or migrates the schema, one process at a time
// (an advisory lock). A newer schema is refused and nothing written.
// Commits are durable as the server's synchronous_commit makes them (the
// default: on the disk before they return). Later calls each take a
// connection of a pool, made when needed: while the database is away they
// fail (after at most the connect timeout), and once it is back they work
// again without a restart. No failure shows the URL's password.
StatusOr<std::unique_ptr<ResultStore>> openPostgresStore(const std::string& url);
