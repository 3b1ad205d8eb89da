/*
 * Tests the parts of a result document. Ids are 32 lower-case hex digits, timestamps are UTC
 * calendar dates, and tags must be short plain words. makeResult puts the identity fields first
 * and adds the build to the program. parseResultBytes reads only a JSON object within a size
 * limit.
 */
#include "results/result_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResultDocument, IdsAreLowerCaseHexOfTheBitsInOrder) {
  ResultIdBits bits{};
  // i × 17 gives the bytes 0x00, 0x11, … 0xff for i = 0 to 15, so each byte shows as a doubled hex
  // digit and any change in order would show.
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 17);
  const std::string id = resultIdText(bits);
  EXPECT_EQ(id, "00112233445566778899aabbccddeeff");
  EXPECT_TRUE(isResultId(id));
  // The short id is the first eight characters.
  EXPECT_EQ(shortId(id), "00112233");
  // Rejected: empty, too short, upper case, one digit too many, and a path.
  for (const char* notAnId : {"", "00112233", "00112233445566778899AABBCCDDEEFF", "00112233445566778899aabbccddeeff0",
                              "../../../../../../../../etc/passwd"}) {
    EXPECT_FALSE(isResultId(notAnId)) << notAnId;
  }
}

TEST(ResultDocument, TimestampsAreUtcCalendarDates) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},          // a leap day of a year divisible by 400
      {1797165940, "2026-12-13T12:45:40Z"},
      {4107542399, "2100-02-28T23:59:59Z"},         // 2100 has no leap day
      {4107542400, "2100-03-01T00:00:00Z"},
  };
  // The cases cover the epoch, a leap day of a year divisible by 400, and 2100, a century year
  // with no leap day.
  for (const auto& c : cases) EXPECT_EQ(utcTimestamp(c.seconds), c.text) << c.seconds;
}

TEST(ResultDocument, TagsAreShortPlainWords) {
  const struct {
    std::string tag;
    bool valid;
  } cases[] = {
      {"before", true},           {"bios-2.1_a+b.c", true},    {std::string(64, 'x'), true},
      {"", false},                {std::string(65, 'x'), false}, {"-rf", false},
      {".hidden", false},         {"a/b", false},              {"a b", false},
      {"caf\xc3\xa9", false},     {"a\nb", false},             {"..", false},
  };
  // Valid cases use letters, digits, "-", "_", "+" and "." up to 64 characters. A leading "-" or
  // ".", a slash, a space, a newline and non-ASCII bytes are all rejected.
  for (const auto& c : cases) EXPECT_EQ(isValidTag(c.tag), c.valid) << c.tag;
}

TEST(ResultDocument, TheIdentityComesFirstAndTheBuildJoinsTheProgram) {
  const ResultJson report = {{"schema_version", 1}, {"program", {{"name", "vorlandine-cli"}, {"version", "1.0.0"}}},
                             {"runs", ResultJson::array()}};
  const ResultJson document =
      makeResult(report, {std::string(32, 'f'), "2026-12-13T12:45:40Z", {"GCC 12.2.0", "x87", "linux-x86_64"},
                          std::string("before"), std::nullopt});
  std::vector<std::string> keys;
  for (const auto& item : document.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "result_id", "created_at", "tag", "note", "program",
                                            "runs"}));
  // schema_version holds kResultSchemaVersion whatever the report passed in.
  EXPECT_EQ(document.at("schema_version"), kResultSchemaVersion);
  EXPECT_EQ(document.at("tag"), "before");
  // A note that is absent is still written, as null, rather than left out.
  EXPECT_TRUE(document.at("note").is_null());
  EXPECT_EQ(document.at("program").at("build").at("extended_format"), "x87");
}

// A note is the user's bytes: they come out as valid JSON whatever they are.
TEST(ResultDocument, AnyNoteIsWrittenAsValidJson) {
  // The notes cover valid UTF-8, bytes that are not UTF-8, a zero byte, characters that would
  // close the JSON, and a terminal escape. Each must read back as a string.
  for (const std::string& note : {std::string("caf\xc3\xa9"), std::string("\xff\xfe"), std::string("a\0b", 3),
                                 std::string("\"}\n{"), std::string("\x1b[31m")}) {
    const ResultJson document = makeResult(ResultJson::object(), {std::string(32, 'a'), "x", {}, std::nullopt, note});
    const StatusOr<ResultJson> read = parseResultBytes(resultText(document));
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_TRUE(read.value().at("note").is_string());
  }
}

TEST(ResultDocument, OnlyAJsonObjectOfAtMost64MebibytesIsRead) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "not JSON, or cut short"},
      {"{\"result_id\": \"ab", "not JSON, or cut short"},
      {"[1, 2]", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {std::string(kLargestResultBytes + 1, ' '), "more than 64 MiB"},
      {std::string(100000, '[') , "not JSON, or cut short"},
  };
  // The size message wins over the not-JSON one for an oversized input, and nesting 100000 deep
  // fails as not JSON.
  for (const auto& c : cases) {
    const StatusOr<ResultJson> read = parseResultBytes(c.bytes);
    ASSERT_FALSE(read.ok()) << c.bytes.substr(0, 40);
    EXPECT_EQ(read.message(), c.message) << c.bytes.substr(0, 40);
  }
  // An empty object passes here; checking its fields is left to checkResult.
  EXPECT_TRUE(parseResultBytes("{}").ok());
}

}  // namespace
