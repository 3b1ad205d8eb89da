#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <pqxx/pqxx>
#include <sys/socket.h>

#include <cerrno>

#include <limits>
#include <set>
#include <utility>

#include "server/store_messages.h"
#include "server/store_page.h"
#include "server/store_pool.h"
#include "server/store_lines.h"
#include "server/store_schema.h"
#include "server/store_sql.h"
#include "server/store_writes.h"

namespace {

constexpr std::string_view kConnectTimeout = "connect_timeout=2";
constexpr std::size_t kMaxIdleConnections = 32;
// The advisory lock that one migration at a time holds ("VORLAND").
constexpr std::string_view kTakeMigrationLock = "SELECT pg_advisory_xact_lock(24307786394537540)";
// How often a call is tried: again after PostgreSQL rolled it back (a
// deadlock between writers of the same counts), or after it found its
// connection broken.
constexpr int kAttempts = 3;

// Whether libpq reads the URL. Its own message would quote the token it
// could not read, a password perhaps: the caller says why in its own words.
bool libpqReads(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  PQfreemem(error);
  PQconninfoFree(options);
  return options != nullptr;
}

std::string withConnectTimeout(const std::string& url) {
  if (url.find("connect_timeout=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + std::string(kConnectTimeout);
}

// One connection and the statements it has been told of (PostgreSQL
// prepares each on its first use).
class PostgresConnection {
 public:
  explicit PostgresConnection(const std::string& url) : connection_(url) {}

  pqxx::connection& connection() { return connection_; }

  // Whether an idle connection may still be used: its server has not
  // closed it (an outage, a restart) nor sent anything unasked (the
  // message of a server that shuts down). A call on a closed connection
  // would fail where a new one works, and libpqxx 6.4 loses the result
  // of that failure (its memory) on the way.
  bool usable() const {
    const int socket = connection_.sock();
    if (socket < 0) return false;
    char byte;
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

  // The statement's name, prepared on this connection.
  const std::string& prepared(const SqlText& statement) {
    if (prepared_.insert(statement.name).second) connection_.prepare(statement.name, statement.text);
    return statement.name;
  }

 private:
  pqxx::connection connection_;
  std::set<std::string> prepared_;
};

// A row as storedResultFromRow reads it.
class PostgresRow {
 public:
  explicit PostgresRow(const pqxx::row& row) : row_(row) {}
  std::string text(int column) const { return std::string(row_[column].c_str(), row_[column].size()); }
  std::int64_t integer(int column) const { return row_[column].as<std::int64_t>(); }
  bool isNull(int column) const { return row_[column].is_null(); }

 private:
  pqxx::row row_;  // holds its result
};

// A statement's parameters as libpq takes them: texts, or null.
class PostgresParameters {
 public:
  explicit PostgresParameters(const std::vector<SqlValue>& values) {
    texts_.reserve(values.size());
    for (const SqlValue& value : values) {
      texts_.push_back(value.kind == SqlValue::Kind::integer ? std::to_string(value.integer) : value.text);
    }
    for (std::size_t at = 0; at < values.size(); ++at) {
      pointers_.push_back(values[at].kind == SqlValue::Kind::null ? nullptr : texts_[at].c_str());
    }
  }
  auto dynamic() const { return pqxx::prepare::make_dynamic_params(pointers_); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

pqxx::result execute(pqxx::transaction_base& transaction, PostgresConnection& connection, const SqlText& statement,
                     const std::vector<SqlValue>& values) {
  const PostgresParameters parameters(values);
  return transaction.exec_prepared(connection.prepared(statement), parameters.dynamic());
}

// A query of the board, planned for its parameters each time (a statement
// of libpq's own, unnamed, its parameters bound all the same): a plan made
// once for any tag and thread count would pass over every result to find
// a page of a rare combination.
pqxx::result freshlyPlanned(pqxx::transaction_base& transaction, const SqlQuery& sql) {
  const PostgresParameters parameters(sql.parameters);
  return transaction.exec_params(sql.statement->text, parameters.dynamic());
}

// Files a result, durably, with its change to be counted: the change's
// order; nothing when a result of its id was there. No row that another
// write needs is locked, so concurrent writes commit together.
const SqlText& fileResultStatement() {
  static const SqlText statement{
      "file_result", "WITH filed AS (" + insertResultStatement().text +
                         " RETURNING threads, tag, processor_model, index_value)"
                         " INSERT INTO count_changes (threads, tag, processor_model, index_value, delta)"
                         " SELECT threads, tag, processor_model, index_value, 1 FROM filed RETURNING change_order"};
  return statement;
}

// Removes a result, durably, with its change to be counted: as
// fileResultStatement.
const SqlText& unfileResultStatement() {
  static const SqlText statement{
      "unfile_result", "WITH removed AS (" + deleteResultStatement().text +
                           ") INSERT INTO count_changes (threads, tag, processor_model, index_value, delta)"
                           " SELECT threads, tag, processor_model, index_value, -1 FROM removed RETURNING change_order"};
  return statement;
}

// Counts the change of order $1 in one statement (one round trip): takes
// it out of count_changes (the relation "counted": threads, tag,
// processor_model, index_value, delta), changes its counts, and makes its
// model's missing lines and locks them all until the transaction ends (the
// update that changes nothing takes the row lock and reads the line as the
// last writer of the model left it). Rows: counted, then as
// scopeChangeFromRow reads them from column 5; none when the change was
// counted already.
const SqlText& countChangeStatement() {
  static const SqlText statement{
      "count_change",
      "WITH counted AS (DELETE FROM count_changes WHERE change_order = $1"
      " RETURNING threads, tag, processor_model, index_value, delta), " +
          countScopesSql() + ", counts AS (" + changeCountsSql() +
          "), lines AS (INSERT INTO processor_lines (threads, every_tag, tag, processor_model, results, median_index,"
          " below_median, at_median, best_index) SELECT threads, every_tag, tag, processor_model, 0, 0, 0, 0, 0"
          " FROM scope ON CONFLICT (threads, every_tag, tag, processor_model) DO UPDATE SET"
          " results = processor_lines.results"
          " RETURNING threads, every_tag, tag, results, median_index, below_median, at_median, best_index)"
          " SELECT counted.threads, counted.tag, counted.processor_model, counted.index_value, counted.delta,"
          " lines.threads, lines.every_tag, lines.tag, counts.results, lines.results, lines.median_index,"
          " lines.below_median, lines.at_median, lines.best_index FROM lines JOIN counts"
          " ON lines.threads = counts.threads AND lines.every_tag = counts.every_tag AND lines.tag = counts.tag"
          " CROSS JOIN counted"};
  return statement;
}

// The changes that no one has counted yet: results filed by a process
// that stopped before it counted them, or being counted right now. The
// ones filed after this statement began are left to their writers.
const SqlText& uncountedChangesStatement() {
  static const SqlText statement{"uncounted_changes",
                                 "SELECT change_order FROM count_changes ORDER BY change_order"};
  return statement;
}

// The lines of a change being counted, in its transaction.
class PostgresLines final : public LineWriter {
 public:
  PostgresLines(pqxx::work& work, PostgresConnection& connection) : work_(work), connection_(connection) {}

  std::optional<IndexCount> nearestIndex(const CountScope& scope, const std::string& processorModel,
                                         std::int32_t index, bool above) override {
    const pqxx::result found = execute(work_, connection_, nearestIndexStatement(above),
                                       nearestIndexParameters(scope, processorModel, index));
    if (found.empty()) return std::nullopt;
    return indexCountFromRow(PostgresRow(found[0]));
  }

  void writeLines(const std::string& processorModel, const std::vector<ScopeLine>& lines) override {
    execute(work_, connection_, writeLinesStatement(lines.size()), writeLinesParameters(processorModel, lines));
  }

 private:
  pqxx::work& work_;
  PostgresConnection& connection_;
};

// Counts one change, in a transaction that does not wait for the disk: a
// crash may lose the counting, never the change, which stays to be
// counted again. Whether it counted it (false: counted already).
StatusOr<bool> countChange(PostgresConnection& connection, std::int64_t changeOrder) {
  pqxx::work work(connection.connection());
  work.exec("SET LOCAL synchronous_commit TO OFF");
  const pqxx::result rows = execute(work, connection, countChangeStatement(), {changeOrder});
  if (rows.empty()) return false;
  const PostgresRow first(rows[0]);
  const CountedResult counted = countedResultFromRow(first);
  std::vector<ScopeChange> changes;
  for (const pqxx::row& row : rows) changes.push_back(scopeChangeFromRow(PostgresRow(row), 5));
  PostgresLines lines(work, connection);
  if (Status updated = updateLines(lines, counted, static_cast<int>(first.integer(4)), changes); !updated.ok()) {
    return updated;
  }
  work.commit();
  return true;
}

// The schema's version (0 when the database has none); `url` names the
// database in a failure.
StatusOr<long long> readSchemaVersion(pqxx::transaction_base& transaction, const std::string& url) {
  if (!transaction.exec1("SELECT to_regclass('schema_version') IS NOT NULL")[0].as<bool>()) return 0LL;
  std::vector<long long> versions;
  for (const pqxx::row& row : transaction.exec(std::string(kSelectSchemaVersion))) {
    versions.push_back(row[0].as<long long>());
  }
  return oneSchemaVersion(versions, maskedDatabaseUrl(url));
}

// Creates or migrates the schema in one transaction, after making sure,
// before anything is written, that it is not newer than ours.
Status prepareSchema(pqxx::connection& connection, const std::string& url) {
  pqxx::work transaction(connection);
  transaction.exec(std::string(kTakeMigrationLock));
  const Status migrated = migrateSchema(SqlDialect::postgresql, readSchemaVersion(transaction, url),
                                        [&](const std::string& statement) { transaction.exec(statement); });
  if (migrated.ok()) {
    transaction.commit();
  } else {
    transaction.abort();
  }
  return migrated;
}

// A failure of the database at `url`, in one line and without its
// password.
Status databaseFailure(std::string_view what, const std::string& url, const std::exception& error) {
  return Status::failure(std::string(what) + " " + maskedDatabaseUrl(url) + ": " +
                         withoutPasswords(firstLine(error.what()), url));
}

class PostgresResultStore final : public ResultStore {
 public:
  PostgresResultStore(std::string url, std::string connectUrl)
      : url_(std::move(url)), connectUrl_(std::move(connectUrl)), pool_(kMaxIdleConnections) {}

  StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) override {
    if (Status storable = checkStorable(result, receivedAt); !storable.ok()) return storable;
    const StatusOr<std::optional<std::int64_t>> change =
        recordChange(fileResultStatement(), insertResultParameters(result, receivedAt));
    if (!change.ok()) return change.status();
    if (!change.value()) return PutOutcome::alreadyStored;
    count(*change.value());
    return PutOutcome::stored;
  }

  StatusOr<std::optional<StoredResult>> get(const std::string& resultId) override {
    return run([&](PostgresConnection& connection) -> std::optional<StoredResult> {
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::result rows = execute(transaction, connection, selectResultStatement(), {resultId});
      if (rows.empty()) return std::nullopt;
      return storedResultFromRow(PostgresRow(rows[0]));
    });
  }

  StatusOr<ResultPage> list(const ResultPageQuery& query) override {
    if (Status checked = checkResultPageQuery(query); !checked.ok()) return checked;
    const std::int64_t before =
        query.cursor ? decodePageCursor(*query.cursor).value() : std::numeric_limits<std::int64_t>::max();
    return run([&](PostgresConnection& connection) {
      const SqlQuery sql = resultPageQuery(query, before);
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::result rows = freshlyPlanned(transaction, sql);
      ResultPage page;
      for (const pqxx::row& row : rows) {
        if (page.results.size() == static_cast<std::size_t>(query.limit)) {
          page.nextCursor = encodePageCursor(PostgresRow(rows[query.limit - 1]).integer(kReceivedOrderColumn));
          break;
        }
        page.results.push_back(storedResultFromRow(PostgresRow(row)));
      }
      return page;
    });
  }

  StatusOr<std::vector<ProcessorSummary>> processors(const ResultFilter& filter) override {
    if (Status counted = countUncountedChanges(); !counted.ok()) return counted;
    return run([&](PostgresConnection& connection) {
      const SqlQuery sql = processorLinesQuery(filter);
      pqxx::nontransaction transaction(connection.connection());
      std::vector<ProcessorSummary> lines;
      for (const pqxx::row& row : freshlyPlanned(transaction, sql)) {
        lines.push_back(processorSummaryFromRow(PostgresRow(row)));
      }
      rankProcessors(lines);
      return lines;
    });
  }

  StatusOr<bool> remove(const std::string& resultId) override {
    const StatusOr<std::optional<std::int64_t>> change = recordChange(unfileResultStatement(), {resultId});
    if (!change.ok()) return change.status();
    if (!change.value()) return false;
    count(*change.value());
    return true;
  }

  Status ping() override {
    StatusOr<bool> answered = run([&](PostgresConnection& connection) {
      pqxx::nontransaction transaction(connection.connection());
      return execute(transaction, connection, pingStatement(), {}).size() == 1;
    });
    return answered.ok() ? Status::success() : answered.status();
  }

 private:
  // Files or removes a result with its change, durably: the change's
  // order, or nothing when the statement changed nothing.
  StatusOr<std::optional<std::int64_t>> recordChange(const SqlText& statement, const std::vector<SqlValue>& values) {
    return run([&](PostgresConnection& connection) -> std::optional<std::int64_t> {
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::result rows = execute(transaction, connection, statement, values);
      if (rows.empty()) return std::nullopt;
      return rows[0][0].as<std::int64_t>();
    });
  }

  // Counts a change that this store just recorded. The write is done
  // whatever becomes of that: a change left uncounted (the database went
  // away) is counted before the lines are next read.
  void count(std::int64_t changeOrder) {
    (void)run([&](PostgresConnection& connection) { return countChange(connection, changeOrder); });
  }

  // Counts every change recorded and not counted yet, so that the lines
  // hold every result filed before this call.
  Status countUncountedChanges() {
    const StatusOr<std::vector<std::int64_t>> uncounted = run([&](PostgresConnection& connection) {
      pqxx::nontransaction transaction(connection.connection());
      std::vector<std::int64_t> orders;
      for (const pqxx::row& row : execute(transaction, connection, uncountedChangesStatement(), {})) {
        orders.push_back(row[0].as<std::int64_t>());
      }
      return orders;
    });
    if (!uncounted.ok()) return uncounted.status();
    for (const std::int64_t changeOrder : uncounted.value()) {
      const StatusOr<bool> counted = run([&](PostgresConnection& connection) {
        return countChange(connection, changeOrder);
      });
      if (!counted.ok()) return counted.status();
    }
    return Status::success();
  }

  // Runs `work` on a connection of the pool (a new one when none is idle).
  // A connection that broke is closed with every idle one (the database
  // went away, so they broke too), and a call that found its connection
  // broken tries once more on a new one: the first call after the database
  // came back works. A put is one statement, so a second try of one that
  // did reach the database gives alreadyStored. Counting that lost a
  // deadlock to another is tried again too.
  template <class Work>
  auto run(Work&& work) -> PooledCallResult<Work, PostgresConnection> {
    bool triedNewConnection = false;
    for (int attempt = 1;; ++attempt) {
      std::unique_ptr<PostgresConnection> connection = pool_.take();
      if (connection && !connection->usable()) {
        // The database went away since: so did every idle connection.
        connection.reset();
        pool_.clear();
      }
      const bool reused = connection != nullptr;
      try {
        if (!connection) {
          triedNewConnection = true;
          connection = std::make_unique<PostgresConnection>(connectUrl_);
        }
        auto value = work(*connection);
        pool_.giveBack(std::move(connection));
        return value;
      } catch (const pqxx::broken_connection& error) {
        pool_.clear();
        if (reused && !triedNewConnection && attempt < kAttempts) continue;
        return databaseFailure("cannot reach the database", url_, error);
      } catch (const pqxx::transaction_rollback& error) {
        if (connection && connection->connection().is_open()) pool_.giveBack(std::move(connection));
        if (attempt < kAttempts) continue;
        return databaseFailure("a call failed on the database", url_, error);
      } catch (const std::exception& error) {
        // A statement that failed leaves its connection as it was, unless
        // the connection went with it.
        if (connection && connection->connection().is_open()) {
          pool_.giveBack(std::move(connection));
        } else {
          pool_.clear();
        }
        return databaseFailure("a call failed on the database", url_, error);
      }
    }
  }

  const std::string url_;         // as given, for messages (masked)
  const std::string connectUrl_;  // with the connect timeout
  ConnectionPool<PostgresConnection> pool_;
};

}  // namespace

StatusOr<std::unique_ptr<ResultStore>> openPostgresStore(const std::string& url) {
  if (!libpqReads(url)) {
    return Status::failure("the database URL " + maskedDatabaseUrl(url) + " is not one that libpq reads");
  }
  const std::string connectUrl = withConnectTimeout(url);
  try {
    pqxx::connection connection(connectUrl);
    if (Status prepared = prepareSchema(connection, url); !prepared.ok()) return prepared;
  } catch (const pqxx::broken_connection& error) {
    return databaseFailure("cannot reach the database", url, error);
  } catch (const std::exception& error) {
    return databaseFailure("cannot prepare the database", url, error);
  }
  return std::unique_ptr<ResultStore>(std::make_unique<PostgresResultStore>(url, connectUrl));
}
