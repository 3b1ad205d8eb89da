#include "server/sqlite_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "server/store_page.h"
#include "server/store_pool.h"
#include "server/store_ranking.h"
#include "server/store_schema.h"
#include "server/store_sql.h"

namespace {

// How long a writer waits for another process's write to end.
constexpr int kBusyTimeoutMilliseconds = 5000;
constexpr std::size_t kMaxIdleConnections = 16;

// One connection with the statements it has prepared.
class SqliteConnection {
 public:
  SqliteConnection(const std::string& file, int flags) : database_(file, flags, kBusyTimeoutMilliseconds) {}

  SQLite::Database& database() { return database_; }

  // The statement, prepared on its first use on this connection, reset
  // and without bindings.
  SQLite::Statement& statement(const SqlText& sql) {
    auto found = statements_.find(sql.name);
    if (found == statements_.end()) {
      found = statements_.emplace(sql.name, std::make_unique<SQLite::Statement>(database_, sql.text)).first;
    }
    return *found->second;
  }

 private:
  SQLite::Database database_;
  std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// A statement in use: reset whatever happens, so that its connection can
// serve the next call (each use binds every parameter anew).
class StatementUse {
 public:
  explicit StatementUse(SQLite::Statement& statement) : statement_(statement) {}
  ~StatementUse() {
    statement_.tryReset();
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  void bind(int parameter, const SqlValue& value) {
    const std::string name = parameterName(parameter);
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      statement_.bind(name, *number);
    } else {
      statement_.bind(name, std::get<std::string>(value));
    }
  }
  void bindAll(const std::vector<SqlValue>& values) {
    for (std::size_t parameter = 0; parameter < values.size(); ++parameter) {
      bind(static_cast<int>(parameter + 1), values[parameter]);
    }
  }
  void bindNull(int parameter) { statement_.bind(parameterName(parameter)); }

  bool step() { return statement_.executeStep(); }
  // Runs a statement that returns no rows.
  void run() {
    while (statement_.executeStep()) {
    }
  }

  // The current row, as storedResultFromRow reads it.
  std::string text(int column) const { return statement_.getColumn(column).getString(); }
  std::int64_t integer(int column) const { return statement_.getColumn(column).getInt64(); }
  bool isNull(int column) const { return statement_.getColumn(column).isNull(); }

 private:
  static std::string parameterName(int parameter) {
    std::string name = std::to_string(parameter);
    name.insert(name.begin(), '$');
    return name;
  }

  SQLite::Statement& statement_;
};

// A write transaction, rolled back unless committed. BEGIN IMMEDIATE takes
// the write lock at once: a read that became a write later could fail
// with SQLITE_BUSY, which no waiting mends.
class WriteTransaction {
 public:
  explicit WriteTransaction(SQLite::Database& database) : database_(database) { database_.exec("BEGIN IMMEDIATE"); }
  ~WriteTransaction() {
    if (!done_) database_.tryExec("ROLLBACK");
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  void commit() {
    database_.exec("COMMIT");
    done_ = true;
  }

 private:
  SQLite::Database& database_;
  bool done_ = false;
};

// The statements of this store alone, made on first use.
const SqlText& insertResultStatement() {
  static const SqlText statement{"insert_result", std::string(kInsertResult)};
  return statement;
}
const SqlText& deleteResultStatement() {
  static const SqlText statement{"delete_result", std::string(kDeleteResult)};
  return statement;
}
const SqlText& pingStatement() {
  static const SqlText statement{"ping", std::string(kPing)};
  return statement;
}
// The counts of one result ($1 threads, $2 tag, $3 model, $4 index) change
// by $5.
const SqlText& changeCountsStatement() {
  static const SqlText statement{"change_counts", "WITH counted (" + std::string(kCountedColumns) +
                                                      ") AS (VALUES ($1, $2, $3, $4)), " +
                                                      std::string(kCountScopes) + " " + applyCounts("$5")};
  return statement;
}

// The version of the schema in the file; 0 when it has none.
StatusOr<long long> readSchemaVersion(SQLite::Database& database) {
  if (!database.tableExists("schema_version")) return 0LL;
  SQLite::Statement select(database, std::string(kSelectSchemaVersion));
  std::vector<long long> versions;
  while (select.executeStep()) versions.push_back(select.getColumn(0).getInt64());
  if (versions.size() != 1 || versions[0] < 1) {
    return Status::failure("the database's schema_version table is damaged: it must hold one version");
  }
  return versions[0];
}

// Creates or migrates the schema, in one write transaction, after making
// sure, before anything is written, that it is not newer than ours.
Status prepareSchema(SQLite::Database& database) {
  if (Status checked = checkSchemaVersion(readSchemaVersion(database)); !checked.ok()) return checked;
  // Readers never wait for the writer, nor the writer for them; the mode
  // stays with the file.
  if (database.execAndGet("PRAGMA journal_mode = WAL").getString() != "wal") {
    return Status::failure("the database cannot keep a write-ahead log");
  }
  WriteTransaction transaction(database);
  // Read again: another process may have migrated it meanwhile.
  const Status migrated = migrateSchema(SqlDialect::sqlite, readSchemaVersion(database),
                                        [&](const std::string& statement) { database.exec(statement); });
  if (migrated.ok()) transaction.commit();
  return migrated;
}

class SqliteResultStore final : public ResultStore {
 public:
  SqliteResultStore(std::string path, std::string file)
      : path_(std::move(path)), file_(std::move(file)), pool_(kMaxIdleConnections) {}

  StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) override {
    if (Status storable = checkStorable(result, receivedAt); !storable.ok()) return storable;
    return write([&](SqliteConnection& connection) {
      WriteTransaction transaction(connection.database());
      {
        StatementUse insert(connection.statement(insertResultStatement()));
        insert.bindAll({result.resultId, receivedAt, result.createdAt, result.processorModel, result.processorCount,
                        std::int64_t{result.threads}, std::int64_t{result.runs}, std::int64_t{result.index}});
        if (result.tag) {
          insert.bind(9, *result.tag);
        } else {
          insert.bindNull(9);
        }
        insert.bind(10, result.programVersion);
        insert.bind(11, result.platform);
        insert.bind(12, result.document);
        insert.run();
      }
      if (connection.database().getChanges() == 0) return PutOutcome::alreadyStored;
      changeCountsOf(connection, result.threads, result.tag, result.processorModel, result.index, 1);
      transaction.commit();
      return PutOutcome::stored;
    });
  }

  StatusOr<std::optional<StoredResult>> get(const std::string& resultId) override {
    return read([&](SqliteConnection& connection) -> std::optional<StoredResult> {
      StatementUse select(connection.statement(selectResultStatement()));
      select.bind(1, resultId);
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
      const SqlQuery sql = indexCountsQuery(filter);
      StatementUse select(connection.statement(*sql.statement));
      select.bindAll(sql.parameters);
      ProcessorRanking ranking;
      while (select.step()) {
        ranking.add(select.text(0), static_cast<std::int32_t>(select.integer(1)), select.integer(2));
      }
      return std::move(ranking).ranked();
    });
  }

  StatusOr<bool> remove(const std::string& resultId) override {
    return write([&](SqliteConnection& connection) {
      WriteTransaction transaction(connection.database());
      int threads = 0;
      std::optional<std::string> tag;
      std::string processorModel;
      std::int32_t index = 0;
      {
        StatementUse remove(connection.statement(deleteResultStatement()));
        remove.bind(1, resultId);
        if (!remove.step()) return false;
        threads = static_cast<int>(remove.integer(0));
        if (!remove.isNull(1)) tag = remove.text(1);
        processorModel = remove.text(2);
        index = static_cast<std::int32_t>(remove.integer(3));
        remove.run();
      }
      changeCountsOf(connection, threads, tag, processorModel, index, -1);
      transaction.commit();
      return true;
    });
  }

  Status ping() override {
    StatusOr<bool> answered = read([&](SqliteConnection& connection) {
      StatementUse select(connection.statement(pingStatement()));
      return select.step();
    });
    return answered.ok() ? Status::success() : answered.status();
  }

 private:
  static void changeCountsOf(SqliteConnection& connection, int threads, const std::optional<std::string>& tag,
                             const std::string& processorModel, std::int32_t index, std::int64_t delta) {
    StatementUse change(connection.statement(changeCountsStatement()));
    change.bind(1, std::int64_t{threads});
    if (tag) {
      change.bind(2, *tag);
    } else {
      change.bindNull(2);
    }
    change.bind(3, processorModel);
    change.bind(4, std::int64_t{index});
    change.bind(5, delta);
    change.run();
  }

  static std::int64_t pageStart(const ResultPageQuery& query) {
    return query.cursor ? decodePageCursor(*query.cursor).value() : std::numeric_limits<std::int64_t>::max();
  }

  // Runs `work` on a connection of the pool; a failure of the database
  // becomes a Status naming the file, and the connection is closed (it may
  // be in any state).
  template <class Work>
  auto read(Work&& work) -> StatusOr<decltype(work(std::declval<SqliteConnection&>()))> {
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

  // As read, one writer of this process at a time: SQLite lets a writer
  // that finds the file locked sleep and try again, which under many
  // threads wastes most of the time asleep. Writers of other processes
  // still take turns through the file's lock (BEGIN IMMEDIATE, waiting up
  // to kBusyTimeoutMilliseconds).
  template <class Work>
  auto write(Work&& work) -> StatusOr<decltype(work(std::declval<SqliteConnection&>()))> {
    std::lock_guard lock(writeMutex_);
    return read(std::forward<Work>(work));
  }

  // A new connection to the file: it exists, so it is not created again
  // (a file deleted under the server stays a failure).
  std::unique_ptr<SqliteConnection> connect() const {
    auto connection = std::make_unique<SqliteConnection>(file_, SQLite::OPEN_READWRITE);
    // A commit returns once it is on the disk.
    connection->database().exec("PRAGMA synchronous = FULL");
    return connection;
  }

  const std::string path_;  // as the URL gave it, for messages
  const std::string file_;  // absolute: the working folder may change
  ConnectionPool<SqliteConnection> pool_;
  std::mutex writeMutex_;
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
    SQLite::Database database(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                              kBusyTimeoutMilliseconds);
    if (Status prepared = prepareSchema(database); !prepared.ok()) {
      return Status::failure(prepared.message());
    }
  } catch (const std::exception& failure) {
    return Status::failure("cannot open the database " + path + ": " + failure.what());
  }
  return std::unique_ptr<ResultStore>(std::make_unique<SqliteResultStore>(path, file.string()));
}
