// Every operation of the score on any inputs, in the software extended format
// and on the x87 hardware: the two must agree bit for bit. The bytes are read
// as the operations' raw inputs (doubles by their bits, so that NaNs,
// infinities, subnormals and the signs of zero all come up).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/extended_formats.h"

namespace {

// The next sizeof(T) bytes as a T, zeros past the end.
template <class T>
T take(const std::uint8_t*& data, std::size_t& size) {
  unsigned char bytes[sizeof(T)] = {};
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(bytes, data, n);
  data += n;
  size -= n;
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

void check(bool agrees, const char* operation) {
  if (agrees) return;
  std::fprintf(stderr, "the formats disagree on %s\n", operation);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if VORLANDINE_X87_LONG_DOUBLE
  const auto a = take<double>(data, size);
  const auto b = take<double>(data, size);
  const auto i = take<std::int64_t>(data, size);
  const auto n = static_cast<std::int32_t>(i);
  check(formats::indexFromSecondsAgrees(a), "indexFromSeconds");
  check(formats::roundedProductAgrees(a, n), "roundedProduct");
  check(formats::indexFromThreadSecondsAgrees(n, a), "indexFromThreadSeconds");
  check(formats::roundedSquareRootAgrees(static_cast<std::uint64_t>(i)), "roundedSquareRoot");
  check(formats::reciprocalAgrees(i), "reciprocal");
  check(formats::scaledCountAgrees(i, b), "scaledCount");
  check(formats::ticksInSecondsAgrees(static_cast<std::uint32_t>(i)), "ticksInSeconds");
  check(formats::differenceAgrees(a, b), "difference");
#else
  (void)data;
  (void)size;
#endif
  return 0;
}
