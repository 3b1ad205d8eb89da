/*
 * Turns a tokens file into SHA-256 digests and checks presented tokens against them. load() reads
 * the file under a 1 MiB cap and passes its text to parse(), which drops comments and blanks,
 * converts each remaining line with digestOfLine() and refuses the whole file at its first bad
 * line. accepts() hashes the token with tokenDigest(), the same digest that tokenHashLine() writes
 * out in hexadecimal.
 */
#include "server/tokens.h"

#include <fstream>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr std::string_view kHashPrefix = "sha256:";
constexpr std::size_t kLargestTokensFile = std::size_t{1} << 20;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<TokenDigest> digestOfLine(std::string_view line) {
  // The length test comes first, so the indexing below stays inside the line: 7 prefix characters
  // and 64 digits make 71.
  if (line.size() != kHashPrefix.size() + 64 || line.substr(0, kHashPrefix.size()) != kHashPrefix) return std::nullopt;
  TokenDigest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hexValue(line[kHashPrefix.size() + 2 * i]);
    const int low = hexValue(line[kHashPrefix.size() + 2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Characters 2i and 2i+1 after the prefix give byte i, high nibble first: "a0" is 10*16+0 =
    // 160.
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return digest;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

TokenDigest tokenDigest(std::string_view token) {
  TokenDigest digest{};
  unsigned int size = 0;
  EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return digest;
}

std::string tokenHashLine(std::string_view token) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line(kHashPrefix);
  for (const unsigned char byte : tokenDigest(token)) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 15];
  }
  return line;
}

StatusOr<TokenSet> TokenSet::parse(std::string_view text, const std::string& name) {
  TokenSet set;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Every line counts, blank and comment lines too, so a failure names the line's own number in
    // the file.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Text from the first '#' on is dropped before trimming, so a digest followed by a comment
    // still reads.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::optional<TokenDigest> digest = digestOfLine(line);
    if (!digest) {
      return Status::failure(name + ":" + std::to_string(lineNumber) +
                             ": not a token hash (sha256: and 64 hexadecimal digits; see hash-token)");
    }
    set.digests_.push_back(*digest);
  }
  if (set.digests_.empty()) return Status::failure(name + ": no token hash in the file");
  return set;
}

StatusOr<TokenSet> TokenSet::load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Status::failure(path + ": cannot be read");
  std::string text;
  // One byte beyond the cap is requested, so a file of exactly 1 MiB passes and a longer one shows
  // up as one byte over.
  text.resize(kLargestTokensFile + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) return Status::failure(path + ": cannot be read");
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kLargestTokensFile) return Status::failure(path + ": more than 1 MiB");
  return parse(text, path);
}

bool TokenSet::accepts(std::string_view token) const {
  const TokenDigest presented = tokenDigest(token);
  int matches = 0;
  for (const TokenDigest& digest : digests_) {
    // Matches are ORed rather than returned at the first one, so every digest is always compared.
    matches |= CRYPTO_memcmp(presented.data(), digest.data(), digest.size()) == 0;
  }
  return matches != 0;
}

std::optional<std::string> bearerToken(std::string_view authorization) {
  constexpr std::string_view scheme = "bearer ";
  // A value no longer than "bearer " holds no token; "Bearer x", at 8 characters, is the shortest
  // that passes.
  if (authorization.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = authorization[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return std::nullopt;
  }
  const std::string_view token = trimmed(authorization.substr(scheme.size()));
  if (token.empty()) return std::nullopt;
  return std::string(token);
}
