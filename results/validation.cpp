/*
 * Decides whether a document is a result this program could have written, in three passes. First a
 * JSON Schema check with valijson against a schema parsed once, then a recomputation of every
 * run's indexes and the summary, then a rebuild of the ranking from the built-in score table. Each
 * pass stops at its first fault and returns it as an optional ResultFault: a JSON pointer and a
 * one-line message. statusOf keeps only the message, and findResultFault relabels the kind. The
 * later passes read members with at() and get<>, so they rely on the schema pass having accepted
 * the document.
 */
#include "results/validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "app/ranking.h"
#include "app/score_table.h"
#include "app/scoring.h"

namespace {

// The count that every run must report exactly.
constexpr std::int64_t kPrimes = 1'000'000;

// The schema parsed once: parsing it takes longer than checking a document.
struct ParsedSchema {
  valijson::Schema schema;
  // Runs on the first call of resultSchema only: a function-local static, initialised once even
  // when threads race to it.
  ParsedSchema() {
    const nlohmann::json text = nlohmann::json::parse(resultSchemaText());
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
    parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(text), schema);
  }
};

const valijson::Schema& resultSchema() {
  static const ParsedSchema parsed;
  return parsed.schema;
}

// One part of a JSON pointer: '~' and '/' escaped as RFC 6901 says.
std::string pointerPart(const std::string& name) {
  // Each character is escaped on its own, so "a/~b" becomes "a~1~0b" and cannot be read back as
  // two parts.
  std::string part;
  for (const char c : name) {
    if (c == '~') {
      part += "~0";
    } else if (c == '/') {
      part += "~1";
    } else {
      part += c;
    }
  }
  return part;
}

// valijson's context starts with "<root>" and names members and items as
// "[name]" (some versions quote the name): as the place a message shows,
// and as a JSON pointer.
std::vector<std::string> contextNames(const std::vector<std::string>& context) {
  std::vector<std::string> names;
  // Starts at 1 to skip "<root>". Brackets, then quotes, are stripped: {"<root>", "[runs]", "[0]"}
  // gives {"runs", "0"}.
  for (std::size_t i = 1; i < context.size(); ++i) {
    std::string part = context[i];
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
    names.push_back(part);
  }
  return names;
}

std::string placeOf(const std::vector<std::string>& names) {
  std::string place;
  for (const std::string& name : names) place += "/" + name;
  // The document itself shows as "/" in a message, while pointerOf gives "" for it, as a
  // ResultFault's field expects.
  return place.empty() ? "/" : place;
}

// The member an error is about when valijson names it in the description
// of its parent ("Missing required property 'tag'."): empty for others.
std::optional<std::string> memberNamedIn(const std::string& description) {
  for (const char* start : {"Missing required property '", "Missing dependency '",
                            "Object contains a property that could not be validated"}) {
    // A prefix test. The third phrase holds no quotes, so it finds no member and falls through to
    // nullopt. For "Missing required property 'tag'." the text between the first and last quote,
    // "tag", is returned.
    if (description.rfind(start, 0) != 0) continue;
    const std::size_t first = description.find('\'');
    const std::size_t last = description.rfind('\'');
    if (first != std::string::npos && last > first) return description.substr(first + 1, last - first - 1);
  }
  return std::nullopt;
}

std::string pointerOf(const std::vector<std::string>& names, const std::optional<std::string>& member) {
  std::string pointer;
  for (const std::string& name : names) pointer += "/" + pointerPart(name);
  // Appending the member makes a missing member point where it belongs: names {"runs", "0"} and
  // member "index" give "/runs/0/index".
  if (member) pointer += "/" + pointerPart(*member);
  return pointer;
}

std::string decimal(double value) {
  std::ostringstream text;
  // 17 significant digits print every double so that it reads back the same; 5.0 still prints as
  // "5".
  text.precision(17);
  text << value;
  return text.str();
}

using Fault = std::optional<ResultFault>;

Fault faultAt(std::string field, std::string message) {
  // Always of kind schema; findResultFault relabels the faults of the later passes with ofKind.
  return ResultFault{ResultFaultKind::schema, std::move(field), std::move(message)};
}

