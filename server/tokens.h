#pragma once

// The board's bearer tokens. A tokens file holds the SHA-256 digests of the
// tokens, never the tokens themselves: one "sha256:" and 64 hexadecimal
// digits a line, '#' starting a comment, blank lines ignored. A presented
// token is hashed and its digest compared with every digest of the set in
// constant time, so neither a stolen file nor the time an answer takes
// gives a token away.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/status.h"

using TokenDigest = std::array<unsigned char, 32>;

// The SHA-256 digest of the token's bytes.
TokenDigest tokenDigest(std::string_view token);

// The line a tokens file holds for a token: "sha256:" and the digest in 64
// lower-case hexadecimal digits, without a line feed.
std::string tokenHashLine(std::string_view token);

class TokenSet {
 public:
  // The digests of a tokens file's text; `name` names the file in a failure
  // ("tokens.txt:3: not a token hash (sha256: and 64 hexadecimal digits)").
  // A line may end in a comment; a file without any digest is a failure too,
  // as it would lock everyone out.
  static StatusOr<TokenSet> parse(std::string_view text, const std::string& name);

  // parse() of the file at `path`; a file that cannot be read is a failure
  // that names it. Reads at most 1 MiB.
  static StatusOr<TokenSet> load(const std::string& path);

  // Whether the token's digest is in the set. Every digest is compared, each
  // in constant time, whatever matches: the time depends on the set's size
  // alone.
  bool accepts(std::string_view token) const;

 private:
  std::vector<TokenDigest> digests_;
};

// The token of an Authorization header's value "Bearer TOKEN" (the scheme's
// name in any case); empty for any other value or an empty token.
std::optional<std::string> bearerToken(std::string_view authorization);
