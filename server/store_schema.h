#pragma once

// The board's schema, the same in SQLite and in PostgreSQL:
//
//   schema_version (version)           one row: the schema's version
//   results (received_order, result_id, received_at, created_at,
//            processor_model, processor_count, threads, runs,
//            index_value, tag, program_version, platform, document)
//       each result as received (document) beside the columns that the
//       board's queries select and sort by; a new result's received_order
//       is above every stored one's, so a page's cursor stays good
//   index_counts (threads, every_tag, tag, processor_model, index_value,
//                 results)
//       how many results of a model reached an index, under each scope a
//       result counts in: its thread count and 0 (every thread count), its
//       tag (every_tag 0) and every tag (every_tag 1, tag '')
//   processor_lines (threads, every_tag, tag, processor_model, results,
//                    median_index, below_median, at_median, best_index)
//       each model's line on the board under each scope, kept in the
//       same transaction as its results and counts (store_lines.h): any
//       filter of the board reads one range of the key, a row per model
//   count_changes (change_order, threads, tag, processor_model,
//                  index_value, delta)
//       PostgreSQL's results that came (delta 1) or went (-1) and are yet
//       to be counted: a result is filed durably with its change, and the
//       change counted right after in a transaction that need not wait
//       for the disk (postgres_store.h); SQLite counts in the same
//       transaction and leaves this table empty
//
// Counts and lines whose results all went stay, at 0 results.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/status.h"

// The newest schema this program knows.
inline constexpr int kSchemaVersion = 1;

enum class SqlDialect { sqlite, postgresql };

// The version that schema_version's rows give: one row of a version of 1
// or more, else a failure that the table of the database named `where` is
// damaged.
StatusOr<long long> oneSchemaVersion(const std::vector<long long>& rows, const std::string& where);

// The version a database's schema has (0: none at all) or why it could
// not be read, refused when it is newer than this program's:
// "the database has schema version 7; this vorlandine-server knows up to
// 1: use a newer vorlandine-server".
Status checkSchemaVersion(const StatusOr<long long>& version);

// Takes a database of schema version `version` to kSchemaVersion: after
// checkSchemaVersion, before which nothing runs, each statement of the
// migration (the row of schema_version included) through `execute`, in
// order; none when the schema is this program's already.
Status migrateSchema(SqlDialect dialect, const StatusOr<long long>& version,
                     const std::function<void(const std::string&)>& execute);

// The one row of schema_version: its version.
inline constexpr std::string_view kSelectSchemaVersion = "SELECT version FROM schema_version";
