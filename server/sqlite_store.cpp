#include "server/sqlite_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <limits>
#include <utility>

#include "server/store_page.h"
#include "server/store_pool.h"
#include "server/store_lines.h"
#include "server/store_schema.h"
#include "server/store_sql.h"
#include "server/store_sqlite_commits.h"
#include "server/store_sqlite_connection.h"
#include "server/store_writes.h"

namespace {

constexpr std::size_t kMaxIdleConnections = 16;

// Counts a result ($1 threads, $2 tag or null, $3 processor_model, $4
// index_value) $5 more (or less) under each of its scopes.
const SqlText& changeCountsStatement() {
  static const SqlText statement{
      "change_counts",
      "WITH counted (threads, tag, processor_model, index_value, delta) AS (VALUES ($1, $2, $3, $4, $5)), " +
          countScopesSql() + " " + changeCountsSql()};
  return statement;
}

// The counts at index $4 of model $1 under the scopes of a result of $2
// threads and tag $3 (or null), each with the model's line there, if any:
// as scopeChangeFromRow reads them. Each scope a whole key, so that
// SQLite looks up four keys rather than scans.
const SqlText& readChangesStatement() {
  static const SqlText statement{
      "read_changes",
      "SELECT c.threads, c.every_tag, c.tag, c.results, l.results, l.median_index, l.below_median, l.at_median,"
      " l.best_index FROM index_counts c LEFT JOIN processor_lines l ON l.threads = c.threads"
      " AND l.every_tag = c.every_tag AND l.tag = c.tag AND l.processor_model = c.processor_model"
      " WHERE (c.threads = $2 AND c.every_tag = 0 AND c.tag = $3 AND c.processor_model = $1 AND c.index_value = $4)"
      " OR (c.threads = 0 AND c.every_tag = 0 AND c.tag = $3 AND c.processor_model = $1 AND c.index_value = $4)"
      " OR (c.threads = $2 AND c.every_tag = 1 AND c.tag = '' AND c.processor_model = $1 AND c.index_value = $4)"
      " OR (c.threads = 0 AND c.every_tag = 1 AND c.tag = '' AND c.processor_model = $1 AND c.index_value = $4)"};
  return statement;
}

// One write of a group (store_sqlite_commits.h): the result and its
// counts and lines at once, as the group's writes take turns. Nothing
// needs a row lock, and a line that is not there yet is simply written.
class SqliteWrite final : public LineWriter {
 public:
  explicit SqliteWrite(SqliteConnection& connection) : connection_(connection) {}

  // Whether the group keeps this write's changes.
  bool kept() const { return kept_; }

  StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) {
    {
      StatementUse insert(connection_.statement(insertResultStatement()));
      insert.bindAll(insertResultParameters(result, receivedAt));
      insert.run();
    }
    if (connection_.database().getChanges() == 0) return PutOutcome::alreadyStored;
    const Status counted = count({result.threads, result.tag, result.processorModel, result.index}, 1);
    if (!counted.ok()) return counted;
    return PutOutcome::stored;
  }

  StatusOr<bool> remove(const std::string& resultId) {
    CountedResult removed;
    {
      StatementUse remove(connection_.statement(deleteResultStatement()));
      remove.bindAll({resultId});
      if (!remove.step()) return false;
      removed = countedResultFromRow(remove);
      remove.run();
    }
    if (Status counted = count(removed, -1); !counted.ok()) return counted;
    return true;
  }

  std::optional<IndexCount> nearestIndex(const CountScope& scope, const std::string& processorModel,
                                         std::int32_t index, bool above) override {
    StatementUse find(connection_.statement(nearestIndexStatement(above)));
    find.bindAll(nearestIndexParameters(scope, processorModel, index));
    if (!find.step()) return std::nullopt;
    return indexCountFromRow(find);
  }

  void writeLines(const std::string& processorModel, const std::vector<ScopeLine>& lines) override {
    StatementUse write(connection_.statement(writeLinesStatement(lines.size())));
    write.bindAll(writeLinesParameters(processorModel, lines));
    write.run();
  }

 private:
  // Changes the result's counts by `delta`, reads them with its model's
  // lines and brings the lines along; the group keeps it all.
  Status count(const CountedResult& result, int delta) {
    {
      StatementUse change(connection_.statement(changeCountsStatement()));
      change.bindAll({std::int64_t{result.threads}, SqlValue::optionalText(result.tag), result.processorModel,
                      std::int64_t{result.index}, std::int64_t{delta}});
      change.run();
    }
    std::vector<ScopeChange> changes;
    {
      StatementUse read(connection_.statement(readChangesStatement()));
      read.bindAll({result.processorModel, std::int64_t{result.threads}, SqlValue::optionalText(result.tag),
                    std::int64_t{result.index}});
      while (read.step()) changes.push_back(scopeChangeFromRow(read));
    }
    const Status updated = updateLines(*this, result, delta, changes);
    kept_ = updated.ok();
    return updated;
  }

  SqliteConnection& connection_;
  bool kept_ = false;
};

// The version of the schema in the file (0 when it has none); `path`
// names it in a failure.
StatusOr<long long> readSchemaVersion(SQLite::Database& database, const std::string& path) {
  if (!database.tableExists("schema_version")) return 0LL;
  SQLite::Statement select(database, std::string(kSelectSchemaVersion));
  std::vector<long long> versions;
  while (select.executeStep()) versions.push_back(select.getColumn(0).getInt64());
  return oneSchemaVersion(versions, path);
}

