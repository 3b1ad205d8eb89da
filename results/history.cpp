/*
 * Reads the folder of saved results, picks results out of it and saves new ones. loadHistory
 * collects the result file names and reads each one through readResultFile, which checks size,
 * parses and runs checkResult. Readable files go into results, sorted newest first; the rest go
 * into unreadable with their reason. withTag and findResult then choose from a History, by tag
 * first and otherwise by id prefix. saveResult writes the new result through writeFileAtomically
 * under the name resultFileName gives it.
 */
#include "results/history.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "results/validation.h"

namespace {

// Compares created_at as text, later first. Equal texts fall back to result_id, also descending,
// so ties still come out in one order.
bool newerFirst(const SavedResult& a, const SavedResult& b) {
  const std::string& createdA = a.document.at("created_at").get_ref<const std::string&>();
  const std::string& createdB = b.document.at("created_at").get_ref<const std::string&>();
  if (createdA != createdB) return createdA > createdB;
  return a.document.at("result_id").get<std::string>() > b.document.at("result_id").get<std::string>();
}

bool isResultFileName(const std::string& name) {
  constexpr std::string_view kSuffix = ".json";
  // Needs something before ".json" and no leading dot, which also leaves out the ".saving-"
  // temporary files.
  return name.size() > kSuffix.size() && name[0] != '.' && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::string resultFileName(const ResultJson& document) { return document.at("result_id").get<std::string>() + ".json"; }

StatusOr<ResultJson> readResultFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Status::failure("not a file");
  const auto size = std::filesystem::file_size(file, error);
  if (error) return Status::failure("cannot read: " + error.message());
  // The size is checked before the buffer is allocated, so an oversized file is never read.
  if (size > kLargestResultBytes) return Status::failure(kTooLarge);
  std::ifstream in(file, std::ios::binary);
  // One byte past its size tells a file that grew meanwhile; parsing what
  // was read then fails rather than takes half a result.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return Status::failure("cannot read");
  // A count above the measured size means the extra byte was filled, so the file grew after it was
  // measured.
  if (static_cast<std::size_t>(in.gcount()) > size) return Status::failure("changed while it was read");
  // A file that shrank is cut to what was read and left to the parser to reject.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  StatusOr<ResultJson> parsed = parseResultBytes(bytes);
  if (!parsed.ok()) return parsed;
  if (Status status = checkResult(parsed.value()); !status.ok()) return status;
  return parsed;
}

StatusOr<History> loadHistory(const std::filesystem::path& folder) {
  History history;
  std::error_code error;
  // A missing folder is an empty history, not a failure. When exists itself fails, the iterator
  // below reports the error.
  if (!std::filesystem::exists(folder, error) && !error) return history;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return Status::failure("cannot read folder " + folder.string() + ": " + error.message());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : entries) {
    if (isResultFileName(entry.path().filename().string())) files.push_back(entry.path());
  }
  // Sorting the paths fixes the order of the unreadable entries; results are sorted again
  // afterwards.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    StatusOr<ResultJson> read = readResultFile(file);
    if (read.ok()) {
      history.results.push_back({file, std::move(read).value()});
    } else {
      history.unreadable.push_back({file.filename().string(), read.message()});
    }
  }
  // std::sort is not stable, so the order of results that compare equal in newerFirst is not
  // fixed.
  std::sort(history.results.begin(), history.results.end(), newerFirst);
  return history;
}

History withTag(const History& history, std::string_view tag) {
  History tagged;
  tagged.unreadable = history.unreadable;
  for (const SavedResult& result : history.results) {
    const ResultJson& resultTag = result.document.at("tag");
    // A tag that is null or not a string matches no reference.
    if (resultTag.is_string() && resultTag.get_ref<const std::string&>() == tag) tagged.results.push_back(result);
  }
  return tagged;
}

StatusOr<SavedResult> findResult(const History& history, std::string_view reference) {
  const History tagged = withTag(history, reference);
  // The first tagged result is the newest one, because withTag keeps the history's order.
  if (!tagged.results.empty()) return tagged.results.front();
  const std::string prefix = lowerCase(reference);
  // Only hex digits can be an id prefix after lowering: "AB3" is searched as "ab3", while "base-1"
  // stops here.
  if (prefix.empty() || prefix.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return Status::failure("no result tagged " + std::string(reference) + ", and it is no id");
  }
  std::vector<const SavedResult*> matches;
  for (const SavedResult& result : history.results) {
    if (result.document.at("result_id").get_ref<const std::string&>().starts_with(prefix)) matches.push_back(&result);
  }
  if (matches.empty()) return Status::failure("no result with id " + prefix);
  if (matches.size() == 1) return *matches.front();
  std::string names;
  for (const SavedResult* match : matches) {
    const std::string& id = match->document.at("result_id").get_ref<const std::string&>();
    // Enough digits to tell the candidates apart.
    names += (names.empty() ? "" : ", ") + id.substr(0, std::max(kShortIdDigits, prefix.size() + 1));
  }
  return Status::failure("id " + prefix + " is ambiguous: " + std::to_string(matches.size()) + " results (" + names +
                         ")");
}

Status saveResult(const std::filesystem::path& folder, const ResultJson& document, std::string_view bytes,
                  const WriteCall& write) {
  // A file that no reader would accept is not written.
  if (bytes.size() > kLargestResultBytes) return Status::failure(std::string("the result is ") + kTooLarge);
  // The file name comes from result_id, so saving an id that already exists fails rather than
  // replacing the saved file.
  return writeFileAtomically(folder, resultFileName(document), bytes, write);
}
