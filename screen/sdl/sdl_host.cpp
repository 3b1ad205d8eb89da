// Placeholder until the SDL window lands.
#include "screen/sdl/sdl_host.h"

#include <chrono>
#include <cstdlib>
#include <thread>

struct SdlHost::Impl {};
SdlHost::SdlHost(const std::string&) {}
SdlHost::~SdlHost() = default;
int SdlHost::run(std::function<void()> program) {
  program();
  return 0;
}
bool SdlHost::openWindow(int, int, SharedFrame&, KeyQueue&, std::string& reason) {
  reason = "not built yet";
  return false;
}
void SdlHost::sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void SdlHost::tone(int, int ms) { sleepMs(ms); }
bool SdlHost::counterFrequency(std::int64_t& perSecond) {
  perSecond = 1'000'000'000;
  return true;
}
std::int64_t SdlHost::counterValue() {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}
std::uint32_t SdlHost::tickCountMs() { return 0; }
void SdlHost::exitProcess(int code) { std::exit(code); }
