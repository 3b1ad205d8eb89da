/*
 * Tests reading a folder of saved results. The Folder fixture writes three valid results through
 * resultFileName and resultText, and loadHistory lists them newest first. Other JSON files in the
 * folder are reported as unreadable, each with a reason. findResult and withTag look results up in
 * a loaded History, and saveResult must refuse to replace a result that is already there. Loading
 * only reads the folder and never adds or removes a file.
 */
#include "results/history.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/results/documents.h"

namespace {

// Joins the short ids in listed order, each followed by a space, so one string comparison checks
// the order; for example, id "2" repeated to 32 digits shortens to "22222222".
std::string idsOf(const History& history) {
  std::string ids;
  for (const SavedResult& result : history.results) ids += shortId(result.document.at("result_id").get<std::string>()) + " ";
  return ids;
}

// Three good results and, among them, what a folder may also hold.
struct Folder {
  TemporaryFolder temporary;
  const std::filesystem::path& path() const { return temporary.path(); }

  // The creation times are 1, 3 and 2 December, so newest first (2, 12, 1) differs from the order
  // written. Id "12" repeats to 1212…, which shares the start "1" with 1111… for the ambiguity
  // case.
  Folder() {
    put(documents::result({5.0, 5.1}, "1", "2026-12-01T10:00:00Z"));
    put(documents::result({5.0}, "2", "2026-12-03T10:00:00Z"));
    ResultJson tagged = documents::result({4.0, 4.1}, "12", "2026-12-02T10:00:00Z");
    tagged["tag"] = "before";
    put(tagged);
  }
  // The file name comes from the document itself, so each result sits under the name the program
  // would give it.
  void put(const ResultJson& document) { documents::writeFile(path(), resultFileName(document), resultText(document)); }
};

TEST(History, NewestFirstAndEveryOtherFileNamedAndKept) {
  Folder folder;
  const std::string good = resultText(documents::result({5.0}, "3"));
  const std::string cut = good.substr(0, good.size() / 2);
  documents::writeFile(folder.path(), "cut.json", cut);
  documents::writeFile(folder.path(), "foreign.json", "{\"name\": \"other benchmark\", \"score\": 12}");
  documents::writeFile(folder.path(), "empty.json", "");
  documents::writeFile(folder.path(), "notes.txt", "not a result, not listed");
  // An unfinished save and a .txt file must appear neither among the results nor among the
  // unreadable files.
  documents::writeFile(folder.path(), ".saving-x.json.0", "a save that never ended");

  const StatusOr<History> history = loadHistory(folder.path());
  ASSERT_TRUE(history.ok()) << history.message();
  EXPECT_EQ(idsOf(history.value()), "22222222 12121212 11111111 ");
  const std::vector<UnreadableFile>& unreadable = history.value().unreadable;
  // Only the three .json files that fail are listed, in name order.
  ASSERT_EQ(unreadable.size(), 3u);
  EXPECT_EQ(unreadable[0].name, "cut.json");
  EXPECT_EQ(unreadable[0].reason, "not JSON, or cut short");
  EXPECT_EQ(unreadable[1].name, "empty.json");
  EXPECT_EQ(unreadable[2].name, "foreign.json");
  EXPECT_EQ(unreadable[2].reason.rfind("not a result: ", 0), 0u) << unreadable[2].reason;

  // Eight files are the three results plus the five written above.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 8u) << "a file was removed or added";
}

// A missing folder loads as an empty history, but a regular file in its place is a failure.
TEST(History, AMissingFolderIsAnEmptyHistoryAndAFileIsNoFolder) {
  const TemporaryFolder folder;
  const StatusOr<History> missing = loadHistory(folder.path() / "none");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing.value().results.empty());
  documents::writeFile(folder.path(), "plain", "x");
  EXPECT_FALSE(loadHistory(folder.path() / "plain").ok());
}

// A reference that matches a tag wins first. A hex reference is then taken as an id start and is
// lower-cased in the message ("1111A" becomes "1111a"). A reference that matches two ids lists
// both, newest first. Anything else, including "../2" and the empty string, fails as an unknown
// tag.
TEST(History, AResultIsFoundByATagOrAUniqueStartOfItsId) {
  const Folder folder;
  const History history = loadHistory(folder.path()).value();
  const struct {
    const char* reference;
    const char* found;  // the short id, or the failure
  } cases[] = {
      {"before", "12121212"},
      {"2", "22222222"},
      {"1212", "12121212"},
      {"11111111111111111111111111111111", "11111111"},
      {"1111A", "no result with id 1111a"},
      {"1", "id 1 is ambiguous: 2 results (12121212, 11111111)"},
      {"3", "no result with id 3"},
      {"after", "no result tagged after, and it is no id"},
      {"../2", "no result tagged ../2, and it is no id"},
      {"", "no result tagged , and it is no id"},
  };
  for (const auto& c : cases) {
    const StatusOr<SavedResult> found = findResult(history, c.reference);
    const std::string what = found.ok() ? shortId(found.value().document.at("result_id").get<std::string>())
                                        : found.message();
    EXPECT_EQ(what, c.found) << c.reference;
  }
}

// A newer result with the same tag comes first in the filtered list, and findResult picks it.
TEST(History, TheTagFilterKeepsTheOrder) {
  Folder folder;
  ResultJson later = documents::result({4.0}, "4", "2026-12-04T10:00:00Z");
  later["tag"] = "before";
  folder.put(later);
  const History history = loadHistory(folder.path()).value();
  EXPECT_EQ(idsOf(withTag(history, "before")), "44444444 12121212 ");
  EXPECT_EQ(shortId(findResult(history, "before").value().document.at("result_id").get<std::string>()), "44444444");
}

// The document has the same id and time as an existing one, so saving other bytes under its name
// must fail and leave three results.
TEST(History, SavingKeepsAnExistingResult) {
  const Folder folder;
  const ResultJson document = documents::result({5.0}, "2", "2026-12-03T10:00:00Z");
  EXPECT_FALSE(saveResult(folder.path(), document, "other bytes", systemWrite()).ok());
  EXPECT_EQ(loadHistory(folder.path()).value().results.size(), 3u);
}

}  // namespace
