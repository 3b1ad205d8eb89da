#include "app/prime_kernel.h"

#include "app/extended_math.h"
#include "app/prime_kernel_phases.h"

KernelResult runPrimeKernel(SecondsClock& clock, std::vector<std::int32_t>& P) {
  using namespace prime_kernel;
  // Set before the first clock reading and put back after the second, so
  // that the square roots are exact on any thread and nothing extra is timed.
  const ExtendedPrecisionScope precision;
  const std::uint64_t T = prepareTable(P);
  std::int32_t J = 2;
  std::int64_t TP = 2;
  // The first reading also calibrates the clock, before the work starts.
  const double L2 = clock.clockSeconds();
  const std::uint64_t D = phaseOne(PlainRemainder{}, T, P.data(), J, TP);
  phaseTwo(PlainRemainder{}, D, P.data(), J, TP);
  const double T2 = extended::difference(clock.clockSeconds(), L2);
  return {T2, TP};
}
