#pragma once

// A platform of known parts for runCli: a clock that moves only when a
// stand-in kernel says how long it took, an environment, a machine and
// processors of the test's choosing, a diagnostics probe that notes when it
// is called, and string streams.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/platform.h"
#include "cli/run_cli.h"
#include "tests/cli/command_line.h"
#include "tests/cli/stand_in_kernel.h"
#include "tests/temporary_folder.h"

namespace fake {

// Nanoseconds that pass only when a test says so; readable and movable from
// any thread.
class Clock : public Counter {
 public:
  bool counterFrequency(std::int64_t& perSecond) override {
    perSecond = 1'000'000'000;
    return true;
  }
  std::int64_t counterValue() override { return now_.load(); }
  std::uint32_t tickCountMs() override { return static_cast<std::uint32_t>(now_.load() / 1'000'000); }

  // Moves the clock on to `nanoseconds` unless it is there already.
  void advanceTo(std::int64_t nanoseconds) {
    std::int64_t now = now_.load();
    while (now < nanoseconds && !now_.compare_exchange_weak(now, nanoseconds)) {
    }
  }
  void advance(double seconds) { now_ += static_cast<std::int64_t>(seconds * 1e9 + 0.5); }

 private:
  std::atomic<std::int64_t> now_{0};
};

// The processor the calling thread was bound to by the fake topology; -1
// for a thread that was not.
inline thread_local int boundProcessor = -1;

// What the probe saw, in order: "begin", "sample" and "end", and "run" for
// each kernel the timed kernel ran (so that a test sees what came between
// runs).
class Probe : public DiagnosticsProbe {
 public:
  explicit Probe(std::vector<std::string>& log, Diagnostics figures) : log_(log), figures_(std::move(figures)) {}
  void begin() override { log_.push_back("begin"); }
  void sampleClock() override { log_.push_back("sample"); }
  Diagnostics end() override {
    log_.push_back("end");
    return figures_;
  }

 private:
  std::vector<std::string>& log_;
  Diagnostics figures_;
};

struct Platform {
  Clock clock;
  std::map<std::string, std::string> environment;  // names in upper case
  Machine machine{"Example CPU 9000", "Example OS 1.0", "GCC 12.2.0", 2};
  std::vector<int> processors{0, 1};
  Diagnostics diagnostics;
  std::vector<std::string> log;  // the probe's and the timed kernel's
  // Results go to a temporary folder of the platform's own, unless the
  // environment names one (VORLANDINE_RESULTS_DIR).
  TemporaryFolder results;
  std::int64_t utcSeconds = 1'797'165'940;  // 2026-12-13 12:45:40 UTC
  int idsGiven = 0;                          // each id is the next: 0100..00, 0200..00, ...
  WriteCall writeFile = systemWrite();
  Terminal terminal;
  std::ostringstream out;
  std::ostringstream err;
  Interrupt interrupt;

  // The record runCli takes, built afresh so that a test may change the
  // parts above first.
  ::Platform record() {
    probe_ = std::make_unique<Probe>(log, diagnostics);
    auto lookup = [this](const std::string& name) -> std::optional<std::string> {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto found = environment.find(upper);
      if (found != environment.end()) return found->second;
      if (upper == "VORLANDINE_RESULTS_DIR") return results.path().string();
      return std::nullopt;
    };
    auto nextId = [this]() -> std::optional<ResultIdBits> {
      ResultIdBits bits{};
      bits[0] = static_cast<std::uint8_t>(++idsGiven);
      return bits;
    };
    auto pin = [](int processor) {
      boundProcessor = processor;
      return true;
    };
    return {clock,  lookup,   [this] { return machine; }, {processors, pin}, *probe_, [this] { return utcSeconds; },
            nextId, writeFile, terminal,                   out,               err,     interrupt};
  }

 private:
  std::unique_ptr<Probe> probe_;
};

// A call of a kernel on the fake platform: the run it belongs to (counted
// from 1, one per kernel on the thread that calls runCli, warm-ups
// included) and the processor its thread was bound to (-1 when it was not
// bound).
struct Call {
  int run = 0;
  int processor = -1;
};

// What a kernel on the fake platform does, told which call it is.
using Body = std::function<KernelResult(SecondsClock& clock, std::vector<std::int32_t>& P, Call call)>;

// `body` as a kernel on the platform's clock: each call takes the time its
// result reports and is noted in the log ("run" on the thread that calls
// runCli, "thread" on another). A kernel on that thread starts at the
// clock's time; the kernels of a threads' measurement all start where the
// last kernel on that thread ended (nothing moves the clock in between), so
// the measurement ends at that time plus the longest of theirs, as if they
// had run side by side. Made on the thread that calls runCli.
inline Kernel timed(Platform& platform, Body body) {
  struct Shared {
    std::atomic<int> runs{0};
    std::atomic<std::int64_t> lastEnd{0};
    std::mutex logged;
  };
  auto shared = std::make_shared<Shared>();
  const std::thread::id programThread = std::this_thread::get_id();
  return [&platform, shared, body, programThread](SecondsClock& clock, std::vector<std::int32_t>& P) {
    const bool own = std::this_thread::get_id() == programThread;
    const int run = own ? ++shared->runs : shared->runs.load();
    const KernelResult result = body(clock, P, {run, boundProcessor});
    const auto nanoseconds = static_cast<std::int64_t>(result.T2 * 1e9 + 0.5);
    if (own) {
      shared->lastEnd = platform.clock.counterValue() + nanoseconds;
      platform.clock.advanceTo(shared->lastEnd);
    } else {
      platform.clock.advanceTo(shared->lastEnd + nanoseconds);
    }
    const std::lock_guard<std::mutex> lock(shared->logged);
    platform.log.push_back(own ? "run" : "thread");
    return result;
  };
}

// A kernel on the platform's clock that answers each call with the time and
// count answer(call) gives, leaving the prime table as phase one does.
inline Kernel kernel(Platform& platform, std::function<stand_in::Call(Call)> answer) {
  return timed(platform, [answer](SecondsClock&, std::vector<std::int32_t>& P, Call call) {
    const stand_in::Call result = answer(call);
    P = stand_in::phaseOneTable();
    return KernelResult{result.T2, result.TP};
  });
}

// A stand-in kernel on the platform's clock.
inline Kernel onClock(Platform& platform, Kernel standIn) {
  return timed(platform, [standIn](SecondsClock& clock, std::vector<std::int32_t>& P, Call) {
    return standIn(clock, P);
  });
}

// What runCli did: its exit code and what it wrote.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// The whole program with `kernel` on `platform`, given the words of
// `commandLine`.
inline Outcome run(const std::string& commandLine, const Kernel& kernel, Platform& platform) {
  const CommandLine arguments(commandLine);
  ::Platform record = platform.record();
  const int code = runCli(arguments.argc(), arguments.argv(), kernel, record);
  return {code, platform.out.str(), platform.err.str()};
}

// The seconds that score exactly `index`: floor(500 / T2) with T2 half an
// index away from either neighbour.
inline double secondsFor(int index) { return 500.0 / (index + 0.5); }

}  // namespace fake
