/*
 * Fills a result id's bits from the operating system's random source and reads the wall clock as
 * whole seconds since the epoch.
 */
#ifdef _WIN32
// rand_s is declared only when this comes before <stdlib.h>.
#define _CRT_RAND_S
#endif

#include "cli/system_random.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <cerrno>
#include <sys/random.h>
#endif

std::optional<ResultIdBits> systemRandomBits() {
  ResultIdBits bits{};
#ifdef _WIN32
  // Each rand_s call gives one unsigned int, which is copied in at offset i.
  for (std::size_t i = 0; i < bits.size(); i += sizeof(unsigned int)) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return std::nullopt;
    std::memcpy(bits.data() + i, &value, sizeof value);
  }
#else
  std::size_t filled = 0;
  while (filled < bits.size()) {
    const ssize_t got = getrandom(bits.data() + filled, bits.size() - filled, 0);
    // getrandom may return fewer bytes than asked or be interrupted by a signal: EINTR is retried,
    // and each call asks only for the rest. Zero or any other error gives empty.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
#endif
  return bits;
}

std::int64_t systemUtcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
