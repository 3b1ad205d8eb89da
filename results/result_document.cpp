/*
 * Builds and reads result documents. It writes hexadecimal ids and their short form, turns seconds
 * into UTC timestamps through a civil-date conversion, and checks tags. It merges a report with
 * its identity and build into one ordered document and gives the text that files hold. It also
 * parses outside bytes with a size bound, reporting failures instead of throwing them.
 */
#include "results/result_document.h"

#include <cstdio>
#include <type_traits>

#include "app/extended_math.h"

namespace {

// Lower-case only. isResultId uses the same set as the allowed digits, so an id written with
// upper-case digits is not a whole id.
constexpr char kHexDigits[] = "0123456789abcdef";

// Days since 1970-01-01 to a civil date (Howard Hinnant's days_from_civil,
// inverted): the proleptic Gregorian calendar without any time zone.
void civilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  // Counts from years that start on 1 March, so a leap day falls at the end of a year, grouped in
  // 400-year eras of 146097 days. Traced for days = 0: the shifted value is 719468, era 4,
  // dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10. That gives day 1, month 1 and
  // year 1970, because January and February (index 10 and 11) belong to the following year.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

constexpr const char* kPlatform =
#if defined(_WIN32) && defined(__x86_64__)
    "windows-x86_64";
#elif defined(_WIN32)
    "windows";
#elif defined(__linux__) && defined(__x86_64__)
    "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
    "linux-aarch64";
#else
    "other";
#endif

// When Extended is some type other than long double, the scores are computed in software, and
// thisBuild reports "software" instead of "x87".
constexpr bool kSoftwareExtended = !std::is_same_v<Extended, long double>;

}  // namespace

std::string resultIdText(const ResultIdBits& bits) {
  std::string text;
  // High nibble first, so byte 0xA5 gives "a5".
  for (const std::uint8_t byte : bits) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

bool isResultId(std::string_view text) {
  // find_first_not_of given the array checks against its 16 digits only, not its terminating null.
  return text.size() == 32 && text.find_first_not_of(kHexDigits) == std::string_view::npos;
}

std::string shortId(std::string_view resultId) { return std::string(resultId.substr(0, kShortIdDigits)); }

std::string utcTimestamp(std::int64_t secondsSinceEpoch) {
  // Floor division, so a time before the epoch lands on the previous day. For -1 second, days is
  // -1 and secondOfDay is 86399, giving 1969-12-31T23:59:59Z.
  const std::int64_t days = secondsSinceEpoch >= 0 ? secondsSinceEpoch / 86400 : (secondsSinceEpoch - 86399) / 86400;
  const std::int64_t secondOfDay = secondsSinceEpoch - days * 86400;
  int year = 0;
  unsigned month = 0, day = 0;
  civilFromDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", year, month, day,
                static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                static_cast<int>(secondOfDay % 60));
  return text;
}

Build thisBuild(const std::string& compiler) { return {compiler, kSoftwareExtended ? "software" : "x87", kPlatform}; }

bool isValidTag(std::string_view tag) {
  auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  // The first character must be a letter or digit: "-x" fails, "v1.2+rc" passes, and 65 characters
  // fail.
  if (tag.empty() || tag.size() > 64 || !plain(tag[0])) return false;
  for (const char c : tag) {
    if (!plain(c) && c != '.' && c != '_' && c != '+' && c != '-') return false;
  }
  return true;
}

ResultJson makeResult(const ResultJson& report, const ResultIdentity& identity) {
  // The identity members come first. The report's members then follow in their order, with
  // schema_version skipped so this one stays. A report key already present takes the report's
  // value but keeps its earlier place, as ordered_json does.
  ResultJson document = {{"schema_version", kResultSchemaVersion},
                         {"result_id", identity.resultId},
                         {"created_at", identity.createdAt},
                         {"tag", identity.tag ? ResultJson(*identity.tag) : ResultJson()},
                         {"note", identity.note ? ResultJson(*identity.note) : ResultJson()}};
  for (const auto& [key, value] : report.items()) {
    if (key != "schema_version") document[key] = value;
  }
  // Set after the copy, so it replaces any build the report's program held. operator[] creates
  // program as an object if the report had none.
  document["program"]["build"] = {{"compiler", identity.build.compiler},
                                  {"extended_format", identity.build.extendedFormat},
                                  {"platform", identity.build.platform}};
  return document;
}

std::string resultText(const ResultJson& document) {
  return document.dump(2, ' ', false, ResultJson::error_handler_t::replace) + "\n";
}

StatusOr<ResultJson> parseResultBytes(std::string_view bytes) {
  // The size is checked before parsing, so oversized input is never parsed.
  if (bytes.size() > kLargestResultBytes) return Status::failure(kTooLarge);
  // With exceptions off, a parse error yields a discarded value that is tested on the next line.
  ResultJson document = ResultJson::parse(bytes, nullptr, false);
  if (document.is_discarded()) return Status::failure("not JSON, or cut short");
  if (!document.is_object()) return Status::failure("not a JSON object");
  return document;
}
