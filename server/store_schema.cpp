#include "server/store_schema.h"

#include <array>

namespace {

// The received order: a new result's is above every stored one's (SQLite's
// rowid may hand out the number of the newest result again once it was
// removed, which a cursor, "below this number", does not mind).
std::string receivedOrderColumn(SqlDialect dialect) {
  return dialect == SqlDialect::sqlite ? "received_order INTEGER PRIMARY KEY"
                                       : "received_order BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
}

// The order in which count changes came.
std::string changeOrderColumn(SqlDialect dialect) {
  return dialect == SqlDialect::sqlite ? "change_order INTEGER PRIMARY KEY"
                                       : "change_order BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
}

// SQLite keeps a table whose key is all it is read by in the key's order.
std::string withoutRowid(SqlDialect dialect) { return dialect == SqlDialect::sqlite ? " WITHOUT ROWID" : ""; }

// Version 1, from nothing. "index" is a keyword: the columns say index_value.
std::vector<std::string> createVersion1(SqlDialect dialect) {
  return {
      "CREATE TABLE schema_version (version INTEGER NOT NULL)",
      "CREATE TABLE results (" + receivedOrderColumn(dialect) +
          ", result_id TEXT NOT NULL UNIQUE, received_at TEXT NOT NULL, created_at TEXT NOT NULL,"
          " processor_model TEXT NOT NULL, processor_count TEXT NOT NULL, threads INTEGER NOT NULL,"
          " runs INTEGER NOT NULL, index_value INTEGER NOT NULL, tag TEXT, program_version TEXT NOT NULL,"
          " platform TEXT NOT NULL, document TEXT NOT NULL)",
      "CREATE INDEX results_by_processor ON results (processor_model, received_order)",
      "CREATE INDEX results_by_tag ON results (tag, received_order)",
      // The board's own filters, together: a page of a tag's results of
      // one thread count need not pass over the tag's other results.
      "CREATE INDEX results_by_tag_and_threads ON results (tag, threads, received_order)",
      "CREATE INDEX results_by_threads ON results (threads, received_order)",
      std::string("CREATE TABLE index_counts (threads INTEGER NOT NULL, every_tag INTEGER NOT NULL,"
                  " tag TEXT NOT NULL, processor_model TEXT NOT NULL, index_value INTEGER NOT NULL,"
                  " results BIGINT NOT NULL,"
                  " PRIMARY KEY (threads, every_tag, tag, processor_model, index_value))") +
          withoutRowid(dialect),
      std::string("CREATE TABLE processor_lines (threads INTEGER NOT NULL, every_tag INTEGER NOT NULL,"
                  " tag TEXT NOT NULL, processor_model TEXT NOT NULL, results BIGINT NOT NULL,"
                  " median_index INTEGER NOT NULL, below_median BIGINT NOT NULL, at_median BIGINT NOT NULL,"
                  " best_index INTEGER NOT NULL, PRIMARY KEY (threads, every_tag, tag, processor_model))") +
          withoutRowid(dialect),
      "CREATE TABLE count_changes (" + changeOrderColumn(dialect) +
          ", threads INTEGER NOT NULL, tag TEXT, processor_model TEXT NOT NULL, index_value INTEGER NOT NULL,"
          " delta INTEGER NOT NULL)",
      "INSERT INTO schema_version (version) VALUES (1)",
  };
}

// Step k takes version k - 1 to version k; a later step ends by setting
// schema_version's row to its own number.
using MigrationStep = std::vector<std::string> (*)(SqlDialect);
constexpr std::array<MigrationStep, kSchemaVersion> kMigrationSteps = {createVersion1};

}  // namespace

StatusOr<long long> oneSchemaVersion(const std::vector<long long>& rows, const std::string& where) {
  if (rows.size() != 1 || rows[0] < 1) {
    return Status::failure("the schema_version table of the database " + where +
                           " is damaged: it must hold one row, a version of 1 or more");
  }
  return rows[0];
}

Status checkSchemaVersion(const StatusOr<long long>& version) {
  if (!version.ok()) return version.status();
  if (version.value() <= kSchemaVersion) return Status::success();
  return Status::failure("the database has schema version " + std::to_string(version.value()) +
                         "; this vorlandine-server knows up to " + std::to_string(kSchemaVersion) +
                         ": use a newer vorlandine-server");
}

Status migrateSchema(SqlDialect dialect, const StatusOr<long long>& version,
                     const std::function<void(const std::string&)>& execute) {
  if (Status checked = checkSchemaVersion(version); !checked.ok()) return checked;
  for (auto step = version.value() + 1; step <= kSchemaVersion; ++step) {
    for (const std::string& statement : kMigrationSteps[step - 1](dialect)) execute(statement);
  }
  return Status::success();
}
