#include "cli/add_chain_clock.h"

#if defined(__x86_64__) || defined(__aarch64__)

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr std::uint64_t kAddsPerBlock = 128;
// A preemption or an interrupt can only lengthen a chain, so the fastest of
// several short chains is the clock: one long chain on a busy machine would
// often count another process's time slice too.
constexpr int kTimedChains = 8;
constexpr double kTimedSeconds = 0.002;
// The sizing chain: about a millisecond at 1 GHz.
constexpr std::uint64_t kSizingBlocks = 8 * 1024;
// At most a tenth of a second at 4 GHz, should the sizing chain have seemed
// to take next to no time.
constexpr std::uint64_t kMostBlocks = 400'000'000 / kAddsPerBlock;

// A dependent chain of blocks x kAddsPerBlock adds of `step`. The asm hides
// the adds from the optimiser, which would otherwise replace the chain with
// one multiplication; the loop's own counter runs beside the chain on other
// execution units.
std::uint64_t runAddChain(std::uint64_t blocks, std::uint64_t step) {
  std::uint64_t sum = 0;
  for (std::uint64_t block = 0; block < blocks; ++block) {
#if defined(__x86_64__)
    asm volatile(".rept 128\n\taddq %1, %0\n\t.endr" : "+r"(sum) : "r"(step));
#else
    asm volatile(".rept 128\n\tadd %0, %0, %1\n\t.endr" : "+r"(sum) : "r"(step));
#endif
  }
  return sum;
}

double secondsToRun(std::uint64_t blocks) {
  const auto start = std::chrono::steady_clock::now();
  runAddChain(blocks, 1);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::optional<double> addChainMhz() {
  const double sizingSeconds = secondsToRun(kSizingBlocks);
  if (!(sizingSeconds > 0)) return std::nullopt;
  const auto blocks = static_cast<std::uint64_t>(std::clamp(kSizingBlocks * kTimedSeconds / sizingSeconds,
                                                            double(kSizingBlocks), double(kMostBlocks)));
  double fastest = secondsToRun(blocks);
  for (int chain = 1; chain < kTimedChains; ++chain) fastest = std::min(fastest, secondsToRun(blocks));
  if (!(fastest > 0)) return std::nullopt;
  return static_cast<double>(blocks * kAddsPerBlock) / fastest / 1e6;
}

#else

std::optional<double> addChainMhz() { return std::nullopt; }

#endif