// Creates or migrates the schema, in one write transaction, after making
// sure, before anything is written, that it is not newer than ours.
Status prepareSchema(SqliteConnection& connection, const std::string& path) {
  SQLite::Database& database = connection.database();
  if (Status checked = checkSchemaVersion(readSchemaVersion(database, path)); !checked.ok()) return checked;
  // Readers never wait for the writer, nor the writer for them; the mode
  // stays with the file.
  if (database.execAndGet("PRAGMA journal_mode = WAL").getString() != "wal") {
    return Status::failure("the database " + path + " cannot keep a write-ahead log");
  }
  SqliteTransaction transaction(connection);
  // Read again: another process may have migrated it meanwhile.
  const Status migrated = migrateSchema(SqlDialect::sqlite, readSchemaVersion(database, path),
                                        [&](const std::string& statement) { database.exec(statement); });
  if (migrated.ok()) transaction.commit();
  return migrated;
}

class SqliteResultStore final : public ResultStore {
 public:
  SqliteResultStore(std::string path, std::string file)
      : path_(std::move(path)),
        file_(std::move(file)),
        pool_(kMaxIdleConnections),
        writes_(pool_, [this] { return connect(); }) {}

  StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) override {
    if (Status storable = checkStorable(result, receivedAt); !storable.ok()) return storable;
    return write<PutOutcome>([&](SqliteWrite& transaction) { return transaction.put(result, receivedAt); });
  }

  StatusOr<std::optional<StoredResult>> get(const std::string& resultId) override {
    return read([&](SqliteConnection& connection) -> std::optional<StoredResult> {
      StatementUse select(connection.statement(selectResultStatement()));
      select.bindAll({resultId});
      if (!select.step()) return std::nullopt;
      return storedResultFromRow(select);
    });
  }

  StatusOr<ResultPage> list(const ResultPageQuery& query) override {
    if (Status checked = checkResultPageQuery(query); !checked.ok()) return checked;
    return read([&](SqliteConnection& connection) {
      const SqlQuery sql = resultPageQuery(query, pageStart(query));
      StatementUse select(connection.statement(*sql.statement));
      select.bindAll(sql.parameters);
      ResultPage page;
      std::int64_t lastOrder = 0;
      while (select.step()) {
        if (page.results.size() == static_cast<std::size_t>(query.limit)) {
          page.nextCursor = encodePageCursor(lastOrder);
          break;
        }
        page.results.push_back(storedResultFromRow(select));
        lastOrder = select.integer(kReceivedOrderColumn);
      }
      return page;
    });
  }

  StatusOr<std::vector<ProcessorSummary>> processors(const ResultFilter& filter) override {
    return read([&](SqliteConnection& connection) {
      const SqlQuery sql = processorLinesQuery(filter);
      StatementUse select(connection.statement(*sql.statement));
      select.bindAll(sql.parameters);
      std::vector<ProcessorSummary> lines;
      while (select.step()) lines.push_back(processorSummaryFromRow(select));
      rankProcessors(lines);
      return lines;
    });
  }

  StatusOr<bool> remove(const std::string& resultId) override {
    return write<bool>([&](SqliteWrite& transaction) { return transaction.remove(resultId); });
  }

  Status ping() override {
    StatusOr<bool> answered = read([&](SqliteConnection& connection) {
      StatementUse select(connection.statement(pingStatement()));
      return select.step();
    });
    return answered.ok() ? Status::success() : answered.status();
  }

 private:
  static std::int64_t pageStart(const ResultPageQuery& query) {
    return query.cursor ? decodePageCursor(*query.cursor).value() : std::numeric_limits<std::int64_t>::max();
  }

  // Runs `work` on a connection of the pool; a failure of the database
  // becomes a Status naming the file, and the connection is closed (it may
  // be in any state).
  template <class Work>
  auto read(Work&& work) -> PooledCallResult<Work, SqliteConnection> {
    std::unique_ptr<SqliteConnection> connection = pool_.take();
    try {
      if (!connection) connection = connect();
      auto value = work(*connection);
      pool_.giveBack(std::move(connection));
      return value;
    } catch (const std::exception& error) {
      return Status::failure("the database " + path_ + " failed: " + error.what());
    }
  }

  // Runs `work` as one write of the next group of writes, and gives its
  // value once the group committed.
  template <class T, class Work>
  StatusOr<T> write(Work&& work) {
    StatusOr<T> value = Status::failure("the write did not run");
    const Status committed = writes_.run([&](SqliteConnection& connection) {
      SqliteWrite transaction(connection);
      value = work(transaction);
      return transaction.kept();
    });
    if (!committed.ok()) return Status::failure("the database " + path_ + " failed: " + committed.message());
    return value;
  }

  // A new connection to the file: it exists, so it is not created again
  // (a file deleted under the server stays a failure).
  std::unique_ptr<SqliteConnection> connect() const {
    return std::make_unique<SqliteConnection>(file_, SQLite::OPEN_READWRITE);
  }

  const std::string path_;  // as the URL gave it, for messages
  const std::string file_;  // absolute: the working folder may change
  ConnectionPool<SqliteConnection> pool_;
  SqliteGroupCommit writes_;
};

}  // namespace

StatusOr<std::unique_ptr<ResultStore>> openSqliteStore(const std::string& path) {
  if (path.empty() || path == ":memory:") {
    return Status::failure("sqlite: needs the path of a database file, as in sqlite:vorlandine-results.sqlite");
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(path, error);
  if (error) return Status::failure("cannot open the database " + path + ": " + error.message());
  try {
    SqliteConnection connection(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (Status prepared = prepareSchema(connection, path); !prepared.ok()) return prepared;
  } catch (const std::exception& failure) {
    return Status::failure("cannot open the database " + path + ": " + failure.what());
  }
  return std::unique_ptr<ResultStore>(std::make_unique<SqliteResultStore>(path, file.string()));
}
