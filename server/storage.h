#pragma once

// Where the board keeps its results: one interface, two databases (SQLite,
// the embedded default, and PostgreSQL for fleets), the same schema in both:
// each document kept whole, as it was received, beside the columns the
// board's queries need. Every statement is a prepared one. A store holds no
// state of its own between calls beyond its connection, so several server
// processes can share one PostgreSQL database.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/status.h"

// A checked result as the board files it: the document's own text and the
// figures that the board's queries select and sort by.
struct IndexedResult {
  std::string resultId;        // 32 lower-case hexadecimal digits
  std::string createdAt;       // "2026-12-13T12:45:40Z", as the document says
  std::string processorModel;  // machine.processor_model
  std::string processorCount;  // machine.number_of_processors, as published
  int threads = 1;             // threads.count, 1 for a single-thread result
  int runs = 0;                // how many runs the document holds
  std::int32_t index = 0;      // summary.index: the result's median index
  std::optional<std::string> tag;
  std::string programVersion;  // program.version
  std::string platform;        // program.build.platform
  std::string document;        // the document's text, exactly as received
};

// A stored result: the document as received and when the board took it.
struct StoredResult {
  IndexedResult result;
  std::string receivedAt;  // "2026-12-13T12:45:40Z", the board's clock
};

// What the result lists select: every member set narrows the list.
struct ResultFilter {
  std::optional<std::string> processorModel;
  std::optional<std::string> tag;
  std::optional<int> threads;
};

// The most results one page holds.
inline constexpr int kMaxResultPageLimit = 500;

// One page of results, newest first: `limit` rows after the cursor.
struct ResultPageQuery {
  ResultFilter filter;
  int limit = 50;                     // 1 to kMaxResultPageLimit
  std::optional<std::string> cursor;  // a nextCursor handed out before
};

// Whether list() takes this query: a limit of 1 to kMaxResultPageLimit and
// no cursor or one that a store hands out (an opaque text; a cursor stays
// good while results arrive and across server processes). list() fails
// for exactly these queries before it asks the database, so a caller that
// checks first can tell a bad request from a database that fails.
Status checkResultPageQuery(const ResultPageQuery& query);

struct ResultPage {
  std::vector<StoredResult> results;     // newest received first
  std::optional<std::string> nextCursor;  // empty on the last page
};

// One processor model's line on the board, over the results the filter
// selects.
struct ProcessorSummary {
  std::string processorModel;
  std::int64_t results = 0;
  // The median of the results' indexes: with an even count, the lower of
  // the two middle ones, so that it is always an index a result reached.
  std::int32_t medianIndex = 0;
  std::int32_t bestIndex = 0;
};

// Whether put() takes this result: a thread count of at least 1 and no NUL
// character in any text (PostgreSQL keeps none, though a JSON string may
// spell one "\u0000"). put() fails for exactly these results before it
// asks the database, so a caller that checks first can tell a bad request
// from a database that fails. The failure names the document's field.
Status checkStorableResult(const IndexedResult& result);

// How a put went.
enum class PutOutcome {
  stored,         // new: committed durably before put returns
  alreadyStored,  // a result with this id was there already; nothing changed
};

// Every method may be called from many threads at once. A failure is a
// database that fails or cannot be reached (the board answers 503), except
// where a method says otherwise; a store reconnects by itself once the
// database is back.
class ResultStore {
 public:
  virtual ~ResultStore() = default;

  // Files a result, durably (the commit has reached the disk) before it
  // returns `stored`. The same result_id again stores nothing and gives
  // `alreadyStored`, also when two processes put it at once. Fails for
  // what checkStorableResult refuses (and a receivedAt holding a NUL). A
  // failure stores nothing, with one exception: when the database goes
  // away during the call, the result may be stored all the same (a retry
  // then gives `alreadyStored`).
  virtual StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) = 0;

  // The result with this whole id; empty when there is none.
  virtual StatusOr<std::optional<StoredResult>> get(const std::string& resultId) = 0;

  // A page of results, newest received first. A cursor that this store did
  // not hand out is a failure, not an empty page; so is any query that
  // checkResultPageQuery refuses. Results that arrive while a client pages
  // come before its cursor: they never shift its next pages.
  virtual StatusOr<ResultPage> list(const ResultPageQuery& query) = 0;

  // Every processor model among the results the filter selects, the highest
  // median index first (ties: the model's name, in byte order). It reads
  // one row per model, kept up to date as results come and go, never the
  // results themselves: its cost follows the number of models.
  virtual StatusOr<std::vector<ProcessorSummary>> processors(const ResultFilter& filter) = 0;

  // Removes a result; false when there was none.
  virtual StatusOr<bool> remove(const std::string& resultId) = 0;

  // Whether the database answers (a trivial query).
  virtual Status ping() = 0;
};

// Opens the store a URL names, creating the schema or migrating it to this
// program's version: "sqlite:PATH" (a relative PATH from the working
// folder) or "postgresql://..." (also "postgres://...", libpq's URI; a
// connect_timeout of 2 s unless it names one). A database whose schema is
// newer than this program knows is refused, untouched, with a failure that
// says so; so is a URL of any other kind, a path that is no database or
// cannot be opened (the failure names it) and a database that cannot be
// reached. No failure shows a password the URL holds.
StatusOr<std::unique_ptr<ResultStore>> openResultStore(const std::string& url);
