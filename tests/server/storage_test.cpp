// The storage suite: each test of Storage runs against SQLite and against
// PostgreSQL (when VORLANDINE_TEST_PG_URL names a cluster; ctest's
// server_storage_tests.postgresql starts one); two more look at PostgreSQL
// alone: a change that a stopped process left uncounted, and an outage.

#include "server/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "tests/server/storage_databases.h"

namespace {

const std::string kReceivedAt = "2026-12-13T12:45:40Z";

std::string idOf(int number) {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", number);
  return id;
}

IndexedResult resultOf(int number, const std::string& model, std::int32_t index, int threads = 1,
                       std::optional<std::string> tag = std::nullopt) {
  IndexedResult result;
  result.resultId = idOf(number);
  result.createdAt = "2026-12-13T12:00:00Z";
  result.processorModel = model;
  result.processorCount = "2";
  result.threads = threads;
  result.runs = 3;
  result.index = index;
  result.tag = std::move(tag);
  result.programVersion = "1.0.0";
  result.platform = "linux-x86_64";
  result.document = "{\"result_id\": \"" + result.resultId + "\"}";
  return result;
}

auto fieldsOf(const IndexedResult& result) {
  return std::tie(result.resultId, result.createdAt, result.processorModel, result.processorCount, result.threads,
                  result.runs, result.index, result.tag, result.programVersion, result.platform, result.document);
}

std::vector<std::string> idsOf(const ResultPage& page) {
  std::vector<std::string> ids;
  for (const StoredResult& stored : page.results) ids.push_back(stored.result.resultId);
  return ids;
}

// A processor line as text, for comparisons that show every figure.
std::string lineOf(const ProcessorSummary& line) {
  return line.processorModel + ": " + std::to_string(line.results) + " results, median " +
         std::to_string(line.medianIndex) + ", best " + std::to_string(line.bestIndex);
}

std::vector<std::string> linesOf(const std::vector<ProcessorSummary>& lines) {
  std::vector<std::string> texts;
  for (const ProcessorSummary& line : lines) texts.push_back(lineOf(line));
  return texts;
}

bool selects(const ResultFilter& filter, const IndexedResult& result) {
  return (!filter.processorModel || *filter.processorModel == result.processorModel) &&
         (!filter.tag || filter.tag == result.tag) && (!filter.threads || *filter.threads == result.threads);
}

// The board's lines computed the plain way, from every result.
std::vector<std::string> expectedLines(const std::vector<IndexedResult>& results, const ResultFilter& filter) {
  std::map<std::string, std::vector<std::int32_t>> indexes;
  for (const IndexedResult& result : results) {
    if (selects(filter, result)) indexes[result.processorModel].push_back(result.index);
  }
  std::vector<ProcessorSummary> lines;
  for (auto& [model, values] : indexes) {
    std::sort(values.begin(), values.end());
    lines.push_back({model, static_cast<std::int64_t>(values.size()), values[(values.size() - 1) / 2], values.back()});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const ProcessorSummary& a, const ProcessorSummary& b) {
    return a.medianIndex > b.medianIndex;
  });
  return linesOf(lines);
}