Fault ofKind(Fault fault, ResultFaultKind kind) {
  if (fault) fault->kind = kind;
  return fault;
}

// One index that should follow from a time.
Fault expectIndex(const std::string& field, const std::string& where, std::int64_t stated, std::int32_t computed,
                  const std::string& rule) {
  if (stated == computed) return std::nullopt;
  return faultAt(field, where + ": index " + std::to_string(stated) + " is not " + rule + " = " +
                            std::to_string(computed));
}

Fault checkTiming(const std::string& field, const std::string& where, const ResultJson& timing) {
  const double seconds = timing.at("seconds").get<double>();
  // Only the single-thread index is used here, so no processor count is passed.
  return expectIndex(field + "/index", where, timing.at("index").get<std::int64_t>(),
                     scoreIndexes(seconds, "").singleThread, "floor(500 / " + decimal(seconds) + ")");
}

Fault checkRun(const ResultJson& run, std::size_t number, const std::string& processorCountText) {
  const std::string where = "run " + std::to_string(number);
  const std::string field = "/runs/" + std::to_string(number - 1);
  // number is 1-based for messages, while field uses number - 1 as the array index. The checks run
  // in order (numbering, primes, then timings) and the first fault is returned.
  if (run.at("run").get<std::int64_t>() != static_cast<std::int64_t>(number)) {
    return faultAt(field + "/run", where + ": numbered " + std::to_string(run.at("run").get<std::int64_t>()));
  }
  if (run.at("primes").get<std::int64_t>() != kPrimes) {
    return faultAt(field + "/primes",
                   where + ": " + std::to_string(run.at("primes").get<std::int64_t>()) + " primes, not 1000000");
  }
  const double seconds = run.at("seconds").get<double>();
  // A run without "threads" is single-threaded. Its own timing gives its index, and the document's
  // processor count gives its theoretical index.
  if (!run.contains("threads")) {
    const Indexes indexes = scoreIndexes(seconds, processorCountText);
    if (Fault fault = checkTiming(field, where, run)) return fault;
    const std::int64_t theoretical = run.at("theoretical_index").get<std::int64_t>();
    if (theoretical != indexes.theoretical) {
      return faultAt(field + "/theoretical_index", where + ": theoretical index " + std::to_string(theoretical) +
                                                       " is not Number_of_Processors x index = " +
                                                       std::to_string(indexes.theoretical));
    }
    return std::nullopt;
  }
  // A threaded run is checked through its single-thread kernel first, then each thread's own index
  // (numbered from 1 in the message), then the multithread index over the run's whole time.
  if (Fault fault = checkTiming(field + "/single_thread", where + " single thread", run.at("single_thread"))) {
    return fault;
  }
  const ResultJson& threads = run.at("threads");
  for (std::size_t thread = 0; thread < threads.size(); ++thread) {
    if (Fault fault = checkTiming(field + "/threads/" + std::to_string(thread),
                                  where + " thread " + std::to_string(thread + 1), threads[thread])) {
      return fault;
    }
  }
  const int count = static_cast<int>(threads.size());
  return expectIndex(field + "/index", where, run.at("index").get<std::int64_t>(), multithreadIndex(count, seconds),
                     "floor(500 x " + std::to_string(count) + " / " + decimal(seconds) + ")");
}

// The median of the indexes, the mean of the two middle ones for an even
// count.
double medianOf(std::vector<std::int64_t> indexes) {
  // The vector is taken by value, so sorting leaves the caller's order alone. For {3, 1, 2, 4} the
  // sorted middle pair 2 and 3 gives 2.5.
  std::sort(indexes.begin(), indexes.end());
  const std::size_t n = indexes.size();
  return n % 2 == 1 ? static_cast<double>(indexes[n / 2])
                    : (static_cast<double>(indexes[n / 2 - 1]) + static_cast<double>(indexes[n / 2])) / 2;
}

