#include "app/processor_count.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "app/environment.h"

void publishProcessorCount() {
  if (findEnvironmentValue("NUMBER_OF_PROCESSORS") != nullptr) return;
  // The number of processors online; 0 means the system would not say, and
  // then nothing is published, as where the variable is simply absent.
  const unsigned online = std::thread::hardware_concurrency();
  if (online == 0) return;
  setenv("NUMBER_OF_PROCESSORS", std::to_string(online).c_str(), 0);
}