class Storage : public testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::postgresql && !testPostgresUrl()) {
      GTEST_SKIP() << "VORLANDINE_TEST_PG_URL is not set (tests/server/with_postgres.sh sets it)";
    }
    database_.emplace(GetParam());
    store_ = open();
    ASSERT_NE(store_, nullptr);
  }

  // Another store on the same database, as another server process has.
  std::unique_ptr<ResultStore> open() {
    StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(database_->url());
    EXPECT_TRUE(opened.ok()) << opened.message();
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  void put(const IndexedResult& result) {
    const StatusOr<PutOutcome> put = store_->put(result, kReceivedAt);
    ASSERT_TRUE(put.ok()) << put.message();
    EXPECT_EQ(put.value(), PutOutcome::stored) << result.resultId;
  }

  std::vector<std::string> processorLines(const ResultFilter& filter = {}) {
    const StatusOr<std::vector<ProcessorSummary>> lines = store_->processors(filter);
    EXPECT_TRUE(lines.ok()) << lines.message();
    return lines.ok() ? linesOf(lines.value()) : std::vector<std::string>{"failed"};
  }

  // Every id the filter selects, page after page of `limit`.
  std::vector<std::string> allPages(const ResultFilter& filter, int limit) {
    std::vector<std::string> ids;
    ResultPageQuery query{filter, limit, std::nullopt};
    for (int pages = 0; pages < 100; ++pages) {
      const StatusOr<ResultPage> page = store_->list(query);
      EXPECT_TRUE(page.ok()) << page.message();
      if (!page.ok()) break;
      EXPECT_LE(page.value().results.size(), static_cast<std::size_t>(limit));
      for (const std::string& id : idsOf(page.value())) ids.push_back(id);
      if (!page.value().nextCursor) break;
      query.cursor = page.value().nextCursor;
    }
    return ids;
  }

  // What a refused open must leave as it was: the SQLite file's bytes and
  // the folder's names, or PostgreSQL's tables, columns and rows.
  std::string snapshot() {
    std::ostringstream text;
    if (GetParam() == Engine::sqlite) {
      std::ifstream file(database_->file(), std::ios::binary);
      text << file.rdbuf() << "\n";
      for (const auto& entry : std::filesystem::directory_iterator(database_->file().parent_path())) {
        text << entry.path().filename().string() << "\n";
      }
      return text.str();
    }
    for (const std::string query :
         {"SELECT table_name, column_name, data_type FROM information_schema.columns"
          " WHERE table_schema = current_schema() ORDER BY 1, 2",
          "SELECT version FROM schema_version", "SELECT result_id, document FROM results ORDER BY 1",
          "SELECT * FROM index_counts ORDER BY 1, 2, 3, 4, 5"}) {
      for (const auto& row : database_->rows(query)) {
        for (const std::string& field : row) text << field << "|";
        text << "\n";
      }
    }
    return text.str();
  }

  std::optional<TestDatabase> database_;
  std::unique_ptr<ResultStore> store_;
};

