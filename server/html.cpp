/*
 * Escapes document and request text for HTML and for URLs, shortens it by characters, and wraps
 * content in the board's page and table markup. escapeHtml and shortenText both walk the text one
 * UTF-8 sequence at a time through utf8SequenceLength, so a malformed byte is replaced or counted
 * on its own and the walk resumes at the next byte. htmlPage and namedValueTable build on
 * escapeHtml.
 */
#include "server/html.h"

#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, or
// 0 when it is not one (overlong forms, surrogates and code points beyond
// U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // `text` must not be empty; both callers call this only while bytes remain.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The narrowed second-byte ranges reject overlong forms (E0, F0), surrogates (ED, so ED A0 80
  // gives 0) and code points past U+10FFFF (F4).
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so a sequence cut off at the end of `text` gives 0 without reading
  // past it.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool isControl(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
}

std::string_view characterReference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    // A bad sequence is replaced one byte at a time: "\xC3(" becomes U+FFFD followed by "(".
    if (length == 0 || isControl(text.front())) {
      out += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    const std::string_view reference = characterReference(text.front());
    // Only ASCII bytes have a reference, and those are one-byte sequences, so dropping `length`
    // bytes stays correct.
    out += reference.empty() ? text.substr(0, length) : reference;
    text.remove_prefix(length);
  }
  return out;
}

std::string encodeUrlComponent(std::string_view text) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    if (isUnreserved(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(c);
    out += '%';
    // Each byte becomes two upper-case hex digits, such as a space becoming "%20".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
  return out;
}

std::string shortenText(std::string_view text, std::size_t longest) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Testing at the top of the loop adds "..." only when text remains: "abcd" with 3 gives
    // "abc...", while "abc" with 3 comes back whole.
    if (characters == longest) return std::string(text.substr(0, at)) + "...";
    const std::size_t length = utf8SequenceLength(text.substr(at));
    // A malformed byte counts as one character, so the loop always advances.
    at += length == 0 ? 1 : length;
    ++characters;
  }
  return std::string(text);
}

// The title is escaped, but `main` goes in as given.
std::string htmlPage(std::string_view title, std::string_view main) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         escapeHtml(title) +
         " - VORLANdine results board</title>\n<link rel=\"stylesheet\" href=\"/board.css\">\n"
         "<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">\n</head>\n<body>\n"
         "<header><a class=\"home\" href=\"/\">VORLANdine results board</a></header>\n<main>\n" +
         std::string(main) + "</main>\n</body>\n</html>\n";
}

std::string namedValueTable(const std::vector<NamedValue>& rows) {
  std::string out = "<table class=\"named\">\n";
  for (const NamedValue& row : rows)
    out += "<tr><th scope=\"row\">" + escapeHtml(row.name) + "</th><td class=\"text\">" + escapeHtml(row.value) +
           "</td></tr>\n";
  return out + "</table>\n";
}
