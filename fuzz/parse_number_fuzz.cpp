// parseNumber on any bytes, checked against a second reading of its grammar:
// leading spaces skipped; "&H", "&O", "&B" or "&" with digits of base 16, 8,
// 2 or 8; "0x" gives 0; otherwise the longest leading decimal number (white
// space, sign, digits with an optional point and fraction, an exponent whose
// letter may be D), correctly rounded. The decimal part is cut out here
// character by character and handed to strtod alone, so a word such as "nan"
// or "inf", a hexadecimal float or a locale can never decide the result.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/numeric.h"

namespace {

[[noreturn]] void fail(const std::string& text, double got, const char* rule) {
  std::fprintf(stderr, "parseNumber broke \"%s\" on %zu bytes: got %.17g\n", rule, text.size(), got);
  std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

// The decimal reading, or 0 when the text does not begin with a number.
double decimalReading(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  const std::size_t integerEnd = skipDigits(text, i);
  number.append(text.substr(i, integerEnd - i));
  std::size_t digits = integerEnd - i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = skipDigits(text, i + 1);
    number.append(text.substr(i, fractionEnd - i));
    digits += fractionEnd - i - 1;
    i = fractionEnd;
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponentEnd = skipDigits(text, j);
    if (exponentEnd > j) number.append("e").append(text.substr(i + 1, exponentEnd - i - 1));
  }
  return std::strtod(number.c_str(), nullptr);
}

// The "&" forms: the digits of the base, read as an integer. Returns false
// when the integer needs more than 64 bits, where only its kind is checked.
bool ampersandReading(std::string_view afterAmpersand, double& value) {
  unsigned base = 8;
  std::size_t i = 1;
  switch (afterAmpersand.front()) {
    case 'H': case 'h': base = 16; break;
    case 'O': case 'o': base = 8; break;
    case 'B': case 'b': base = 2; break;
    default: i = 0; break;
  }
  std::uint64_t exact = 0;
  for (; i < afterAmpersand.size(); ++i) {
    const char c = afterAmpersand[i];
    unsigned digit = 16;
    if (isDigit(c)) digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a') + 10;
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A') + 10;
    if (digit >= base) break;
    if (exact > (UINT64_MAX - digit) / base) return false;
    exact = exact * base + digit;
  }
  value = static_cast<double>(exact);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double got = parseNumber(text);
  if (std::isnan(got)) fail(text, got, "never NaN");

  std::string_view rest(text);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.size() > 1 && rest.front() == '&') {
    double expected = 0.0;
    if (ampersandReading(rest.substr(1), expected)) {
      if (got != expected) fail(text, got, "& digits read as an integer");
    } else if (!(got >= 0.0) || std::floor(got) != got) {
      fail(text, got, "& digits give a whole number, never negative");
    }
  } else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    if (got != 0.0) fail(text, got, "0x gives 0");
  } else if (got != decimalReading(rest)) {
    fail(text, got, "the longest leading decimal number, correctly rounded");
  }
  return 0;
}