TEST_P(Storage, KeepsEveryByteOfEveryColumn) {
  // Quotes, a statement of its own, LIKE's wildcards, a backslash, letters
  // of three scripts, a character beyond the basic plane, blanks and line
  // ends that a trim would take.
  const std::string nasty = "'); DROP TABLE results;-- \"q\" \\ %_ Zürich Ωμέγα 処理器 🚀\t\r\n ";
  IndexedResult result;
  result.resultId = "id " + nasty;
  result.createdAt = "created " + nasty;
  result.processorModel = "model " + nasty;
  result.processorCount = "count " + nasty;
  result.threads = 64;
  result.runs = 1000;
  result.index = -2147483647 - 1;
  result.tag = "tag " + nasty;
  result.programVersion = "version " + nasty;
  result.platform = "platform " + nasty;
  std::string document = "{\n  \"runs\": [";
  while (document.size() < 200'000) document += "\n    {\"note\": \"" + nasty + "\\u00e9\"},";
  result.document = document + "\n  {}]\n}\n\n";
  const std::string receivedAt = "received " + nasty;

  const StatusOr<PutOutcome> put = store_->put(result, receivedAt);
  ASSERT_TRUE(put.ok()) << put.message();
  EXPECT_EQ(put.value(), PutOutcome::stored);

  const StatusOr<std::optional<StoredResult>> got = store_->get(result.resultId);
  ASSERT_TRUE(got.ok()) << got.message();
  ASSERT_TRUE(got.value().has_value());
  EXPECT_EQ(fieldsOf(got.value()->result), fieldsOf(result));
  EXPECT_EQ(got.value()->receivedAt, receivedAt);

  const StatusOr<ResultPage> page = store_->list({{result.processorModel, result.tag, 64}, 10, std::nullopt});
  ASSERT_TRUE(page.ok()) << page.message();
  ASSERT_EQ(page.value().results.size(), 1u);
  EXPECT_EQ(fieldsOf(page.value().results[0].result), fieldsOf(result));
  EXPECT_EQ(processorLines({result.processorModel, result.tag, 64}),
            std::vector<std::string>{result.processorModel + ": 1 results, median -2147483648, best -2147483648"});

  const StatusOr<std::optional<StoredResult>> none = store_->get(idOf(1));
  ASSERT_TRUE(none.ok()) << none.message();
  EXPECT_FALSE(none.value().has_value());
  EXPECT_EQ(database_->rows("SELECT count(*) FROM results"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_P(Storage, TheSameIdAgainStoresNothing) {
  put(resultOf(1, "First", 10));
  IndexedResult again = resultOf(1, "Second", 99, 2, "other");
  again.document = "{\"a\": \"different text\"}";
  const StatusOr<PutOutcome> repeat = store_->put(again, "2027-01-01T00:00:00Z");
  ASSERT_TRUE(repeat.ok()) << repeat.message();
  EXPECT_EQ(repeat.value(), PutOutcome::alreadyStored);

  const StatusOr<std::optional<StoredResult>> got = store_->get(idOf(1));
  ASSERT_TRUE(got.ok() && got.value()) << got.message();
  EXPECT_EQ(fieldsOf(got.value()->result), fieldsOf(resultOf(1, "First", 10)));
  EXPECT_EQ(got.value()->receivedAt, kReceivedAt);
  EXPECT_EQ(processorLines(), std::vector<std::string>{"First: 1 results, median 10, best 10"});
}

TEST_P(Storage, RefusesWhatItCannotKeepAndStoresNothing) {
  IndexedResult noThreads = resultOf(1, "M", 10, 0);
  IndexedResult nulInModel = resultOf(2, std::string("M\0N", 3), 10);
  IndexedResult nulInTag = resultOf(3, "M", 10, 1, std::string("a\0", 2));
  const std::vector<std::pair<IndexedResult, std::string>> cases = {
      {noThreads, "threads.count must be at least 1, not 0"},
      {nulInModel, "machine.processor_model holds a NUL character, which the board cannot keep"},
      {nulInTag, "tag holds a NUL character, which the board cannot keep"},
  };
  for (const auto& [result, message] : cases) {
    EXPECT_EQ(checkStorableResult(result).message(), message);
    const StatusOr<PutOutcome> put = store_->put(result, kReceivedAt);
    EXPECT_FALSE(put.ok());
    EXPECT_EQ(put.message(), message);
  }
  EXPECT_TRUE(allPages({}, 10).empty());
  EXPECT_TRUE(processorLines().empty());
}

TEST_P(Storage, OneIdPutAtOnceFromManyThreadsAndTwoProcessesIsStoredOnce) {
  const std::unique_ptr<ResultStore> otherProcess = open();
  ASSERT_NE(otherProcess, nullptr);
  constexpr int kThreads = 8;
  constexpr int kRounds = 8;
  std::array<std::atomic<int>, kRounds> stored{};
  std::atomic<int> failed{0};
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      ResultStore& store = thread % 2 ? *otherProcess : *store_;
      for (int round = 0; round < kRounds; ++round) {
        start.arrive_and_wait();
        const StatusOr<PutOutcome> put = store.put(resultOf(100 + round, "Raced", 100 + round), kReceivedAt);
        if (!put.ok()) {
          ++failed;
        } else if (put.value() == PutOutcome::stored) {
          ++stored[round];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed, 0);
  for (int round = 0; round < kRounds; ++round) EXPECT_EQ(stored[round], 1) << "round " << round;
  EXPECT_EQ(processorLines(), std::vector<std::string>{"Raced: 8 results, median 103, best 107"});
}

TEST_P(Storage, ManyThreadsFilingAtOnceKeepEveryCount) {
  // Writers of the same counts at once: the same models, thread counts,
  // tags and indexes from every thread.
  constexpr int kThreads = 8;
  constexpr int kEach = 15;
  std::vector<IndexedResult> results;
  for (int number = 0; number < kThreads * kEach; ++number) {
    results.push_back(resultOf(number + 1, "Model " + std::to_string(number % 3), 100 + (number * 37) % 11,
                               1 + number % 2, number % 5 == 0 ? std::nullopt : std::optional<std::string>("a")));
  }
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int number = thread; number < kThreads * kEach; number += kThreads) {
        const StatusOr<PutOutcome> put = store_->put(results[number], kReceivedAt);
        if (!put.ok() || put.value() != PutOutcome::stored) ++failed;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(allPages({}, kMaxResultPageLimit).size(), results.size());
  for (const ResultFilter& filter : std::vector<ResultFilter>{{}, {std::nullopt, "a", std::nullopt}, {std::nullopt, std::nullopt, 2}}) {
    EXPECT_EQ(processorLines(filter), expectedLines(results, filter));
  }
}

TEST_P(Storage, PagesNewestFirstUnderEachFilter) {
  std::vector<IndexedResult> results;
  for (int number = 1; number <= 9; ++number) {
    const std::optional<std::string> tags[] = {std::nullopt, "x", "y"};
    results.push_back(resultOf(number, number % 3 ? "A" : "B", 50, number % 2 ? 1 : 4, tags[number % 3]));
    put(results.back());
  }
  const std::vector<ResultFilter> filters = {
      {}, {"A", std::nullopt, std::nullopt}, {std::nullopt, "x", std::nullopt}, {std::nullopt, std::nullopt, 4},
      {"A", "x", 1}, {"C", std::nullopt, std::nullopt}, {std::nullopt, std::nullopt, 0}};
  for (const ResultFilter& filter : filters) {
    std::vector<std::string> expected;
    for (auto result = results.rbegin(); result != results.rend(); ++result) {
      if (selects(filter, *result)) expected.push_back(result->resultId);
    }
    for (const int limit : {1, 2, 500}) EXPECT_EQ(allPages(filter, limit), expected) << "limit " << limit;
  }
}

TEST_P(Storage, ACursorKeepsItsPlaceWhileResultsArrive) {
  for (int number = 1; number <= 5; ++number) put(resultOf(number, "A", 50));
  const StatusOr<ResultPage> first = store_->list({{}, 2, std::nullopt});
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(idsOf(first.value()), (std::vector<std::string>{idOf(5), idOf(4)}));
  ASSERT_TRUE(first.value().nextCursor);

  put(resultOf(6, "A", 50));
  put(resultOf(7, "A", 50));
  // A result received earlier and removed meanwhile is simply not there.
  ASSERT_TRUE(store_->remove(idOf(2)).ok());
  const StatusOr<ResultPage> second = store_->list({{}, 2, first.value().nextCursor});
  ASSERT_TRUE(second.ok()) << second.message();
  EXPECT_EQ(idsOf(second.value()), (std::vector<std::string>{idOf(3), idOf(1)}));
  EXPECT_FALSE(second.value().nextCursor);

  // Another process hands out cursors that this one reads alike.
  const std::unique_ptr<ResultStore> otherProcess = open();
  ASSERT_NE(otherProcess, nullptr);
  const StatusOr<ResultPage> again = otherProcess->list({{}, 2, first.value().nextCursor});
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(idsOf(again.value()), idsOf(second.value()));
  EXPECT_EQ(allPages({}, 3), (std::vector<std::string>{idOf(7), idOf(6), idOf(5), idOf(4), idOf(3), idOf(1)}));
}

TEST_P(Storage, RefusesALimitOutOfRangeAndACursorItDidNotHandOut) {
  for (int number = 1; number <= 3; ++number) put(resultOf(number, "A", 50));
  const StatusOr<ResultPage> first = store_->list({{}, 1, std::nullopt});
  ASSERT_TRUE(first.ok() && first.value().nextCursor) << first.message();
  const std::string cursor = *first.value().nextCursor;
  std::string otherPlace = cursor;
  otherPlace[1] = otherPlace[1] == '1' ? '2' : '1';
  std::string otherCheck = cursor;
  otherCheck.back() = otherCheck.back() == '0' ? '1' : '0';
  std::string upper = cursor;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });

  const std::vector<std::pair<ResultPageQuery, std::string>> refused = {
      {{{}, 0, std::nullopt}, "the limit must be 1 to 500, not 0"},
      {{{}, 501, std::nullopt}, "the limit must be 1 to 500, not 501"},
      {{{}, -1, cursor}, "the limit must be 1 to 500, not -1"},
      {{{}, 10, ""}, "the cursor is not one that this board handed out"},
      {{{}, 10, "next"}, "the cursor is not one that this board handed out"},
      {{{}, 10, "'); DROP TABLE results;--"}, "the cursor is not one that this board handed out"},
      {{{}, 10, otherPlace}, "the cursor is not one that this board handed out"},
      {{{}, 10, otherCheck}, "the cursor is not one that this board handed out"},
      {{{}, 10, upper}, "the cursor is not one that this board handed out"},
      {{{}, 10, cursor + "0"}, "the cursor is not one that this board handed out"},
      {{{}, 10, " " + cursor}, "the cursor is not one that this board handed out"},
  };
  for (const auto& [query, message] : refused) {
    EXPECT_EQ(checkResultPageQuery(query).message(), message) << query.cursor.value_or("(none)");
    const StatusOr<ResultPage> page = store_->list(query);
    EXPECT_FALSE(page.ok());
    EXPECT_EQ(page.message(), message);
  }
  const StatusOr<ResultPage> last = store_->list({{}, kMaxResultPageLimit, cursor});
  ASSERT_TRUE(last.ok()) << last.message();
  EXPECT_EQ(idsOf(last.value()), (std::vector<std::string>{idOf(2), idOf(1)}));
}

TEST_P(Storage, RanksProcessorsByTheirMedianUnderEachFilter) {
  const std::vector<IndexedResult> results = {
      // Odd: 1 5 9, median 5.
      resultOf(1, "Odd", 5, 1, "lab"), resultOf(2, "Odd", 1, 4), resultOf(3, "Odd", 9, 4, "lab"),
      // Even: 2 4 6 8, the lower middle 4.
      resultOf(4, "Even", 8, 4), resultOf(5, "Even", 2, 1, "lab"), resultOf(6, "Even", 6, 1, "lab"),
      resultOf(7, "Even", 4, 4),
      // Twice the same index.
      resultOf(8, "Same", 7), resultOf(9, "Same", 7, 1, "lab"),
      // The median of Even: after it by name.
      resultOf(10, "Tie", 4, 1, "lab"),
  };
  for (const IndexedResult& result : results) put(result);

  const std::vector<std::pair<ResultFilter, std::vector<std::string>>> cases = {
      {{},
       {"Same: 2 results, median 7, best 7", "Odd: 3 results, median 5, best 9", "Even: 4 results, median 4, best 8",
        "Tie: 1 results, median 4, best 4"}},
      {{std::nullopt, "lab", std::nullopt},
       {"Same: 1 results, median 7, best 7", "Odd: 2 results, median 5, best 9", "Tie: 1 results, median 4, best 4",
        "Even: 2 results, median 2, best 6"}},
      {{std::nullopt, std::nullopt, 4},
       {"Even: 2 results, median 4, best 8", "Odd: 2 results, median 1, best 9"}},
      {{std::nullopt, "lab", 1},
       {"Same: 1 results, median 7, best 7", "Odd: 1 results, median 5, best 5", "Tie: 1 results, median 4, best 4",
        "Even: 2 results, median 2, best 6"}},
      {{"Odd", std::nullopt, std::nullopt}, {"Odd: 3 results, median 5, best 9"}},
      {{"Odd", "lab", 4}, {"Odd: 1 results, median 9, best 9"}},
      {{"None", std::nullopt, std::nullopt}, {}},
      {{std::nullopt, "none", std::nullopt}, {}},
      {{std::nullopt, std::nullopt, 0}, {}},
  };
  for (const auto& [filter, lines] : cases) {
    EXPECT_EQ(processorLines(filter), lines) << filter.processorModel.value_or("*") << " " << filter.tag.value_or("*")
                                             << " " << filter.threads.value_or(-1);
    EXPECT_EQ(processorLines(filter), expectedLines(results, filter));
  }

  // The best one goes: Odd is left with 1 and 5, its lower middle 1.
  const StatusOr<bool> removed = store_->remove(idOf(3));
  ASSERT_TRUE(removed.ok() && removed.value()) << removed.message();
  EXPECT_EQ(processorLines({"Odd", std::nullopt, std::nullopt}),
            std::vector<std::string>{"Odd: 2 results, median 1, best 5"});
}

TEST_P(Storage, LinesFollowEveryResultThatComesAndGoes) {
  // A store keeps each line as results come and go, moving its median one
  // index at a time: after every step it must be what all the results
  // give. Few distinct indexes, so that many results share one.
  std::mt19937 random(20261213);
  std::vector<IndexedResult> stored;
  const std::vector<ResultFilter> filters = {
      {}, {std::nullopt, "a", std::nullopt}, {std::nullopt, std::nullopt, 2}, {std::nullopt, "b", 1}};
  for (int step = 0; step < 160; ++step) {
    if (stored.empty() || random() % 10 < 6) {
      const std::optional<std::string> tags[] = {std::nullopt, "a", "b"};
      stored.push_back(resultOf(step + 1, "Model " + std::to_string(random() % 2), static_cast<int>(random() % 7),
                                1 + static_cast<int>(random() % 2), tags[random() % 3]));
      put(stored.back());
    } else {
      const auto gone = stored.begin() + static_cast<long>(random() % stored.size());
      const StatusOr<bool> removed = store_->remove(gone->resultId);
      ASSERT_TRUE(removed.ok() && removed.value()) << removed.message();
      stored.erase(gone);
    }
    for (const ResultFilter& filter : filters) {
      ASSERT_EQ(processorLines(filter), expectedLines(stored, filter)) << "after step " << step;
    }
  }
}

TEST_P(Storage, RemoveTakesTheResultAndItsCounts) {
  put(resultOf(1, "Kept", 30));
  put(resultOf(2, "Gone", 20, 2, "t"));
  put(resultOf(3, "Gone", 40, 2, "t"));

  for (const int number : {2, 3}) {
    const StatusOr<bool> removed = store_->remove(idOf(number));
    ASSERT_TRUE(removed.ok()) << removed.message();
    EXPECT_TRUE(removed.value());
    const StatusOr<std::optional<StoredResult>> got = store_->get(idOf(number));
    ASSERT_TRUE(got.ok()) << got.message();
    EXPECT_FALSE(got.value().has_value());
  }
  for (const std::string& id : {idOf(2), idOf(99)}) {
    const StatusOr<bool> again = store_->remove(id);
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_FALSE(again.value()) << id;
  }
  EXPECT_EQ(processorLines(), std::vector<std::string>{"Kept: 1 results, median 30, best 30"});
  EXPECT_TRUE(processorLines({std::nullopt, "t", std::nullopt}).empty());
  EXPECT_EQ(allPages({}, 10), std::vector<std::string>{idOf(1)});

  // The same id may come again after it was removed.
  put(resultOf(2, "Gone", 20, 2, "t"));
  EXPECT_EQ(processorLines({std::nullopt, "t", 2}), std::vector<std::string>{"Gone: 1 results, median 20, best 20"});
}

TEST_P(Storage, ReopensTheSchemaItMadeWithItsResults) {
  put(resultOf(1, "A", 50));
  store_.reset();
  store_ = open();
  ASSERT_NE(store_, nullptr);
  EXPECT_TRUE(store_->ping().ok());
  const StatusOr<std::optional<StoredResult>> got = store_->get(idOf(1));
  ASSERT_TRUE(got.ok() && got.value()) << got.message();
  EXPECT_EQ(fieldsOf(got.value()->result), fieldsOf(resultOf(1, "A", 50)));
  EXPECT_EQ(database_->rows("SELECT version FROM schema_version"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_P(Storage, RefusesANewerOrDamagedSchemaAndLeavesTheDatabaseAsItWas) {
  put(resultOf(1, "A", 50));
  store_.reset();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UPDATE schema_version SET version = 7",
       "the database has schema version 7; this vorlandine-server knows up to 1: use a newer vorlandine-server"},
      {"UPDATE schema_version SET version = 1; INSERT INTO schema_version (version) VALUES (1)",
       " is damaged: it must hold one row, a version of 1 or more"},
  };
  for (const auto& [change, message] : cases) {
    database_->execute(change);
    const std::string before = snapshot();
    const StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(database_->url());
    EXPECT_FALSE(opened.ok()) << change;
    if (message.front() == ' ') {
      // The damaged table's message names the database, as the URL gave it.
      EXPECT_NE(opened.message().find(message), std::string::npos) << opened.message();
    } else {
      EXPECT_EQ(opened.message(), message);
    }
    EXPECT_EQ(snapshot(), before) << change;
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, Storage, testing::Values(Engine::sqlite, Engine::postgresql),
                         [](const testing::TestParamInfo<Engine>& engine) {
                           return engine.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
                         });

TEST(PostgreSQLCounting, AChangeThatAStoppedProcessLeftIsCountedBeforeTheLinesAreRead) {
  if (!testPostgresUrl()) GTEST_SKIP() << "VORLANDINE_TEST_PG_URL is not set (tests/server/with_postgres.sh sets it)";
  TestDatabase database(Engine::postgresql);
  StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(database.url());
  ASSERT_TRUE(opened.ok()) << opened.message();
  const std::unique_ptr<ResultStore> store = std::move(opened).value();
  ASSERT_TRUE(store->put(resultOf(1, "A", 10), kReceivedAt).ok());
  // What a process leaves that stopped between filing a result and
  // counting it.
  database.execute(
      "INSERT INTO results (result_id, received_at, created_at, processor_model, processor_count, threads, runs,"
      " index_value, tag, program_version, platform, document)"
      " VALUES ('" + idOf(2) + "', 'r', 'c', 'A', '2', 1, 3, 30, NULL, 'v', 'p', '{}');"
      " INSERT INTO count_changes (threads, tag, processor_model, index_value, delta) VALUES (1, NULL, 'A', 30, 1)");

  const StatusOr<std::vector<ProcessorSummary>> lines = store->processors({});
  ASSERT_TRUE(lines.ok()) << lines.message();
  EXPECT_EQ(linesOf(lines.value()), std::vector<std::string>{"A: 2 results, median 10, best 30"});
  EXPECT_EQ(database.rows("SELECT count(*) FROM count_changes"), (std::vector<std::vector<std::string>>{{"0"}}));
}

// The cluster that tests/server/with_postgres.sh started goes away and
// comes back, through its own script.
class ClusterOutage {
 public:
  ClusterOutage() { down_ = run("pg_cluster_pause"); }
  ~ClusterOutage() { end(); }
  ClusterOutage(const ClusterOutage&) = delete;
  ClusterOutage& operator=(const ClusterOutage&) = delete;

  bool down() const { return down_; }
  bool end() {
    if (down_) down_ = !run("pg_cluster_resume");
    return !down_;
  }

 private:
  static bool run(const std::string& function) {
    const std::string command = "bash -c 'source " VORLANDINE_PG_CLUSTER_SCRIPT " && " + function + "'";
    return std::system(command.c_str()) == 0;
  }
  bool down_ = false;
};

TEST(PostgreSQLOutage, CallsFailWhileTheDatabaseIsAwayAndWorkOnceItIsBack) {
  if (!testPostgresUrl() || std::getenv("PG_CLUSTER_DIR") == nullptr) {
    GTEST_SKIP() << "needs the cluster of tests/server/with_postgres.sh";
  }
  TestDatabase database(Engine::postgresql);
  StatusOr<std::unique_ptr<ResultStore>> opened = openResultStore(database.url());
  ASSERT_TRUE(opened.ok()) << opened.message();
  const std::unique_ptr<ResultStore> store = std::move(opened).value();
  ASSERT_TRUE(store->put(resultOf(1, "A", 50), kReceivedAt).ok());

  {
    ClusterOutage outage;
    ASSERT_TRUE(outage.down());
    const std::vector<std::pair<std::string, Status>> calls = {
        {"put", store->put(resultOf(2, "A", 60), kReceivedAt).status()},
        {"get", store->get(idOf(1)).status()},
        {"list", store->list({}).status()},
        {"processors", store->processors({}).status()},
        {"remove", store->remove(idOf(1)).status()},
        {"ping", store->ping()},
        {"open", openResultStore(database.url()).status()},
    };
    for (const auto& [call, status] : calls) {
      EXPECT_FALSE(status.ok()) << call;
      EXPECT_EQ(status.message().rfind("cannot reach the database postgresql://postgres@127.0.0.1:", 0), 0u)
          << call << ": " << status.message();
    }
    ASSERT_TRUE(outage.end());
  }
  EXPECT_TRUE(store->ping().ok()) << store->ping().message();
  const StatusOr<PutOutcome> put = store->put(resultOf(2, "A", 60), kReceivedAt);
  ASSERT_TRUE(put.ok()) << put.message();
  EXPECT_EQ(put.value(), PutOutcome::stored);

  // Down and up again between two calls: the connections that the store
  // keeps all broke, and the next call makes a new one by itself.
  {
    ClusterOutage outage;
    ASSERT_TRUE(outage.down());
    ASSERT_TRUE(outage.end());
  }
  const StatusOr<ResultPage> page = store->list({});
  ASSERT_TRUE(page.ok()) << page.message();
  EXPECT_EQ(idsOf(page.value()), (std::vector<std::string>{idOf(2), idOf(1)}));
}

}  // namespace
