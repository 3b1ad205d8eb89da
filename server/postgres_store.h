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
//
// put() and remove() commit the result with a row of count_changes in one
// statement, durably as the server's synchronous_commit makes it (the
// default: on the disk before they return), and lock nothing that another
// write needs, so concurrent writes share the disk's syncs. Then they count
// the change (index_counts, processor_lines) in a transaction that does
// not wait for the disk, so that the lines of a model are locked for a few
// round trips only; processors() first counts any change left uncounted
// (a process stopped in between, or counts right now), so it always holds
// every result filed before it was called.
//
// Calls each take a connection of a pool, made when needed: while the
// database is away they fail (after at most the connect timeout), and once
// it is back they work again without a restart. No failure shows the
// URL's password.
StatusOr<std::unique_ptr<ResultStore>> openPostgresStore(const std::string& url);
