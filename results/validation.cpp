#include "results/validation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "app/scoring.h"

namespace {

constexpr std::int64_t kPrimes = 1'000'000;

// The schema parsed once: parsing it takes longer than checking a document.
struct ParsedSchema {
  valijson::Schema schema;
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

std::string placeOf(const std::vector<std::string>& context) {
  std::string place;
  // valijson's context starts with "<root>" and names members as "[name]".
  for (std::size_t i = 1; i < context.size(); ++i) {
    std::string part = context[i];
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
    place += "/" + part;
  }
  return place.empty() ? "/" : place;
}

std::string decimal(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// One figure that should follow from another.
Status expectIndex(const std::string& where, std::int64_t stated, std::int32_t computed, const std::string& rule) {
  if (stated == computed) return Status::success();
  return Status::failure(where + ": index " + std::to_string(stated) + " is not " + rule + " = " +
                         std::to_string(computed));
}

Status checkTiming(const std::string& where, const ResultJson& timing) {
  const double seconds = timing.at("seconds").get<double>();
  return expectIndex(where, timing.at("index").get<std::int64_t>(), scoreIndexes(seconds, "").singleThread,
                     "floor(500 / " + decimal(seconds) + ")");
}

Status checkRun(const ResultJson& run, std::size_t number, const std::string& processorCountText) {
  const std::string where = "run " + std::to_string(number);
  if (run.at("run").get<std::int64_t>() != static_cast<std::int64_t>(number)) {
    return Status::failure(where + ": numbered " + std::to_string(run.at("run").get<std::int64_t>()));
  }
  if (run.at("primes").get<std::int64_t>() != kPrimes) {
    return Status::failure(where + ": " + std::to_string(run.at("primes").get<std::int64_t>()) +
                           " primes, not 1000000");
  }
  const double seconds = run.at("seconds").get<double>();
  if (!run.contains("threads")) {
    const Indexes indexes = scoreIndexes(seconds, processorCountText);
    if (Status status = checkTiming(where, run); !status.ok()) return status;
    if (run.at("theoretical_index").get<std::int64_t>() != indexes.theoretical) {
      return Status::failure(where + ": theoretical index " + std::to_string(run.at("theoretical_index").get<std::int64_t>()) +
                             " is not Number_of_Processors x index = " + std::to_string(indexes.theoretical));
    }
    return Status::success();
  }
  if (Status status = checkTiming(where + " single thread", run.at("single_thread")); !status.ok()) return status;
  const ResultJson& threads = run.at("threads");
  for (std::size_t thread = 0; thread < threads.size(); ++thread) {
    if (Status status = checkTiming(where + " thread " + std::to_string(thread + 1), threads[thread]); !status.ok()) {
      return status;
    }
  }
  const int count = static_cast<int>(threads.size());
  return expectIndex(where, run.at("index").get<std::int64_t>(), multithreadIndex(count, seconds),
                     "floor(500 x " + std::to_string(count) + " / " + decimal(seconds) + ")");
}

Status checkSummary(const ResultJson& summary, std::vector<std::int64_t> indexes) {
  std::sort(indexes.begin(), indexes.end());
  const std::size_t n = indexes.size();
  const double median = n % 2 == 1 ? static_cast<double>(indexes[n / 2])
                                   : (static_cast<double>(indexes[n / 2 - 1]) + static_cast<double>(indexes[n / 2])) / 2;
  const struct {
    const char* name;
    double stated;
    double computed;
  } figures[] = {
      {"minimum", summary.at("minimum").get<double>(), static_cast<double>(indexes.front())},
      {"maximum", summary.at("maximum").get<double>(), static_cast<double>(indexes.back())},
      {"median", summary.at("median").get<double>(), median},
      {"index", summary.at("index").get<double>(), std::floor(median)},
  };
  for (const auto& figure : figures) {
    if (figure.stated != figure.computed) {
      return Status::failure(std::string("summary: ") + figure.name + " " + decimal(figure.stated) +
                             " is not the runs' " + decimal(figure.computed));
    }
  }
  return Status::success();
}

}  // namespace

Status checkSchema(const ResultJson& document) {
  const nlohmann::json plain = nlohmann::json::parse(document.dump(-1, ' ', false, ResultJson::error_handler_t::replace));
  valijson::Validator validator;
  valijson::ValidationResults results;
  if (validator.validate(resultSchema(), valijson::adapters::NlohmannJsonAdapter(plain), &results)) {
    return Status::success();
  }
  // The deepest error says most: valijson reports the enclosing ones too.
  valijson::ValidationResults::Error error;
  std::string first;
  std::size_t depth = 0;
  while (results.popError(error)) {
    if (first.empty() || error.context.size() > depth) {
      first = placeOf(error.context) + ": " + error.description;
      depth = error.context.size();
    }
  }
  return Status::failure("not a result: " + first);
}

Status checkConsistency(const ResultJson& document) {
  const ResultJson& runs = document.at("runs");
  const std::string processorCountText = document.at("machine").at("number_of_processors").get<std::string>();
  const ResultJson& threads = document.at("settings").at("threads");
  std::vector<std::int64_t> indexes;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const ResultJson& record = runs[run];
    const std::size_t threadCount = record.contains("threads") ? record.at("threads").size() : 0;
    const std::size_t stated = threads.is_null() ? 0 : threads.get<std::size_t>();
    if (threadCount != stated) {
      return Status::failure("run " + std::to_string(run + 1) + ": " + std::to_string(threadCount) +
                             " threads, settings say " + std::to_string(stated));
    }
    if (Status status = checkRun(record, run + 1, processorCountText); !status.ok()) return status;
    indexes.push_back(record.at("index").get<std::int64_t>());
  }
  return checkSummary(document.at("summary"), std::move(indexes));
}

Status checkResult(const ResultJson& document) {
  if (Status status = checkSchema(document); !status.ok()) return status;
  return checkConsistency(document);
}
