#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <pqxx/pqxx>

#include <limits>
#include <set>
#include <utility>

#include "server/store_messages.h"
#include "server/store_page.h"
#include "server/store_pool.h"
#include "server/store_ranking.h"
#include "server/store_schema.h"
#include "server/store_sql.h"

namespace {

constexpr std::string_view kConnectTimeout = "connect_timeout=2";
constexpr std::size_t kMaxIdleConnections = 32;
// The advisory lock that one migration at a time holds ("VORLAND").
constexpr std::string_view kTakeMigrationLock = "SELECT pg_advisory_xact_lock(24307786394537540)";
// How often a call is tried: again after PostgreSQL rolled it back (a
// deadlock between writers of the same counts), or after it found its
// connection broken.
constexpr int kWriteAttempts = 3;

// The statements of this store alone, made on first use.
// A put in one statement, so in one round trip and one transaction: the
// insert's RETURNING is what the counts count; nothing when the id was
// there already.
const SqlText& putResultStatement() {
  static const SqlText statement{"put_result", "WITH counted AS (" + std::string(kInsertResult) + " RETURNING " +
                                                   std::string(kCountedColumns) + "), " +
                                                   std::string(kCountScopes) + " " + applyCounts("1")};
  return statement;
}
// The number of results removed (0 or 1), their counts taken back.
const SqlText& removeResultStatement() {
  static const SqlText statement{"remove_result", "WITH counted AS (" + std::string(kDeleteResult) + "), " +
                                                      std::string(kCountScopes) + ", changed AS (" +
                                                      applyCounts("-1") + ") SELECT count(*) FROM counted"};
  return statement;
}
const SqlText& pingStatement() {
  static const SqlText statement{"ping", std::string(kPing)};
  return statement;
}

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

std::vector<std::string> parameterTexts(const std::vector<SqlValue>& values) {
  std::vector<std::string> texts;
  for (const SqlValue& value : values) {
    const auto* number = std::get_if<std::int64_t>(&value);
    texts.push_back(number ? std::to_string(*number) : std::get<std::string>(value));
  }
  return texts;
}

pqxx::result execute(PostgresConnection& connection, const SqlQuery& query) {
  pqxx::nontransaction transaction(connection.connection());
  const std::vector<std::string> parameters = parameterTexts(query.parameters);
  return transaction.exec_prepared(connection.prepared(*query.statement),
                                   pqxx::prepare::make_dynamic_params(parameters));
}

// The schema's version; 0 when the database has none.
StatusOr<long long> readSchemaVersion(pqxx::transaction_base& transaction) {
  if (!transaction.exec1("SELECT to_regclass('schema_version') IS NOT NULL")[0].as<bool>()) return 0LL;
  const pqxx::result versions = transaction.exec(std::string(kSelectSchemaVersion));
  if (versions.size() != 1 || versions[0][0].as<long long>() < 1) {
    return Status::failure("the database's schema_version table is damaged: it must hold one version");
  }
  return versions[0][0].as<long long>();
}

// Creates or migrates the schema in one transaction, after making sure,
// before anything is written, that it is not newer than ours.
Status prepareSchema(pqxx::connection& connection) {
  pqxx::work transaction(connection);
  transaction.exec(std::string(kTakeMigrationLock));
  const Status migrated = migrateSchema(SqlDialect::postgresql, readSchemaVersion(transaction),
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
    return run([&](PostgresConnection& connection) {
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::result counted = transaction.exec_prepared(
          connection.prepared(putResultStatement()), result.resultId, receivedAt, result.createdAt,
          result.processorModel, result.processorCount, result.threads, result.runs, result.index,
          result.tag ? result.tag->c_str() : nullptr, result.programVersion, result.platform, result.document);
      return counted.affected_rows() > 0 ? PutOutcome::stored : PutOutcome::alreadyStored;
    });
  }

  StatusOr<std::optional<StoredResult>> get(const std::string& resultId) override {
    return run([&](PostgresConnection& connection) -> std::optional<StoredResult> {
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::result rows = transaction.exec_prepared(connection.prepared(selectResultStatement()), resultId);
      if (rows.empty()) return std::nullopt;
      return storedResultFromRow(PostgresRow(rows[0]));
    });
  }

  StatusOr<ResultPage> list(const ResultPageQuery& query) override {
    if (Status checked = checkResultPageQuery(query); !checked.ok()) return checked;
    const std::int64_t before =
        query.cursor ? decodePageCursor(*query.cursor).value() : std::numeric_limits<std::int64_t>::max();
    return run([&](PostgresConnection& connection) {
      const pqxx::result rows = execute(connection, resultPageQuery(query, before));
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
    return run([&](PostgresConnection& connection) {
      const pqxx::result rows = execute(connection, indexCountsQuery(filter));
      ProcessorRanking ranking;
      for (const pqxx::row& row : rows) {
        ranking.add(std::string_view(row[0].c_str(), row[0].size()), row[1].as<std::int32_t>(),
                    row[2].as<std::int64_t>());
      }
      return std::move(ranking).ranked();
    });
  }

  StatusOr<bool> remove(const std::string& resultId) override {
    return run([&](PostgresConnection& connection) {
      pqxx::nontransaction transaction(connection.connection());
      const pqxx::row removed = transaction.exec_prepared1(connection.prepared(removeResultStatement()), resultId);
      return removed[0].as<std::int64_t>() > 0;
    });
  }

  Status ping() override {
    StatusOr<bool> answered = run([&](PostgresConnection& connection) {
      pqxx::nontransaction transaction(connection.connection());
      return transaction.exec_prepared(connection.prepared(pingStatement())).size() == 1;
    });
    return answered.ok() ? Status::success() : answered.status();
  }

 private:
  // Runs `work` on a connection of the pool (a new one when none is idle).
  // A connection that broke is closed with every idle one (the database
  // went away, so they broke too), and a call that found its connection
  // broken before it could do anything tries once more on a new one: the
  // first call after the database came back works. Each statement is a
  // transaction of its own, so a second try of a put that did reach the
  // database gives alreadyStored; a write that lost a deadlock is tried
  // again too.
  template <class Work>
  auto run(Work&& work) -> StatusOr<decltype(work(std::declval<PostgresConnection&>()))> {
    bool triedNewConnection = false;
    for (int attempt = 1;; ++attempt) {
      std::unique_ptr<PostgresConnection> connection = pool_.take();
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
        if (reused && !triedNewConnection && attempt < kWriteAttempts) continue;
        return databaseFailure("cannot reach the database", url_, error);
      } catch (const pqxx::transaction_rollback& error) {
        if (connection && connection->connection().is_open()) pool_.giveBack(std::move(connection));
        if (attempt < kWriteAttempts) continue;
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
    if (Status prepared = prepareSchema(connection); !prepared.ok()) return prepared;
  } catch (const pqxx::broken_connection& error) {
    return databaseFailure("cannot reach the database", url, error);
  } catch (const std::exception& error) {
    return databaseFailure("cannot prepare the database", url, error);
  }
  return std::unique_ptr<ResultStore>(std::make_unique<PostgresResultStore>(url, connectUrl));
}
