/*
 * An in-memory ResultStore for tests that exercise code built on the store. Results sit in a map
 * keyed by a receive counter, so iterating in reverse gives newest first. Every method locks one
 * mutex. Each overridden query checks `failing` before it touches data. list pages newest first
 * with the cursors of store_page.h, and processors groups results by model and ranks the groups by
 * their median index.
 */
#pragma once

// A ResultStore in memory, for tests of what stands on the store: it keeps
// the interface's promises (newest received first, cursors of
// store_page.h, processors by median index) and can be told to fail, as a
// database that has gone away.

#include <algorithm>
#include <map>
#include <mutex>

#include "server/storage.h"
#include "server/store_page.h"

class MemoryStore : public ResultStore {
 public:
  // While set, every call fails as a database that does not answer.
  bool failing = false;

  // A duplicate resultId returns alreadyStored and leaves the first copy and its place in the
  // order untouched. A new result takes the next counter value, starting at 1.
  StatusOr<PutOutcome> put(const IndexedResult& result, const std::string& receivedAt) override {
    const std::lock_guard lock(mutex_);
    if (failing) return down();
    for (const auto& entry : results_) {
      if (entry.second.result.resultId == result.resultId) return PutOutcome::alreadyStored;
    }
    // The counter only grows, so a removed entry's key is never reused and the newest-first order
    // stays stable across removals.
    results_[++lastOrder_] = {result, receivedAt};
    return PutOutcome::stored;
  }

  // A linear scan returns a copy of the entry, or an empty optional for an unknown id. The empty
  // optional is a success, not a failure.
  StatusOr<std::optional<StoredResult>> get(const std::string& resultId) override {
    const std::lock_guard lock(mutex_);
    if (failing) return down();
    for (const auto& entry : results_) {
      if (entry.second.result.resultId == resultId) return std::optional<StoredResult>(entry.second);
    }
    return std::optional<StoredResult>();
  }

  StatusOr<ResultPage> list(const ResultPageQuery& query) override {
    const std::lock_guard lock(mutex_);
    // The query is validated before `failing` is checked, so a malformed query reports its own
    // error even while the store is down.
    if (Status checked = checkResultPageQuery(query); !checked.ok()) return checked;
    if (failing) return down();
    std::int64_t before = INT64_MAX;
    // A cursor holds the order key of the last result on the previous page; only keys strictly
    // below it are listed.
    if (query.cursor) before = decodePageCursor(*query.cursor).value();
    ResultPage page;
    std::int64_t lastListed = 0;
    for (auto entry = results_.rbegin(); entry != results_.rend(); ++entry) {
      if (entry->first >= before || !selects(query.filter, entry->second.result)) continue;
      // A cursor is emitted only when one more matching entry exists beyond a full page. With keys
      // 1 to 5 and limit 2, the pages are 5,4 (cursor 4), then 3,2 (cursor 2), then 1 with no
      // cursor.
      if (static_cast<int>(page.results.size()) == query.limit) {
        page.nextCursor = encodePageCursor(lastListed);
        break;
      }
      page.results.push_back(entry->second);
      lastListed = entry->first;
    }
    return page;
  }

  // Indexes are grouped per model in a std::map, so models start in name order. Each group is
  // sorted to take its lower median at (n-1)/2 and its maximum at the back. With indexes 150, 160,
  // 170 the median is 160; with four values the second smallest is used.
  StatusOr<std::vector<ProcessorSummary>> processors(const ResultFilter& filter) override {
    const std::lock_guard lock(mutex_);
    if (failing) return down();
    std::map<std::string, std::vector<std::int32_t>> indexes;
    for (const auto& entry : results_) {
      if (selects(filter, entry.second.result)) indexes[entry.second.result.processorModel].push_back(entry.second.result.index);
    }
    std::vector<ProcessorSummary> summaries;
    for (auto& [model, values] : indexes) {
      std::sort(values.begin(), values.end());
      // A group is created only by push_back, so values is never empty here.
      summaries.push_back({model, static_cast<std::int64_t>(values.size()), values[(values.size() - 1) / 2],
                           values.back()});
    }
    // stable_sort keeps models with equal medians in name order.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const ProcessorSummary& a, const ProcessorSummary& b) { return a.medianIndex > b.medianIndex; });
    return summaries;
  }

  // Returns true when an entry was erased and false when the id was unknown; unknown ids are not
  // errors.
  StatusOr<bool> remove(const std::string& resultId) override {
    const std::lock_guard lock(mutex_);
    if (failing) return down();
    for (auto entry = results_.begin(); entry != results_.end(); ++entry) {
      if (entry->second.result.resultId == resultId) {
        results_.erase(entry);
        return true;
      }
    }
    return false;
  }

  Status ping() override {
    const std::lock_guard lock(mutex_);
    return failing ? down() : Status::success();
  }

  // Ignores `failing`, so tests can inspect the contents while the store is down.
  std::size_t size() {
    const std::lock_guard lock(mutex_);
    return results_.size();
  }

 private:
  static Status down() { return Status::failure("the database does not answer"); }

  // An unset filter field matches every result, and each set field must equal the result's field.
  static bool selects(const ResultFilter& filter, const IndexedResult& result) {
    return (!filter.processorModel || *filter.processorModel == result.processorModel) &&
           (!filter.tag || filter.tag == result.tag) && (!filter.threads || *filter.threads == result.threads);
  }

  std::mutex mutex_;
  std::map<std::int64_t, StoredResult> results_;  // by the order received
  std::int64_t lastOrder_ = 0;
};
