// Placeholder until the kernel and scoring land.
#include "app/numeric.h"
#include "app/prime_kernel.h"
#include "app/processor_count.h"
#include "app/score_table.h"
// Every reading is 0.0, so any interval between two readings comes out zero.
double SecondsClock::clockSeconds() { return 0.0; }
void computeIndexes(double, AppState&) {}
double parseNumber(const Text&) { return 0.0; }
// Decimal digits via std::to_string, with a leading minus for negative values.
Text formatInt(std::int32_t value) { return std::to_string(value); }
Text envValue(const Text&) { return {}; }
// Leaves P untouched and reports T2 of 1.0 with TP 0, which workProblem rejects as counting 0
// primes instead of 1000000.
KernelResult runPrimeKernel(SecondsClock&, std::vector<std::int32_t>&) { return {1.0, 0}; }
void fillScoreTable(ScoreTable&) {}
void publishProcessorCount() {}
