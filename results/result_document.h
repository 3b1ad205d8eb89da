#pragma once

// The result document: one JSON object per measurement, the same wherever
// it goes (printed by --json, saved, listed, compared, imported, sent to the
// board). This file holds what makes a report a result: its identity, its
// build, and the safe reading of a document from outside.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "results/status.h"

// Members keep the order in which they were written.
using ResultJson = nlohmann::ordered_json;

// The version of the document's shape; result.schema.json holds the same.
// 2: the confidence interval, outliers, adaptive and sustained runs, the
// work check, the diagnostics and the usable processors; 3: the result's
// identity (result_id, created_at, tag, note) and the program's build.
inline constexpr int kResultSchemaVersion = 3;

// The largest result file written or read. A result of 1,000 runs of 1,024
// threads is about 40 MiB; a sustained run (--duration) of a day of short
// single-thread runs about 20 MiB.
inline constexpr std::size_t kLargestResultBytes = std::size_t{64} << 20;
inline constexpr const char* kTooLarge = "more than 64 MiB";

// How many hexadecimal digits of the id name a result on the screen.
inline constexpr std::size_t kShortIdDigits = 8;

// Ids are 128 random bits.
using ResultIdBits = std::array<std::uint8_t, 16>;

// The 32 lower-case hexadecimal digits of the bits, first byte first.
std::string resultIdText(const ResultIdBits& bits);

// Whether `text` is a whole id: 32 lower-case hexadecimal digits.
bool isResultId(std::string_view text);

// The first kShortIdDigits digits of an id.
std::string shortId(std::string_view resultId);

// "2026-12-13T12:45:40Z" for seconds since 1970-01-01 UTC (no leap
// seconds); years 1970 to 9999.
std::string utcTimestamp(std::int64_t secondsSinceEpoch);

// The build that made a result: the compiler ("GCC 12.2.0"), the extended
// format the scores were computed in ("x87" or "software") and the
// platform ("linux-x86_64", "windows-x86_64", "linux-aarch64").
struct Build {
  std::string compiler;
  std::string extendedFormat;
  std::string platform;
};

// The build of this program, with the compiler named as given.
Build thisBuild(const std::string& compiler);

// A tag labels results for the user: 1 to 64 letters, digits, '.', '_',
// '+' or '-', starting with a letter or a digit. Nothing else, so that a tag
// is safe on a command line, in a CSV field and beside a file name.
bool isValidTag(std::string_view tag);

// The longest note, in bytes.
inline constexpr std::size_t kLongestNote = 1000;

// What turns a report into a result.
struct ResultIdentity {
  std::string resultId;   // resultIdText of fresh random bits
  std::string createdAt;  // utcTimestamp of the wall clock
  Build build;
  std::optional<std::string> tag;   // isValidTag
  std::optional<std::string> note;  // any bytes, at most kLongestNote
};

// The result: `report` (a --json report's members, in their order) with
// schema_version set to kResultSchemaVersion and result_id, created_at, tag
// and note put first, and the build added to `program`. A note's bytes that
// are not UTF-8 become U+FFFD when the document is written (resultText).
ResultJson makeResult(const ResultJson& report, const ResultIdentity& identity);

// The document as a file holds it and --json prints it: indented by two,
// any byte that is not UTF-8 replaced by U+FFFD, with a final line feed.
std::string resultText(const ResultJson& document);

// The JSON object in `bytes`: a failure ("not JSON: ...", "more than 64 MiB",
// "not a JSON object") for anything else. Never throws.
StatusOr<ResultJson> parseResultBytes(std::string_view bytes);