Fault checkSummary(const ResultJson& summary, const std::vector<std::int64_t>& indexes) {
  const double median = medianOf(indexes);
  const auto [lowest, highest] = std::minmax_element(indexes.begin(), indexes.end());
  const struct {
    const char* name;
    double stated;
    double computed;
  } figures[] = {
      {"minimum", summary.at("minimum").get<double>(), static_cast<double>(*lowest)},
      {"maximum", summary.at("maximum").get<double>(), static_cast<double>(*highest)},
      {"median", summary.at("median").get<double>(), median},
      {"index", summary.at("index").get<double>(), std::floor(median)},
  };
  for (const auto& figure : figures) {
    if (figure.stated != figure.computed) {
      return faultAt(std::string("/summary/") + figure.name, std::string("summary: ") + figure.name + " " +
                                                                 decimal(figure.stated) + " is not the runs' " +
                                                                 decimal(figure.computed));
    }
  }
  return std::nullopt;
}

// The threads object, where there is one, counts the threads of the settings.
Fault checkThreadsObject(const ResultJson& document, const ResultJson& settingsThreads) {
  // An absent threads object is fine. A present one needs the settings to name a thread count, and
  // its count must equal that number.
  if (!document.contains("threads")) return std::nullopt;
  if (settingsThreads.is_null()) return faultAt("/threads", "threads: present, but the settings name no threads");
  const std::int64_t count = document.at("threads").at("count").get<std::int64_t>();
  if (count == settingsThreads.get<std::int64_t>()) return std::nullopt;
  return faultAt("/threads/count", "threads: count " + std::to_string(count) + ", settings say " +
                                       std::to_string(settingsThreads.get<std::int64_t>()));
}

Fault schemaFault(const ResultJson& document) {
  // The adapter takes a plain nlohmann::json, so the ordered document is dumped and parsed again.
  // The replace handler keeps the dump from throwing on bytes that are not UTF-8.
  const nlohmann::json plain = nlohmann::json::parse(document.dump(-1, ' ', false, ResultJson::error_handler_t::replace));
  valijson::Validator validator;
  valijson::ValidationResults results;
  if (validator.validate(resultSchema(), valijson::adapters::NlohmannJsonAdapter(plain), &results)) {
    return std::nullopt;
  }
  // The deepest error says most: valijson reports the enclosing ones too.
  valijson::ValidationResults::Error error;
  // Reported as it stands if validation fails without popping any error.
  ResultFault first{ResultFaultKind::schema, "", "not a result"};
  std::size_t depth = 0;
  bool found = false;
  while (results.popError(error)) {
    // Keeps the error with the longest context; among equally deep ones, the first popped stays
    // because the test is strict.
    if (!found || error.context.size() > depth) {
      const std::vector<std::string> names = contextNames(error.context);
      first = {ResultFaultKind::schema, pointerOf(names, memberNamedIn(error.description)),
               "not a result: " + placeOf(names) + ": " + error.description};
      depth = error.context.size();
      found = true;
    }
  }
  return first;
}

Fault consistencyFault(const ResultJson& document) {
  const ResultJson& runs = document.at("runs");
  const std::string processorCountText = document.at("machine").at("number_of_processors").get<std::string>();
  const ResultJson& threads = document.at("settings").at("threads");
  std::vector<std::int64_t> indexes;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const ResultJson& record = runs[run];
    const std::size_t threadCount = record.contains("threads") ? record.at("threads").size() : 0;
    // A null settings value means no threads, so every run must then have no "threads" member. The
    // thread counts are compared before checkRun reads the run's members.
    const std::size_t stated = threads.is_null() ? 0 : threads.get<std::size_t>();
    if (threadCount != stated) {
      return faultAt("/runs/" + std::to_string(run), "run " + std::to_string(run + 1) + ": " +
                                                         std::to_string(threadCount) + " threads, settings say " +
                                                         std::to_string(stated));
    }
    if (Fault fault = checkRun(record, run + 1, processorCountText)) return fault;
    // For a threaded run this collects its multithread index, so the summary describes those.
    indexes.push_back(record.at("index").get<std::int64_t>());
  }
  if (Fault fault = checkSummary(document.at("summary"), indexes)) return fault;
  return checkThreadsObject(document, threads);
}

