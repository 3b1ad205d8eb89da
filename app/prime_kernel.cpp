#include "app/prime_kernel.h"

#include "app/prime_kernel_phases.h"

KernelResult runPrimeKernel(SecondsClock& clock, std::vector<std::int32_t>& P) {
  using namespace prime_kernel;
  const std::uint64_t T = prepareTable(P);
  std::int32_t J = 2;
  std::int64_t TP = 2;
  // The first reading also calibrates the clock, before the work starts.
  const double L2 = clock.clockSeconds();
  const std::uint64_t D = phaseOne(PlainRemainder{}, T, P.data(), J, TP);
  phaseTwo(PlainRemainder{}, D, P.data(), J, TP);
  const double T2 = static_cast<double>(static_cast<long double>(clock.clockSeconds()) - L2);
  return {T2, TP};
}
