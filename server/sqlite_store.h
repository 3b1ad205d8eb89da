#pragma once

// The board's store in an SQLite file: the embedded default, for one
// server process (several processes may share the file; their writes take
// turns).

#include <memory>
#include <string>

#include "server/storage.h"

// Opens (creating when missing) the database file at `path`, relative to
// the working folder or absolute, in write-ahead-log mode, and creates or
// migrates its schema. Commits reach the disk before they return
// (synchronous=FULL); the writes of one process are committed in groups
// (store_sqlite_commits.h), a result with its counts and lines in one
// transaction. Readers never wait for writers. A path that is no
// database, a folder or a file that cannot be opened is a failure naming
// `path`; a newer schema is refused and the file left as it was.
StatusOr<std::unique_ptr<ResultStore>> openSqliteStore(const std::string& path);