// The index ranked against the reference rows, which are single-thread
// scores.
std::int32_t rankedIndexOf(const ResultJson& runs) {
  std::vector<std::int64_t> indexes;
  for (const ResultJson& run : runs) {
    // A threaded run contributes its single_thread index, any other run its own index. Indexes 101
    // and 104 give a median of 102.5 and a ranked index of 102.
    indexes.push_back((run.contains("single_thread") ? run.at("single_thread") : run).at("index").get<std::int64_t>());
  }
  return static_cast<std::int32_t>(std::floor(medianOf(indexes)));
}

ScoreTable builtInTable(std::int32_t rankedIndex) {
  ScoreTable table;
  fillScoreTable(table);
  // Slot 0 of the filled table is replaced by this machine's ranked index.
  table.scores[0] = rankedIndex;
  return table;
}

// A score table's label as a document shows it: without its left padding
// and its closing colon.
std::string documentLabel(const std::string& label) {
  // "  CPU A:" gives "CPU A", and a label of spaces only gives "".
  const std::size_t first = label.find_first_not_of(' ');
  std::string plain = first == std::string::npos ? "" : label.substr(first);
  if (!plain.empty() && plain.back() == ':') plain.pop_back();
  return plain;
}

Fault rankingFault(const ResultJson& document) {
  const ResultJson& ranking = document.at("ranking");
  const std::int32_t ranked = rankedIndexOf(document.at("runs"));
  // Checks in order: the ranked index, then the rank on the same table, then each expected row's
  // three members. The first difference is returned.
  if (ranking.at("index").get<std::int64_t>() != ranked) {
    return faultAt("/ranking/index", "ranking: index " + std::to_string(ranking.at("index").get<std::int64_t>()) +
                                         " is not the runs' single-thread median " + std::to_string(ranked));
  }
  const int rank = rankOf(builtInTable(ranked), ranked);
  if (ranking.at("rank").get<std::int64_t>() != rank) {
    return faultAt("/ranking/rank", "ranking: rank " + std::to_string(ranking.at("rank").get<std::int64_t>()) +
                                        " is not " + std::to_string(rank));
  }
  const ResultJson expected = rankingRowsFor(ranked);
  const ResultJson& rows = ranking.at("rows");
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (const char* member : {"label", "score", "this_machine"}) {
      if (rows[row].at(member) == expected[row].at(member)) continue;
      return faultAt("/ranking/rows/" + std::to_string(row) + "/" + member,
                     "ranking row " + std::to_string(row) + ": " + member + " is not " + expected[row].at(member).dump());
    }
  }
  return std::nullopt;
}

// Keeps only the message; the field and the kind are dropped.
Status statusOf(const Fault& fault) { return fault ? Status::failure(fault->message) : Status::success(); }

}  // namespace

ResultJson rankingRowsFor(std::int32_t rankedIndex) {
  const ScoreTable ordered = chartOrder(builtInTable(rankedIndex));
  ResultJson rows = ResultJson::array();
  for (std::size_t row = 0; row < ordered.labels.size(); ++row) {
    // Row 0 of the ordered table is marked as this machine, and every other row is not.
    rows.push_back({{"label", documentLabel(ordered.labels[row])}, {"score", ordered.scores[row]}, {"this_machine", row == 0}});
  }
  return rows;
}

Status checkSchema(const ResultJson& document) { return statusOf(schemaFault(document)); }

Status checkConsistency(const ResultJson& document) { return statusOf(consistencyFault(document)); }

Status checkRanking(const ResultJson& document) { return statusOf(rankingFault(document)); }

std::optional<ResultFault> findResultFault(const ResultJson& document) {
  // Schema first, since the later passes read members with at() and get<> and assume the shape.
  // Schema faults keep the kind faultAt gave them.
  if (Fault fault = schemaFault(document)) return fault;
  if (Fault fault = consistencyFault(document)) return ofKind(fault, ResultFaultKind::consistency);
  return ofKind(rankingFault(document), ResultFaultKind::ranking);
}

Status checkResult(const ResultJson& document) {
  // The same order as findResultFault, stopping at the first failure.
  if (Status status = checkSchema(document); !status.ok()) return status;
  if (Status status = checkConsistency(document); !status.ok()) return status;
  return checkRanking(document);
}
