#include "app/scoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "app/environment.h"
#include "app/extended_math.h"

double SecondsClock::clockSeconds() {
  const ExtendedPrecisionScope precision;
  if (!calibrated_) {
    std::int64_t perSecond = 0;
    // A counter that claims no ticks per second would make every reading
    // infinite or NaN; the millisecond tick count serves instead.
    haveCounter_ = counter_.counterFrequency(perSecond) && perSecond > 0;
    if (haveCounter_) factor_ = extended::reciprocal(perSecond);
    calibrated_ = true;
  }
  if (haveCounter_) return extended::scaledCount(counter_.counterValue(), factor_);
  return extended::ticksInSeconds(counter_.tickCountMs());
}

Indexes scoreIndexes(double T2, const std::string& processorCountText) {
  const ExtendedPrecisionScope precision;
  Indexes indexes;
  indexes.singleThread = extended::indexFromSeconds(T2);
  indexes.theoretical = theoreticalIndex(indexes.singleThread, parseNumber(processorCountText));
  return indexes;
}

std::int32_t multithreadIndex(int threadCount, double T) {
  const ExtendedPrecisionScope precision;
  return extended::indexFromThreadSeconds(threadCount, T);
}

std::int32_t theoreticalIndex(std::int32_t singleThreadIndex, double processors) {
  const ExtendedPrecisionScope precision;
  return extended::roundedProduct(processors, singleThreadIndex);
}

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that may stand before a decimal number.
bool isLeadingWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of c as a digit of `base` (2, 8 or 16), or -1.
int digitValue(char c, unsigned base) {
  unsigned value = 16;
  if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a') + 10;
  else if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A') + 10;
  return value < base ? static_cast<int>(value) : -1;
}

// "&H1F", "&O17", "&B101" or "&17" (octal right after the "&"); `afterAmpersand`
// is everything after the "&" and is not empty. An over-long number wraps in
// unsigned 64-bit arithmetic.
double parseAmpersandNumber(std::string_view afterAmpersand) {
  unsigned base = 8;
  std::size_t first = 1;
  switch (afterAmpersand.front()) {
    case 'H': case 'h': base = 16; break;
    case 'O': case 'o': base = 8; break;
    case 'B': case 'b': base = 2; break;
    default: first = 0; break;
  }
  std::uint64_t value = 0;
  for (std::size_t i = first; i < afterAmpersand.size(); ++i) {
    const int digit = digitValue(afterAmpersand[i], base);
    if (digit < 0) break;
    value = value * base + static_cast<unsigned>(digit);
  }
  return static_cast<double>(value);
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDecimalDigit(text[i])) ++i;
  return i;
}

// The decimal exponent's value, saturated far beyond any double's range so
// that no digit string can overflow it.
std::int64_t saturatedExponent(std::string_view sign, std::string_view digits) {
  constexpr std::int64_t cap = 1'000'000'000'000'000;
  std::int64_t value = 0;
  for (char c : digits) value = std::min(cap, value * 10 + (c - '0'));
  return sign == "-" ? -value : value;
}

// Whether a nonzero number too large or too small for a double is too large:
// the sign of its decimal order of magnitude decides, since only numbers
// beyond 1e308 or below 1e-323 fall out of range.
bool isBeyondLargest(std::string_view integerDigits, std::string_view fractionDigits, std::int64_t exponent) {
  const std::size_t integerLead = integerDigits.find_first_not_of('0');
  const std::int64_t order =
      integerLead != std::string_view::npos
          ? static_cast<std::int64_t>(integerDigits.size() - integerLead)
          : -static_cast<std::int64_t>(fractionDigits.find_first_not_of('0'));
  return order + exponent > 0;
}

// The longest leading decimal number: white space, a sign, digits with an
// optional point and fraction, and an exponent in which D or d counts as E.
// Converted correctly rounded whatever the locale; 0 when there is none.
double parseDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isLeadingWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::size_t integerStart = i;
  i = skipDigits(text, i);
  const std::string_view integerDigits = text.substr(integerStart, i - integerStart);
  std::string_view fractionDigits;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = skipDigits(text, i + 1);
    fractionDigits = text.substr(i + 1, fractionEnd - i - 1);
    i = fractionEnd;
  }
  if (integerDigits.empty() && fractionDigits.empty()) return 0.0;

  std::string_view exponentSign;
  std::string_view exponentDigits;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentSign = text.substr(j++, 1);
    const std::size_t digitsEnd = skipDigits(text, j);
    if (digitsEnd > j) exponentDigits = text.substr(j, digitsEnd - j);
  }

  // Only the matched characters reach the conversion, rebuilt in the one
  // form it reads, so neither an exponent letter D nor a word such as "inf"
  // nor a hexadecimal number can slip through.
  std::string number;
  number.reserve(integerDigits.size() + fractionDigits.size() + exponentDigits.size() + 4);
  number.append(integerDigits).append(".").append(fractionDigits);
  if (!exponentDigits.empty()) number.append("e").append(exponentSign).append(exponentDigits);

  double magnitude = 0.0;
  const std::from_chars_result result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    magnitude = isBeyondLargest(integerDigits, fractionDigits, saturatedExponent(exponentSign, exponentDigits))
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

// After leading spaces: an "&" form when at least one character follows the
// "&"; 0 for a text that begins with "0x" or "0X"; otherwise the leading
// decimal number. Any bytes are read safely; a text without a number gives 0.
double parseNumber(const std::string& text) {
  std::string_view rest(text);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.size() > 1 && rest.front() == '&') return parseAmpersandNumber(rest.substr(1));
  if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 0.0;
  return parseDecimalNumber(rest);
}

std::string formatInt(std::int32_t value) {
  char digits[16];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string envValue(const std::string& name) {
  const char* value = findEnvironmentValue(name);
  return value != nullptr ? std::string(value) : std::string();
}
