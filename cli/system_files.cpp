/*
 * Reads the small files of /proc and /sys up to kSystemFileLimit bytes and builds the narrower
 * readers on that. readSystemNumber goes through readSystemValue, which goes through
 * readSystemFile, and each step turns a failure into an empty result. numberedEntries filters the
 * listing of folderEntries and sorts it again by number.
 */
#include "cli/system_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot return npos here, because `first` was found; for "  ab \n", first is 2
  // and last is 3, so the length is 2 and the result is "ab".
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// The number that `digits` is, all of it; empty for "", "+1", "1 2", "9" x 30.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view digits) {
  Number value{};
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // A value past Number's range makes from_chars report result_out_of_range, so it is refused
  // rather than clipped; stop != end refuses trailing text.
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> readSystemFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  // /proc files report a size of 0, so the length is found by reading; in
  // small pieces, as most of these files hold a word.
  std::string text;
  std::array<char, 4096> piece;
  // The loop stops at kSystemFileLimit, so a longer file is cut, not refused. A short read sets
  // eofbit and failbit, and the loop ends only after the gcount bytes of that read are kept.
  while (text.size() < kSystemFileLimit) {
    const std::size_t wanted = std::min(piece.size(), kSystemFileLimit - text.size());
    stream.read(piece.data(), static_cast<std::streamsize>(wanted));
    text.append(piece.data(), static_cast<std::size_t>(stream.gcount()));
    if (!stream) break;
  }
  // The end of the file sets eof and fail but not bad, so only a real read error discards the
  // text.
  if (stream.bad()) return std::nullopt;
  return text;
}

std::optional<std::string> readSystemValue(const std::filesystem::path& file) {
  const std::optional<std::string> text = readSystemFile(file);
  if (!text) return std::nullopt;
  // Without a line feed, find gives npos and substr keeps the whole text. The filter drops tabs
  // and carriage returns before trimming.
  const std::string line = printableAscii(std::string_view(*text).substr(0, text->find('\n')));
  const std::string_view value = trimmed(line);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::optional<std::int64_t> readSystemNumber(const std::filesystem::path& file) {
  const std::optional<std::string> value = readSystemValue(file);
  if (!value) return std::nullopt;
  return wholeNumber<std::int64_t>(*value);
}

std::vector<std::filesystem::path> numberedEntries(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::pair<std::uint64_t, std::filesystem::path>> numbered;
  for (const std::filesystem::path& entry : folderEntries(folder)) {
    const std::string name = entry.filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    // Refuses names such as "cpufreq". The bare prefix "cpu" passes this test with no digits, but
    // wholeNumber refuses it, and a number past 64 bits is dropped there too.
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    if (const std::optional<std::uint64_t> number = wholeNumber<std::uint64_t>(digits)) numbered.emplace_back(*number, entry);
  }
  // Pairs sort by number first, so cpu2 comes before cpu10, unlike name order.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::filesystem::path> entries;
  for (auto& [number, entry] : numbered) entries.push_back(std::move(entry));
  return entries;
}

std::vector<std::filesystem::path> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> entries;
  std::error_code error;
  // An error, whether on opening or at any step, ends the loop; entries gathered before it are
  // kept and sorted.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string printableAscii(std::string_view bytes) {
  std::string kept;
  for (const char byte : bytes) {
    // Bytes of 0x80 and above are dropped either way: below ' ' when char is signed, above '~'
    // when it is unsigned.
    if (byte >= ' ' && byte <= '~') kept += byte;
  }
  return kept;
}
